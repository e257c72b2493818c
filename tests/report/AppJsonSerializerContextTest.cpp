/*
 * Tests AppJsonSerializerContext, the resolver that describes SessionEvent rows and their list for
 * JsonSerializer. It covers which types the context answers for, how its creators relate to the
 * cache in the options, and the row description with its getters, setters and constructor. It also
 * covers when serialization may take the fast handlers instead of the general member-by-member
 * path. Converters in the options replace the description of their type, and options that depart
 * from the reference settings turn the fast handlers off; the general path must then write the
 * same text. The shared Default context holds frozen options, so tests that change settings build
 * their own context from FreshOptions.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logon_source/LogonRecord.h"
#include "platform/runtime/Failures.h"
#include "report/AppJsonSerializerContext.h"
#include "report/SessionEvent.h"
#include "report/SessionEventList.h"
#include "report/json/InvalidCastError.h"
#include "report/json/JsonSerializer.h"

namespace zandrel {
namespace {

const DateTime kTime = DateTime::Local(
    DateTime::FromParts(2025, 3, 14, 17, 45, 30, 2500000, DateTimeKind::Local).Ticks(),
    DateTime::TicksPerHour);

std::unique_ptr<JsonSerializerOptions> FreshOptions() {
  return std::make_unique<JsonSerializerOptions>();
}

SessionEventList TwoRows() {
  SessionEventList rows;
  rows.Add(std::make_shared<const SessionEvent>(kTime, u"Logon", u"DESK-01\\user01", std::nullopt));
  rows.Add(std::make_shared<const SessionEvent>(kTime, u"Logoff", u"J\u00E9r\u00F4me", -3));
  return rows;
}

// Serializes through the context's cached list description; the expected texts show this call
// writes indented output with \r\n line ends.
std::u16string WriteWith(AppJsonSerializerContext& context, const SessionEventList& rows) {
  return JsonSerializer::Serialize(&rows, *context.ListSessionEvent(), true);
}

// Writes every date-time as the given marker text.
class MarkerDateTimeConverter : public JsonConverterOf<DateTime> {
 public:
  explicit MarkerDateTimeConverter(std::u16string marker) : marker_(std::move(marker)) {}
  // The value is ignored, so every date-time is written as the same marker.
  void Write(Utf8JsonWriter& writer, const DateTime&, const JsonSerializerOptions&) const override {
    writer.WriteStringValue(marker_);
  }

 private:
  std::u16string marker_;
};

// Writes a row as its user name alone.
class UserNameRowConverter : public JsonConverterOf<SessionEvent> {
 public:
  void Write(Utf8JsonWriter& writer, const SessionEvent& row,
             const JsonSerializerOptions&) const override {
    // Dereferences UserName, so it may only be given rows that have a user name, as both rows of
    // TwoRows do.
    writer.WriteStringValue(*row.UserName());
  }
};

// Accepts a type of no registry entry.
class Int64Converter : public JsonConverterOf<int64_t> {
 public:
  void Write(Utf8JsonWriter& writer, const int64_t& value,
             const JsonSerializerOptions&) const override {
    writer.WriteNumberValue(value);
  }
};

TEST(AppJsonSerializerContext, LookupGivesTheSixEntriesAndNothingElse) {
  AppJsonSerializerContext context(FreshOptions());
  const JsonSerializerOptions& options = context.Options();

  const struct {
    std::type_index type;
    JsonTypeInfoKind kind;
  } entries[] = {
      {typeid(SessionEvent), JsonTypeInfoKind::Object},
      {typeid(SessionEventList), JsonTypeInfoKind::Collection},
      {typeid(DateTime), JsonTypeInfoKind::Value},
      {typeid(int32_t), JsonTypeInfoKind::Value},
      {typeid(std::optional<int32_t>), JsonTypeInfoKind::Value},
      {typeid(std::u16string), JsonTypeInfoKind::Value},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.type.name());
    // Lookup goes by exact type. Each of the six answers is bound to the given options and names
    // this context as its resolver.
    const auto info = context.GetTypeInfo(entry.type, options);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Type(), entry.type);
    EXPECT_EQ(info->Kind(), entry.kind);
    EXPECT_EQ(&info->Options(), &options);
    EXPECT_EQ(info->OriginatingResolver(), &context);
    EXPECT_FALSE(info->IsCustomized());
  }

  // Types close to registered ones still get null: a wider integer, a vector instead of
  // SessionEventList, a narrow string, an optional string and a row pointer.
  for (const std::type_index type :
       {std::type_index(typeid(LogonRecord)), std::type_index(typeid(int64_t)),
        std::type_index(typeid(std::vector<SessionEvent>)), std::type_index(typeid(std::string)),
        std::type_index(typeid(std::optional<std::u16string>)),
        std::type_index(typeid(const SessionEvent*))}) {
    EXPECT_EQ(context.GetTypeInfo(type, options), nullptr) << type.name();
  }
  // Where the context returns null, the options' lookup throws instead.
  EXPECT_THROW(options.GetTypeInfo(typeid(int64_t)), InvalidOperationError);
}

TEST(AppJsonSerializerContext, CreatorsBuildAnewWhileTheOptionsHandOutOne) {
  AppJsonSerializerContext& context = AppJsonSerializerContext::Default();
  const JsonSerializerOptions& options = context.Options();

  // Create_SessionEvent builds a new description each call, so two calls never give the same
  // pointer.
  const auto first = context.Create_SessionEvent(options);
  const auto second = context.Create_SessionEvent(options);
  EXPECT_NE(first, second);

  // The options cache one description per type. The named accessors ListSessionEvent and
  // NullableInt32 return those cached instances, not fresh ones.
  EXPECT_EQ(options.GetTypeInfo(typeid(SessionEvent)), options.GetTypeInfo(typeid(SessionEvent)));
  EXPECT_NE(options.GetTypeInfo(typeid(SessionEvent)), first);
  EXPECT_EQ(context.ListSessionEvent(), context.ListSessionEvent());
  EXPECT_EQ(context.ListSessionEvent(), options.GetTypeInfo(typeid(SessionEventList)));
  EXPECT_EQ(context.NullableInt32(), options.GetTypeInfo(typeid(std::optional<int32_t>)));
  // Default hands out the same context each time.
  EXPECT_EQ(&AppJsonSerializerContext::Default(), &context);
}

TEST(AppJsonSerializerContext, DefaultOptionsAreFrozenAndBoundToTheContract) {
  AppJsonSerializerContext& context = AppJsonSerializerContext::Default();
  JsonSerializerOptions& options = context.Options();
  EXPECT_TRUE(options.IsReadOnly());
  EXPECT_EQ(options.TypeInfoResolver(), &context);
  EXPECT_TRUE(options.Converters().empty());
  EXPECT_FALSE(options.WriteIndented());
  try {
    options.AddConverter(std::make_shared<Int64Converter>());
    FAIL() << "frozen options changed";
  } catch (const InvalidOperationError& e) {
    EXPECT_STREQ(e.what(),
                 "This JsonSerializerOptions instance is read-only or has already been used in "
                 "serialization or deserialization.");
  }
  EXPECT_TRUE(options.Converters().empty());
  // Default's options match the reference settings, so the list may use its fast handler.
  EXPECT_TRUE(context.ListSessionEvent()->CanUseFastHandler());
}

TEST(AppJsonSerializerContext, ContractOverFrozenOptionsCannotBeMade) {
  auto options = FreshOptions();
  options->MakeReadOnly();
  // A context takes over its options as their resolver, which frozen options refuse.
  EXPECT_THROW(AppJsonSerializerContext{std::move(options)}, InvalidOperationError);
}

TEST(AppJsonSerializerContext, RowDescriptionListsTheFourMembersInOrder) {
  const auto row = GetTypeInfoOf<SessionEvent>(AppJsonSerializerContext::Default().Options());
  EXPECT_TRUE(row->HasFastHandler());
  // There is no parameterless creator, so rows are made only through CreateObjectWithArgs with the
  // constructor's values.
  EXPECT_FALSE(row->CreateObject());
  EXPECT_TRUE(row->CreateObjectWithArgs());
  EXPECT_EQ(row->NumberHandling(), std::nullopt);

  const struct {
    const char16_t* name;
    std::type_index type;
    bool nullable;
  } expected[] = {{u"Time", typeid(DateTime), false},
                  {u"Action", typeid(std::u16string), false},
                  {u"UserName", typeid(std::u16string), false},
                  {u"DurationMinutes", typeid(std::optional<int32_t>), true}};
  const auto& properties = row->Properties();
  ASSERT_EQ(properties.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const JsonPropertyInfo& property = *properties[i];
    EXPECT_EQ(property.Name(), expected[i].name);
    EXPECT_EQ(property.JsonName(), expected[i].name);
    // No name was set on a member, so JsonName is the member name unchanged.
    EXPECT_EQ(property.OwnJsonName(), std::nullopt);
    EXPECT_EQ(property.PropertyType(), expected[i].type);
    EXPECT_EQ(property.DeclaringType(), typeid(SessionEvent));
    EXPECT_TRUE(property.IsProperty());
    EXPECT_TRUE(property.IsPublic());
    EXPECT_FALSE(property.IsVirtual());
    // Only DurationMinutes is marked nullable, for both reading and writing.
    EXPECT_EQ(property.IsGetNullable(), expected[i].nullable);
    EXPECT_EQ(property.IsSetNullable(), expected[i].nullable);
    ASSERT_NE(property.PropertyTypeInfo(), nullptr);
    EXPECT_EQ(property.PropertyTypeInfo()->Type(), expected[i].type);

    const auto declaration = property.Declaration();
    ASSERT_TRUE(declaration.has_value());
    EXPECT_EQ(declaration->Kind, JsonDeclaration::MemberKind::Property);
    EXPECT_EQ(declaration->Name, expected[i].name);
    EXPECT_EQ(declaration->Types, std::vector<std::type_index>{expected[i].type});

    // Constructor parameter i matches member i by name, type and position, and ParameterProperty
    // links back to that same member object.
    const JsonParameterInfo& parameter = row->ConstructorParameters().at(i);
    EXPECT_EQ(parameter.Name, expected[i].name);
    EXPECT_EQ(parameter.ParameterType, expected[i].type);
    EXPECT_EQ(parameter.Position, static_cast<int>(i));
    EXPECT_FALSE(parameter.HasDefaultValue);
    EXPECT_EQ(parameter.IsNullable, expected[i].nullable);
    EXPECT_EQ(row->ParameterProperty(i), &property);
  }

  const auto constructor = row->ConstructorDeclaration();
  ASSERT_TRUE(constructor.has_value());
  EXPECT_EQ(constructor->Kind, JsonDeclaration::MemberKind::Constructor);
  // The constructor declaration lists its four types in parameter order.
  EXPECT_EQ(constructor->Types,
            (std::vector<std::type_index>{typeid(DateTime), typeid(std::u16string),
                                          typeid(std::u16string), typeid(std::optional<int32_t>)}));
}

TEST(AppJsonSerializerContext, GettersReadARowAndRefuseAnythingElse) {
  const auto properties =
      AppJsonSerializerContext::SessionEventPropInit(AppJsonSerializerContext::Default().Options());
  const SessionEvent row(kTime, u"Logoff", u"alice", 42);
  const std::any object(&row);

  const auto& time = dynamic_cast<const JsonPropertyInfoOf<DateTime>&>(*properties[0]);
  const auto& action = dynamic_cast<const JsonPropertyInfoOf<std::u16string>&>(*properties[1]);
  const auto& user = dynamic_cast<const JsonPropertyInfoOf<std::u16string>&>(*properties[2]);
  const auto& duration =
      dynamic_cast<const JsonPropertyInfoOf<std::optional<int32_t>>&>(*properties[3]);
  // A getter takes a std::any holding a const SessionEvent pointer and returns a pointer into the
  // row; for Time this is the row's own member address.
  EXPECT_EQ(time.Getter()(object), &row.Time());
  EXPECT_EQ(*action.Getter()(object), u"Logoff");
  EXPECT_EQ(*user.Getter()(object), u"alice");
  EXPECT_EQ(*duration.Getter()(object), 42);

  const SessionEvent bare(kTime, std::nullopt, std::nullopt, std::nullopt);
  // An absent Action gives a null pointer, while an absent duration gives a pointer to an empty
  // optional.
  EXPECT_EQ(action.Getter()(std::any(&bare)), nullptr);
  EXPECT_EQ(*duration.Getter()(std::any(&bare)), std::nullopt);

  const LogonRecord record(kTime, 7002, u"alice");
  const SessionEvent* none = nullptr;
  // Anything but a non-null const SessionEvent pointer throws InvalidCastError: another record
  // type, a DateTime by value, an empty any and a null row pointer.
  for (const std::any& notARow :
       {std::any(&record), std::any(row.Time()), std::any(), std::any(none)}) {
    EXPECT_THROW(time.Getter()(notARow), InvalidCastError);
    EXPECT_THROW(duration.Getter()(notARow), InvalidCastError);
  }
}

TEST(AppJsonSerializerContext, SettersAlwaysFailWithTheInitOnlyMessage) {
  const auto properties =
      AppJsonSerializerContext::SessionEventPropInit(AppJsonSerializerContext::Default().Options());
  const SessionEvent row(kTime, u"Logoff", u"alice", 42);
  const std::any object(&row);
  const std::u16string text = u"x";
  const std::optional<int32_t> minutes = 7;

  const std::vector<std::function<void()>> calls = {
      [&] {
        dynamic_cast<const JsonPropertyInfoOf<DateTime>&>(*properties[0]).Setter()(object, &kTime);
      },
      [&] {
        dynamic_cast<const JsonPropertyInfoOf<std::u16string>&>(*properties[1])
            .Setter()(object, &text);
      },
      [&] {
        dynamic_cast<const JsonPropertyInfoOf<std::u16string>&>(*properties[2])
            .Setter()(object, nullptr);
      },
      [&] {
        dynamic_cast<const JsonPropertyInfoOf<std::optional<int32_t>>&>(*properties[3])
            .Setter()(object, &minutes);
      },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "the setter did not fail";
    } catch (const InvalidOperationError& e) {
      EXPECT_STREQ(e.what(),
                   "Setting init-only properties is not supported in source generation mode.");
    }
  }
  // After all four failed setters the row keeps its original values.
  EXPECT_EQ(row, SessionEvent(kTime, u"Logoff", u"alice", 42));
}

TEST(AppJsonSerializerContext, CreatorFromConstructorValuesMakesTheConstructorsRow) {
  const auto row = AppJsonSerializerContext::Default().Create_SessionEvent(
      AppJsonSerializerContext::Default().Options());
  const auto& create = row->CreateObjectWithArgs();

  const std::vector<std::any> full = {kTime, std::u16string(u"Logoff"), std::u16string(u"bob"),
                                      int32_t{42}};
  // The creator takes exactly four values in constructor order and builds a row equal to one made
  // directly.
  const auto made = create(full);
  const SessionEvent expected(kTime, u"Logoff", u"bob", 42);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(*made, expected);
  // The Local kind of kTime survives the trip through std::any.
  EXPECT_EQ(made->Time().Kind(), DateTimeKind::Local);
  EXPECT_EQ(made->Action(), expected.Action());
  EXPECT_EQ(made->UserName(), expected.UserName());
  EXPECT_EQ(made->DurationMinutes(), expected.DurationMinutes());

  const auto withoutDuration =
      create(std::vector<std::any>{kTime, std::u16string(u"Logon"), std::any(), std::any()});
  EXPECT_EQ(withoutDuration->DurationMinutes(), std::nullopt);
  EXPECT_EQ(withoutDuration->UserName(), std::nullopt);
  EXPECT_EQ(*withoutDuration, SessionEvent(kTime, u"Logon", std::nullopt, std::nullopt));

  // Three values instead of four is a range error, not a cast error.
  EXPECT_THROW(create(std::vector<std::any>{kTime, std::any(), std::any()}), OutOfRangeError);
  // Time has no absent form, so an empty any there cannot be cast.
  EXPECT_THROW(create(std::vector<std::any>{std::any(), std::any(), std::any(), std::any()}),
               InvalidCastError);
  EXPECT_THROW(create(std::vector<std::any>{kTime, std::any(), std::any(), int64_t{42}}),
               InvalidCastError);
  EXPECT_THROW(create(std::vector<std::any>{kTime, std::string("Logon"), std::any(), std::any()}),
               InvalidCastError);
}

TEST(AppJsonSerializerContext, ConverterInTheOptionsTakesOverItsTypeLowerIndexFirst) {
  auto options = FreshOptions();
  const auto first = std::make_shared<MarkerDateTimeConverter>(u"first");
  // The null entry and the int64_t converter are skipped when looking for a DateTime converter. Of
  // the two DateTime converters, the earlier one wins.
  options->AddConverter(nullptr);
  options->AddConverter(std::make_shared<Int64Converter>());
  options->AddConverter(first);
  options->AddConverter(std::make_shared<MarkerDateTimeConverter>(u"second"));
  AppJsonSerializerContext context(std::move(options));

  EXPECT_EQ(
      AppJsonSerializerContext::GetRuntimeConverterForType(typeid(DateTime), context.Options()),
      first);
  // A type without a converter in the options gets null.
  EXPECT_EQ(
      AppJsonSerializerContext::GetRuntimeConverterForType(typeid(int32_t), context.Options()),
      nullptr);

  const auto dateTime = GetTypeInfoOf<DateTime>(context.Options());
  EXPECT_EQ(dateTime->Converter(), first);
  EXPECT_EQ(dateTime->OriginatingResolver(), &context);
  // Replacing the converter this way does not count as a customization of the description.
  EXPECT_FALSE(dateTime->IsCustomized());

  EXPECT_FALSE(context.ListSessionEvent()->CanUseFastHandler());
  const SessionEventList rows = TwoRows();
  const std::u16string text = WriteWith(context, rows);
  EXPECT_NE(text.find(u"\"Time\": \"first\""), std::u16string::npos);
  // The year appears nowhere in the output, so every Time was written through the marker
  // converter.
  EXPECT_EQ(text.find(u"2025"), std::u16string::npos);
}

TEST(AppJsonSerializerContext, ConverterOfTheRowTypeReplacesTheRowDescription) {
  auto options = FreshOptions();
  const auto converter = std::make_shared<UserNameRowConverter>();
  options->AddConverter(converter);
  AppJsonSerializerContext context(std::move(options));

  const auto row = context.Create_SessionEvent(context.Options());
  // A converter for the row type turns the row description from Object into Value. The row is then
  // written wholly by that converter, without the fast handler.
  EXPECT_EQ(row->Kind(), JsonTypeInfoKind::Value);
  EXPECT_EQ(row->Converter(), converter);
  EXPECT_EQ(row->OriginatingResolver(), &context);
  EXPECT_FALSE(row->HasFastHandler());

  const SessionEventList rows = TwoRows();
  EXPECT_EQ(WriteWith(context, rows),
            u"[\r\n  \"DESK-01\\\\user01\",\r\n  \"J\\u00E9r\\u00F4me\"\r\n]");
}

TEST(AppJsonSerializerContext, GeneralPathWritesTheSameDocumentAsTheFastHandlers) {
  auto options = FreshOptions();
  options->AddConverter(std::make_shared<Int64Converter>());  // turns the fast handlers off
  AppJsonSerializerContext context(std::move(options));
  ASSERT_FALSE(context.ListSessionEvent()->CanUseFastHandler());
  ASSERT_TRUE(AppJsonSerializerContext::Default().ListSessionEvent()->CanUseFastHandler());

  SessionEventList rows = TwoRows();
  // A null entry and a row with absent Action and UserName and a zero duration cover the absent
  // cases; both paths must write them alike.
  rows.Add(nullptr);
  rows.Add(std::make_shared<const SessionEvent>(kTime, std::nullopt, std::nullopt, 0));
  EXPECT_EQ(WriteWith(context, rows), WriteWith(AppJsonSerializerContext::Default(), rows));

  const SessionEventList empty;
  // An empty list is written as "[]" even when indented, and a null list pointer as "null".
  EXPECT_EQ(WriteWith(context, empty), u"[]");
  EXPECT_EQ(JsonSerializer::Serialize<SessionEventList>(nullptr, *context.ListSessionEvent(), true),
            u"null");
}

TEST(AppJsonSerializerContext, CustomisedDescriptionKeepsTheFastHandlerOutOfUse) {
  AppJsonSerializerContext context(FreshOptions());
  // Create_ListSessionEvent returns a new description, separate from the cached one.
  const auto list = context.Create_ListSessionEvent(context.Options());
  EXPECT_FALSE(list->IsCustomized());
  list->SetNumberHandling(JsonNumberHandling::Strict);
  EXPECT_TRUE(list->IsCustomized());

  const SessionEventList rows = TwoRows();
  // A customized description writes the same text through the general path.
  EXPECT_EQ(JsonSerializer::Serialize(&rows, *list, true),
            WriteWith(AppJsonSerializerContext::Default(), rows));
  EXPECT_FALSE(list->CanUseFastHandler());
  EXPECT_TRUE(context.ListSessionEvent()->CanUseFastHandler());
  // Configured descriptions no longer change.
  EXPECT_THROW(list->SetNumberHandling(std::nullopt), InvalidOperationError);
}

class RenamingPolicy : public JsonNamingPolicy {
 public:
  std::u16string ConvertName(std::u16string_view name) const override {
    return u"x" + std::u16string(name);
  }
};

class PlainEscaper : public JsonEscaper {
 public:
  void Escape(std::u16string_view text, std::string& out) const override {
    // Appends each UTF-16 unit as one char, without escaping.
    out.append(text.begin(), text.end());
  }
};

// Indentation, reading numbers from strings and a maximum depth keep the fast handlers. Every
// other setting in the table turns them off, including a null converter entry that converts
// nothing.
TEST(AppJsonSerializerContext, FastHandlersNeedOptionsThatAgreeWithTheReferenceSettings) {
  const struct {
    const char* label;
    std::function<void(JsonSerializerOptions&)> change;
    bool fast;
  } cases[] = {
      {"defaults", [](JsonSerializerOptions&) {}, true},
      {"indentation", [](auto& o) { o.SetWriteIndented(true); }, true},
      {"reading numbers from strings",
       [](auto& o) { o.SetNumberHandling(JsonNumberHandling::AllowReadingFromString); }, true},
      {"max depth", [](auto& o) { o.SetMaxDepth(10); }, true},
      {"an absent converter entry", [](auto& o) { o.AddConverter(nullptr); }, false},
      {"own escaper", [](auto& o) { o.SetEscaper(std::make_shared<PlainEscaper>()); }, false},
      {"numbers as strings",
       [](auto& o) { o.SetNumberHandling(JsonNumberHandling::WriteAsString); }, false},
      {"named floating-point literals",
       [](auto& o) { o.SetNumberHandling(JsonNumberHandling::AllowNamedFloatingPointLiterals); },
       false},
      {"reference handling",
       [](auto& o) { o.SetReferenceHandling(JsonReferenceHandling::IgnoreCycles); }, false},
      {"ignore null values", [](auto& o) { o.SetIgnoreNullValues(true); }, false},
      {"ignore condition",
       [](auto& o) { o.SetDefaultIgnoreCondition(JsonIgnoreCondition::WhenWritingNull); }, false},
      {"nullable marks enforced", [](auto& o) { o.SetRespectNullableAnnotations(true); }, false},
      {"read-only fields", [](auto& o) { o.SetIgnoreReadOnlyFields(true); }, false},
      {"read-only properties", [](auto& o) { o.SetIgnoreReadOnlyProperties(true); }, false},
      {"fields", [](auto& o) { o.SetIncludeFields(true); }, false},
      {"naming policy",
       [](auto& o) { o.SetPropertyNamingPolicy(std::make_shared<RenamingPolicy>()); }, false},
      {"dictionary-key policy",
       [](auto& o) { o.SetDictionaryKeyPolicy(std::make_shared<RenamingPolicy>()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto options = FreshOptions();
    c.change(*options);
    AppJsonSerializerContext context(std::move(options));
    // The context's own check and the list description's flag must agree.
    EXPECT_EQ(context.CanUseFastHandlers(context.Options()), c.fast);
    EXPECT_EQ(context.ListSessionEvent()->CanUseFastHandler(), c.fast);
  }
}

TEST(AppJsonSerializerContext, GeneralPathFollowsNamingAndAbsentValueSettings) {
  const SessionEventList rows = [] {
    SessionEventList list;
    list.Add(std::make_shared<const SessionEvent>(kTime, u"Logon", std::nullopt, std::nullopt));
    return list;
  }();
  {
    auto options = FreshOptions();
    options->SetPropertyNamingPolicy(std::make_shared<RenamingPolicy>());
    options->SetIgnoreNullValues(true);
    AppJsonSerializerContext context(std::move(options));
    // The naming policy renames each member, and IgnoreNullValues drops the absent UserName and
    // DurationMinutes, leaving only xTime and xAction.
    EXPECT_EQ(WriteWith(context, rows),
              u"[\r\n  {\r\n    \"xTime\": \"2025-03-14T17:45:30.25+01:00\",\r\n"
              u"    \"xAction\": \"Logon\"\r\n  }\r\n]");
  }
  {
    auto options = FreshOptions();
    options->SetRespectNullableAnnotations(true);
    AppJsonSerializerContext context(std::move(options));
    // With nullable marks enforced, the absent UserName of a member not marked nullable makes
    // writing throw.
    EXPECT_THROW(WriteWith(context, rows), InvalidOperationError);
  }
}

}  // namespace
}  // namespace zandrel
