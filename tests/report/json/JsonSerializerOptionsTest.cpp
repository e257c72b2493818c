/*
 * Tests how JsonSerializerOptions gets type descriptions from a resolver and caches them, when it
 * becomes read-only, how a copy behaves, and which writer settings it derives. A scripted resolver
 * can answer with a correct int32 description, a description of another type, one bound to other
 * options, or nothing, and it counts how often it is asked. The tests show three things. The first
 * lookup freezes the options and later lookups reuse the cached description. Every wrong answer is
 * refused. A copy of frozen options starts out writable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <typeindex>

#include "platform/runtime/Failures.h"
#include "report/json/JsonMetadataServices.h"
#include "report/json/JsonSerializerOptions.h"
#include "report/json/JsonTypeInfo.h"
#include "report/json/JsonTypeInfoResolver.h"

namespace zandrel {
namespace {

// Hands out an int32 description, possibly for the wrong type or the wrong options, and
// counts the requests.
class ScriptedResolver : public JsonTypeInfoResolver {
 public:
  // Each answer other than Right is one way a resolver's result can fail to fit the type and
  // options that asked for it.
  enum class Answer { Right, WrongType, OtherOptions, Nothing };
  explicit ScriptedResolver(Answer answer) : answer_(answer) {}

  std::shared_ptr<JsonTypeInfo> GetTypeInfo(std::type_index,
                                            const JsonSerializerOptions& options) override {
    // The count lets a test prove that a second lookup of the same type never reaches the resolver
    // again.
    ++calls;
    switch (answer_) {
      case Answer::Right:
        return JsonMetadataServices::CreateValueInfo<int32_t>(
            options, JsonMetadataServices::Int32Converter());
      case Answer::WrongType:
        return JsonMetadataServices::CreateValueInfo<DateTime>(
            options, JsonMetadataServices::DateTimeConverter());
      case Answer::OtherOptions:
        // other_ is a separate options object, so this description is for the right type but is
        // bound to options other than the caller's.
        return JsonMetadataServices::CreateValueInfo<int32_t>(
            other_, JsonMetadataServices::Int32Converter());
      case Answer::Nothing:
        return nullptr;
    }
    // Reached only if answer_ holds a value outside the four enumerators; it keeps every path
    // returning.
    return nullptr;
  }

  int calls = 0;

 private:
  Answer answer_;
  JsonSerializerOptions other_;
};

TEST(JsonSerializerOptions, KeepsTheFirstDescriptionOfATypeAndFreezes) {
  ScriptedResolver resolver(ScriptedResolver::Answer::Right);
  JsonSerializerOptions options;
  options.SetTypeInfoResolver(&resolver);
  EXPECT_FALSE(options.IsReadOnly());

  // This first lookup goes to the resolver, and the checks below show that it also freezes the
  // options.
  const auto first = options.GetTypeInfo(typeid(int32_t));
  EXPECT_TRUE(first->IsConfigured());
  // Equality of the shared_ptrs shows the cached description itself is returned, and calls stays
  // at 1.
  EXPECT_EQ(options.GetTypeInfo(typeid(int32_t)), first);
  EXPECT_EQ(resolver.calls, 1);
  EXPECT_TRUE(options.IsReadOnly());
  // Once frozen, setters throw InvalidOperationError instead of changing a configuration that a
  // description already depends on.
  EXPECT_THROW(options.SetWriteIndented(true), InvalidOperationError);
}

TEST(JsonSerializerOptions, RefusesADescriptionOfAnotherTypeOrForOtherOptions) {
  // A description for another type, one for other options and a null answer must all fail the same
  // way that having no resolver does.
  for (const auto answer :
       {ScriptedResolver::Answer::WrongType, ScriptedResolver::Answer::OtherOptions,
        ScriptedResolver::Answer::Nothing}) {
    ScriptedResolver resolver(answer);
    JsonSerializerOptions options;
    options.SetTypeInfoResolver(&resolver);
    EXPECT_THROW(options.GetTypeInfo(typeid(int32_t)), InvalidOperationError);
  }
  JsonSerializerOptions withoutResolver;
  EXPECT_THROW(withoutResolver.GetTypeInfo(typeid(int32_t)), InvalidOperationError);
}

TEST(JsonSerializerOptions, CopyOfFrozenOptionsKeepsTheSettingsAndCanChange) {
  JsonSerializerOptions original;
  original.SetNumberHandling(JsonNumberHandling::AllowReadingFromString);
  original.SetMaxDepth(8);
  // A null converter is still stored, which is why the copy's converter list has size 1.
  original.AddConverter(nullptr);
  original.MakeReadOnly();

  // Copying frozen options gives writable options with the same settings, and changes to the copy
  // leave the original untouched.
  JsonSerializerOptions copy(original);
  EXPECT_FALSE(copy.IsReadOnly());
  EXPECT_EQ(copy.NumberHandling(), JsonNumberHandling::AllowReadingFromString);
  EXPECT_EQ(copy.MaxDepth(), 8);
  EXPECT_EQ(copy.Converters().size(), 1u);
  copy.SetIncludeFields(true);
  EXPECT_FALSE(original.IncludeFields());
}

TEST(JsonSerializerOptions, WriterSettingsFollowTheOptions) {
  JsonSerializerOptions options;
  // With default options the writer gets the default escaper, no indentation, two spaces, "\r\n"
  // and depth 64.
  JsonWriterOptions writer = options.WriterOptions();
  EXPECT_EQ(writer.Escaper, &JsonEscaper::Default());
  EXPECT_FALSE(writer.Indented);
  EXPECT_EQ(writer.IndentCharacter, ' ');
  EXPECT_EQ(writer.IndentSize, 2);
  EXPECT_EQ(writer.NewLine, "\r\n");
  EXPECT_EQ(writer.MaxDepth, 64);

  options.SetWriteIndented(true);
  options.SetMaxDepth(3);
  // WriterOptions reads the current settings on each call, so it is called again to see the new
  // values.
  writer = options.WriterOptions();
  EXPECT_TRUE(writer.Indented);
  EXPECT_EQ(writer.MaxDepth, 3);
}

}  // namespace
}  // namespace zandrel
