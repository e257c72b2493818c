/*
 * Describes the SessionEvent row, the row list and their value types to the JSON serializer, and
 * writes rows directly through hand-written handlers. GetTypeInfo picks a Create_ method by type;
 * each first takes a custom converter found in the options, otherwise builds metadata through
 * JsonMetadataServices, then records this context as the resolver that made it. One lazily built
 * StaticState holds the reference options, the default context and the pre-encoded property names
 * the handlers write, while per-context slots cache the list and nullable-int descriptions behind
 * slotsLock_.
 */
#include "report/AppJsonSerializerContext.h"

#include <any>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/runtime/Failures.h"
#include "report/json/InvalidCastError.h"
#include "report/json/JsonSerializer.h"

namespace zandrel {

struct AppJsonSerializerContext::StaticState {
  // Every setting at its default: what the fast handlers assume. Never bound, never frozen.
  JsonSerializerOptions referenceOptions;
  // Declared after referenceOptions so it is built from options that already exist; it takes the
  // two-argument constructor because the one-argument one calls State(), which is still being
  // built at that point.
  AppJsonSerializerContext defaultContext;
  // Escaped and encoded once, so that writing a row copies them.
  JsonEncodedText time;
  JsonEncodedText action;
  JsonEncodedText userName;
  JsonEncodedText durationMinutes;

  // defaultContext gets its own options object made from referenceOptions, and keeps a reference
  // to referenceOptions itself for GeneratedSerializerOptions.
  StaticState()
      : defaultContext(std::make_unique<JsonSerializerOptions>(referenceOptions), referenceOptions),
        time(JsonEncodedText::Encode(u"Time")),
        action(JsonEncodedText::Encode(u"Action")),
        userName(JsonEncodedText::Encode(u"UserName")),
        durationMinutes(JsonEncodedText::Encode(u"DurationMinutes")) {}
};

namespace {

constexpr const char* kInitOnlySetterMessage =
    "Setting init-only properties is not supported in source generation mode.";

// A row handed over as a value of any type: a pointer to it.
const SessionEvent& RowOf(const std::any& object) {
  // Only a const SessionEvent* inside the any is accepted: a SessionEvent held by value, or a
  // non-const pointer, fails the cast and throws InvalidCastError naming the held type. An empty
  // any and a null pointer both throw "No row was given".
  if (!object.has_value()) throw InvalidCastError("No row was given");
  const auto* row = std::any_cast<const SessionEvent*>(&object);
  if (row == nullptr) {
    throw InvalidCastError(std::string("Unable to cast a value of type ") + object.type().name() +
                           " to a row");
  }
  if (*row == nullptr) throw InvalidCastError("No row was given");
  return **row;
}

template <class T>
T ValueAs(const std::any& value, const char* parameter) {
  // The held type must match T exactly; an int64_t offered for an int32_t parameter throws, naming
  // the parameter.
  const T* typed = std::any_cast<T>(&value);
  if (typed == nullptr) {
    throw InvalidCastError(std::string("The value for the parameter ") + parameter +
                           " has the type " + value.type().name());
  }
  return *typed;
}

template <class T>
std::optional<T> OptionalValueAs(const std::any& value, const char* parameter) {
  // An empty any yields nullopt, while a value of the wrong type still throws.
  if (!value.has_value()) return std::nullopt;
  return ValueAs<T>(value, parameter);
}

std::shared_ptr<SessionEvent> CreateRowFromConstructorValues(std::span<const std::any> values) {
  // Four values at positions 0 to 3, in the order SessionEventCtorParamInit lists them; extra
  // values are ignored. Given 3, this throws with "3 were given".
  if (values.size() < 4) {
    throw OutOfRangeError("A row is made from four constructor values, " +
                          std::to_string(values.size()) + " were given");
  }
  // Time alone must be present; the other three may be empty and become absent fields.
  if (!values[0].has_value()) throw InvalidCastError("The time of a row must be given");
  return std::make_shared<SessionEvent>(ValueAs<DateTime>(values[0], "Time"),
                                        OptionalValueAs<std::u16string>(values[1], "Action"),
                                        OptionalValueAs<std::u16string>(values[2], "UserName"),
                                        OptionalValueAs<int32_t>(values[3], "DurationMinutes"));
}

// Made once and shared; only a reader would call it.
std::shared_ptr<SessionEventList> CreateEmptyRowList() {
  return std::make_shared<SessionEventList>();
}

std::optional<JsonDeclaration> ConstructorDeclaration() {
  // Decided at compile time: the declaration exists only while SessionEvent can be constructed
  // from these four types.
  if constexpr (std::is_constructible_v<SessionEvent, DateTime, std::optional<std::u16string>,
                                        std::optional<std::u16string>, std::optional<int32_t>>) {
    return JsonDeclaration{JsonDeclaration::MemberKind::Constructor,
                           typeid(SessionEvent),
                           u"SessionEvent",
                           {typeid(DateTime), typeid(std::u16string), typeid(std::u16string),
                            typeid(std::optional<int32_t>)}};
  } else {
    return std::nullopt;
  }
}

// The row's member is the one described when its getter gives exactly the expected type.
template <class Actual, class Expected, class P>
std::optional<JsonDeclaration> PropertyDeclaration(const char16_t* name) {
  // Actual is the getter's declared return type: Action() returning const
  // std::optional<std::u16string>& matches and is described as a std::u16string property, and any
  // other return type gives nullopt.
  if constexpr (std::is_same_v<Actual, Expected>) {
    return JsonDeclaration{
        JsonDeclaration::MemberKind::Property, typeid(SessionEvent), name, {typeid(P)}};
  } else {
    return std::nullopt;
  }
}

template <class P>
std::shared_ptr<JsonPropertyInfoOf<P>> CreateRowProperty(
    const JsonSerializerOptions& options, const char16_t* name,
    std::function<const P*(const std::any&)> getter,
    std::function<std::optional<JsonDeclaration>()> declarationHook) {
  JsonPropertyInfoValues<P> values;
  values.IsProperty = true;
  values.IsPublic = true;
  values.IsVirtual = false;
  values.DeclaringType = typeid(SessionEvent);
  values.PropertyName = name;
  values.Getter = std::move(getter);
  // Every setter throws, so a row is never filled property by property; rows are made through the
  // constructor creator.
  values.Setter = [](const std::any&, const P*) {
    throw InvalidOperationError(kInitOnlySetterMessage);
  };
  values.DeclarationHook = std::move(declarationHook);
  return JsonMetadataServices::CreatePropertyInfo<P>(options, values);
}

using RowRef = const SessionEvent&;

}  // namespace

AppJsonSerializerContext::StaticState& AppJsonSerializerContext::State() {
  // A function-local static, initialised once even with concurrent first callers, and kept until
  // exit.
  static StaticState state;
  return state;
}

AppJsonSerializerContext& AppJsonSerializerContext::Default() {
  return State().defaultContext;
}

// Uses the shared reference options, building StaticState first if nothing has yet.
AppJsonSerializerContext::AppJsonSerializerContext(std::unique_ptr<JsonSerializerOptions> options)
    : AppJsonSerializerContext(std::move(options), State().referenceOptions) {}

AppJsonSerializerContext::AppJsonSerializerContext(std::unique_ptr<JsonSerializerOptions> options,
                                                   const JsonSerializerOptions& referenceOptions)
    : JsonSerializerContext(std::move(options)), referenceOptions_(referenceOptions) {}

// The options the fast handlers assume, not the options this context was made with.
const JsonSerializerOptions* AppJsonSerializerContext::GeneratedSerializerOptions() const {
  return &referenceOptions_;
}

std::shared_ptr<JsonTypeInfo> AppJsonSerializerContext::GetTypeInfo(
    std::type_index type, const JsonSerializerOptions& options) {
  // Matching is on the exact type: SessionEventList and std::optional<int32_t> have their own
  // entries, and any type not listed gives nullptr.
  if (type == typeid(SessionEvent)) return Create_SessionEvent(options);
  if (type == typeid(SessionEventList)) return Create_ListSessionEvent(options);
  if (type == typeid(DateTime)) return Create_DateTime(options);
  if (type == typeid(int32_t)) return Create_Int32(options);
  if (type == typeid(std::optional<int32_t>)) return Create_NullableInt32(options);
  if (type == typeid(std::u16string)) return Create_String(options);
  return nullptr;
}

std::shared_ptr<JsonTypeInfoOf<SessionEventList>> AppJsonSerializerContext::ListSessionEvent() {
  // Built at most once per context, under the lock, from this context's Options(); later calls
  // share the same description.
  std::lock_guard lock(slotsLock_);
  if (!listSessionEvent_) listSessionEvent_ = GetTypeInfoOf<SessionEventList>(Options());
  return listSessionEvent_;
}

std::shared_ptr<JsonTypeInfoOf<std::optional<int32_t>>> AppJsonSerializerContext::NullableInt32() {
  std::lock_guard lock(slotsLock_);
  if (!nullableInt32_) nullableInt32_ = GetTypeInfoOf<std::optional<int32_t>>(Options());
  return nullableInt32_;
}

std::shared_ptr<JsonTypeInfoOf<SessionEvent>> AppJsonSerializerContext::Create_SessionEvent(
    const JsonSerializerOptions& options) {
  std::shared_ptr<JsonTypeInfoOf<SessionEvent>> info;
  // When this succeeds it has filled info from a custom converter, and the generated metadata
  // below is not built.
  if (!TryGetTypeInfoForRuntimeCustomConverter<SessionEvent>(options, info)) {
    JsonObjectInfoValues<SessionEvent> values;
    values.ObjectWithParameterizedConstructorCreator = &CreateRowFromConstructorValues;
    // The list is built for the options the description is made for, whatever the caller
    // passes.
    values.PropertyMetadataInitializer = [&options](const JsonSerializerOptions&) {
      return SessionEventPropInit(options);
    };
    values.ConstructorParameterMetadataInitializer = &SessionEventCtorParamInit;
    values.ConstructorDeclarationHook = &ConstructorDeclaration;
    // The handler calls back into this context, which must therefore outlive the description.
    values.SerializeHandler = [this](Utf8JsonWriter& writer, const SessionEvent* row) {
      SessionEventSerializeHandler(writer, row);
    };
    info = JsonMetadataServices::CreateObjectInfo<SessionEvent>(options, std::move(values));
    info->SetNumberHandling(std::nullopt);
  }
  // Set on both paths, including a description that came from a custom converter.
  info->SetOriginatingResolver(this);
  return info;
}

JsonTypeInfo::PropertyList AppJsonSerializerContext::SessionEventPropInit(
    const JsonSerializerOptions& options) {
  JsonTypeInfo::PropertyList properties;
  // Properties are listed as Time, Action, UserName, DurationMinutes, the same order the serialize
  // handler writes them.
  properties.push_back(CreateRowProperty<DateTime>(
      options, u"Time", [](const std::any& object) { return &RowOf(object).Time(); },
      [] {
        return PropertyDeclaration<decltype(std::declval<RowRef>().Time()), const DateTime&,
                                   DateTime>(u"Time");
      }));

  auto action = CreateRowProperty<std::u16string>(
      options, u"Action",
      [](const std::any& object) -> const std::u16string* {
        // An absent Action gives a null getter result rather than a pointer to an empty optional.
        const auto& value = RowOf(object).Action();
        return value ? &*value : nullptr;
      },
      [] {
        return PropertyDeclaration<decltype(std::declval<RowRef>().Action()),
                                   const std::optional<std::u16string>&, std::u16string>(u"Action");
      });
  // The property is typed as the string inside the optional, and is marked not nullable on get and
  // set.
  action->SetIsGetNullable(false);
  action->SetIsSetNullable(false);
  properties.push_back(std::move(action));

  auto userName = CreateRowProperty<std::u16string>(
      options, u"UserName",
      [](const std::any& object) -> const std::u16string* {
        const auto& value = RowOf(object).UserName();
        return value ? &*value : nullptr;
      },
      [] {
        return PropertyDeclaration<decltype(std::declval<RowRef>().UserName()),
                                   const std::optional<std::u16string>&, std::u16string>(
            u"UserName");
      });
  userName->SetIsGetNullable(false);
  userName->SetIsSetNullable(false);
  properties.push_back(std::move(userName));

  // Unlike Action and UserName, the optional itself is the property type, so this getter never
  // returns null.
  properties.push_back(CreateRowProperty<std::optional<int32_t>>(
      options, u"DurationMinutes",
      [](const std::any& object) { return &RowOf(object).DurationMinutes(); },
      [] {
        return PropertyDeclaration<decltype(std::declval<RowRef>().DurationMinutes()),
                                   const std::optional<int32_t>&, std::optional<int32_t>>(
            u"DurationMinutes");
      }));
  return properties;
}

std::vector<JsonParameterInfo> AppJsonSerializerContext::SessionEventCtorParamInit() {
  std::vector<JsonParameterInfo> parameters;
  // Positions 0 to 3 must match the indexes CreateRowFromConstructorValues reads; only
  // DurationMinutes has the last flag set.
  parameters.push_back({u"Time", typeid(DateTime), 0, false, {}, false});
  parameters.push_back({u"Action", typeid(std::u16string), 1, false, {}, false});
  parameters.push_back({u"UserName", typeid(std::u16string), 2, false, {}, false});
  parameters.push_back({u"DurationMinutes", typeid(std::optional<int32_t>), 3, false, {}, true});
  return parameters;
}

std::shared_ptr<JsonConverter> AppJsonSerializerContext::GetRuntimeConverterForType(
    std::type_index type, const JsonSerializerOptions& options) {
  // The count is read afresh on every step.
  for (size_t i = 0; i < options.Converters().size(); ++i) {
    const auto converter = options.Converters()[i];
    // Null entries are skipped, and the first converter that accepts the type wins, so list order
    // decides between two that both would.
    if (converter && converter->CanConvert(type)) {
      return ExpandConverter(type, converter, options);
    }
  }
  return nullptr;
}

std::shared_ptr<JsonConverter> AppJsonSerializerContext::ExpandConverter(
    std::type_index, std::shared_ptr<JsonConverter> converter, const JsonSerializerOptions&) {
  // The converter is returned as it is, with no per-type wrapping.
  return converter;
}

std::shared_ptr<JsonTypeInfoOf<SessionEventList>> AppJsonSerializerContext::Create_ListSessionEvent(
    const JsonSerializerOptions& options) {
  std::shared_ptr<JsonTypeInfoOf<SessionEventList>> info;
  if (!TryGetTypeInfoForRuntimeCustomConverter<SessionEventList>(options, info)) {
    JsonCollectionInfoValues<SessionEventList> values;
    values.ObjectCreator = &CreateEmptyRowList;
    // Captures this, like the row handler, so the context must outlive the list description.
    values.SerializeHandler = [this](Utf8JsonWriter& writer, const SessionEventList* rows) {
      ListSessionEventSerializeHandler(writer, rows);
    };
    info = JsonMetadataServices::CreateListInfo<SessionEventList, SessionEvent>(options,
                                                                                std::move(values));
    info->SetNumberHandling(std::nullopt);
  }
  info->SetOriginatingResolver(this);
  return info;
}

std::shared_ptr<JsonTypeInfoOf<DateTime>> AppJsonSerializerContext::Create_DateTime(
    const JsonSerializerOptions& options) {
  std::shared_ptr<JsonTypeInfoOf<DateTime>> info;
  if (!TryGetTypeInfoForRuntimeCustomConverter<DateTime>(options, info)) {
    info = JsonMetadataServices::CreateValueInfo<DateTime>(
        options, JsonMetadataServices::DateTimeConverter());
  }
  info->SetOriginatingResolver(this);
  return info;
}

std::shared_ptr<JsonTypeInfoOf<int32_t>> AppJsonSerializerContext::Create_Int32(
    const JsonSerializerOptions& options) {
  std::shared_ptr<JsonTypeInfoOf<int32_t>> info;
  if (!TryGetTypeInfoForRuntimeCustomConverter<int32_t>(options, info)) {
    info = JsonMetadataServices::CreateValueInfo<int32_t>(options,
                                                          JsonMetadataServices::Int32Converter());
  }
  info->SetOriginatingResolver(this);
  return info;
}

std::shared_ptr<JsonTypeInfoOf<std::optional<int32_t>>>
AppJsonSerializerContext::Create_NullableInt32(const JsonSerializerOptions& options) {
  std::shared_ptr<JsonTypeInfoOf<std::optional<int32_t>>> info;
  if (!TryGetTypeInfoForRuntimeCustomConverter<std::optional<int32_t>>(options, info)) {
    info = JsonMetadataServices::CreateValueInfo<std::optional<int32_t>>(
        options, JsonMetadataServices::GetNullableConverter<int32_t>(options));
  }
  info->SetOriginatingResolver(this);
  return info;
}

std::shared_ptr<JsonTypeInfoOf<std::u16string>> AppJsonSerializerContext::Create_String(
    const JsonSerializerOptions& options) {
  std::shared_ptr<JsonTypeInfoOf<std::u16string>> info;
  if (!TryGetTypeInfoForRuntimeCustomConverter<std::u16string>(options, info)) {
    info = JsonMetadataServices::CreateValueInfo<std::u16string>(
        options, JsonMetadataServices::StringConverter());
  }
  info->SetOriginatingResolver(this);
  return info;
}

void AppJsonSerializerContext::ListSessionEventSerializeHandler(Utf8JsonWriter& writer,
                                                                const SessionEventList* rows) {
  // A null list writes JSON null instead of an empty array.
  if (rows == nullptr) {
    writer.WriteNullValue();
    return;
  }
  writer.WriteStartArray();
  // Each element goes through the row handler, so a null element writes null: a list of a row and
  // a null gives [{...},null].
  for (size_t i = 0; i < rows->size(); ++i) SessionEventSerializeHandler(writer, (*rows)[i].get());
  writer.WriteEndArray();
}

void AppJsonSerializerContext::SessionEventSerializeHandler(Utf8JsonWriter& writer,
                                                            const SessionEvent* row) {
  if (row == nullptr) {
    writer.WriteNullValue();
    return;
  }
  // Property names come pre-encoded from StaticState and are copied into the output as they are.
  const StaticState& names = State();
  writer.WriteStartObject();
  writer.WriteString(names.time, row->Time());
  // An absent Action or UserName is written as an explicit null; the key is never left out.
  if (row->Action()) {
    writer.WriteString(names.action, *row->Action());
  } else {
    writer.WriteNull(names.action);
  }
  if (row->UserName()) {
    writer.WriteString(names.userName, *row->UserName());
  } else {
    writer.WriteNull(names.userName);
  }
  writer.WritePropertyName(names.durationMinutes);
  // Only DurationMinutes goes through a type description, NullableInt32, built from this context's
  // Options() under slotsLock_ on first use; the other fields are written directly.
  JsonSerializer::Serialize(writer, &row->DurationMinutes(), *NullableInt32());
  writer.WriteEndObject();
}

}  // namespace zandrel
