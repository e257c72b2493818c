/*
 * Checks the text Utf8JsonWriter produces and the call sequences it refuses. With indentation on,
 * elements and members go on CRLF-separated lines two spaces deeper per level, member names are
 * followed by a colon and a space, and empty containers close on the same line. Without
 * indentation nothing is added between tokens. Other tests fix plain decimal numbers, the token
 * kind after each call, a limit of 64 open containers, and InvalidOperationError for any call that
 * would not produce one well-formed document.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/runtime/Failures.h"
#include "report/json/Utf8JsonWriter.h"

namespace zandrel {
namespace {

// Only indentation is switched on here; character, size, line break and depth keep their defaults.
JsonWriterOptions Indented() {
  JsonWriterOptions options;
  options.Indented = true;
  return options;
}

TEST(Utf8JsonWriter, EmptyContainersCloseAtOnce) {
  Utf8JsonWriter array(Indented());
  array.WriteStartArray();
  array.WriteEndArray();
  EXPECT_EQ(array.WrittenUtf8(), "[]");

  Utf8JsonWriter nested(Indented());
  nested.WriteStartArray();
  nested.WriteStartObject();
  nested.WriteEndObject();
  nested.WriteStartArray();
  nested.WriteEndArray();
  nested.WriteEndArray();
  // An empty container closes right after it opens with no line break, and the comma between
  // siblings follows the closing bracket directly.
  EXPECT_EQ(nested.WrittenUtf8(), "[\r\n  {},\r\n  []\r\n]");
}

TEST(Utf8JsonWriter, IndentsElementsAndMembersByDepth) {
  Utf8JsonWriter writer(Indented());
  // The name is encoded once and reused, since both WriteString and WriteNull take it.
  const auto name = JsonEncodedText::Encode(u"A");
  writer.WriteStartArray();
  writer.WriteNumberValue(1);
  writer.WriteStartObject();
  writer.WriteString(name, u"x");
  writer.WritePropertyName(u"B<");
  writer.WriteStartArray();
  writer.WriteNullValue();
  writer.WriteEndArray();
  writer.WriteNull(name);
  writer.WriteEndObject();
  writer.WriteEndArray();
  EXPECT_EQ(writer.WrittenUtf8(),
            "[\r\n"
            "  1,\r\n"
            "  {\r\n"
            "    \"A\": \"x\",\r\n"
            "    \"B\\u003C\": [\r\n"
            "      null\r\n"
            "    ],\r\n"
            "    \"A\": null\r\n"
            "  }\r\n"
            "]");
  // Closing the outer array brings the depth back to 0, and the last token is EndArray.
  EXPECT_EQ(writer.CurrentDepth(), 0);
  EXPECT_EQ(writer.TokenType(), JsonTokenType::EndArray);
}

TEST(Utf8JsonWriter, WithoutIndentationWritesNoSpaceOrLineBreak) {
  Utf8JsonWriter writer;
  writer.WriteStartObject();
  // A DateTime is written as a quoted string, and Utc kind ends it with Z.
  writer.WriteString(JsonEncodedText::Encode(u"T"), DateTime(0, DateTimeKind::Utc));
  writer.WritePropertyName(u"N");
  writer.WriteNumberValue(-3);
  writer.WriteEndObject();
  EXPECT_EQ(writer.WrittenUtf8(), "{\"T\":\"0001-01-01T00:00:00Z\",\"N\":-3}");
}

TEST(Utf8JsonWriter, WritesNumbersInPlainDecimal) {
  // The cases include int32 minimum and int64 maximum to show that the extremes come out as full
  // digit strings.
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {-3, "-3"},
               {583, "583"},
               {std::numeric_limits<int32_t>::min(), "-2147483648"},
               {std::numeric_limits<int64_t>::max(), "9223372036854775807"}};
  for (const auto& c : cases) {
    // Each case uses a fresh writer because one top-level value completes a document, and a second
    // value throws.
    Utf8JsonWriter writer;
    writer.WriteNumberValue(c.value);
    EXPECT_EQ(writer.WrittenUtf8(), c.text);
  }
}

TEST(Utf8JsonWriter, TracksTokenKinds) {
  Utf8JsonWriter writer(Indented());
  EXPECT_EQ(writer.TokenType(), JsonTokenType::None);
  writer.WriteStartObject();
  EXPECT_EQ(writer.TokenType(), JsonTokenType::StartObject);
  writer.WritePropertyName(u"a");
  EXPECT_EQ(writer.TokenType(), JsonTokenType::PropertyName);
  writer.WriteStringValue(u"x");
  EXPECT_EQ(writer.TokenType(), JsonTokenType::String);
  // A member name followed by its value completes one member; TokenType always reports the last
  // token written.
  writer.WritePropertyName(u"b");
  writer.WriteNumberValue(1);
  EXPECT_EQ(writer.TokenType(), JsonTokenType::Number);
  writer.WritePropertyName(u"c");
  writer.WriteNullValue();
  EXPECT_EQ(writer.TokenType(), JsonTokenType::Null);
  writer.WritePropertyName(u"d");
  writer.WriteStartArray();
  EXPECT_EQ(writer.TokenType(), JsonTokenType::StartArray);
  // The depth counts open containers: the object and the array inside it make 2.
  EXPECT_EQ(writer.CurrentDepth(), 2);
  writer.WriteEndArray();
  EXPECT_EQ(writer.TokenType(), JsonTokenType::EndArray);
  writer.WriteEndObject();
  EXPECT_EQ(writer.TokenType(), JsonTokenType::EndObject);
}

TEST(Utf8JsonWriter, OpeningAContainerAtDepth64Fails) {
  Utf8JsonWriter writer(Indented());
  for (int i = 0; i < 64; ++i) writer.WriteStartArray();
  EXPECT_EQ(writer.CurrentDepth(), 64);
  const std::string before = writer.WrittenUtf8();
  // Both kinds of container are refused at depth 64, and the output stays exactly as it was.
  EXPECT_THROW(writer.WriteStartArray(), InvalidOperationError);
  EXPECT_THROW(writer.WriteStartObject(), InvalidOperationError);
  EXPECT_EQ(writer.WrittenUtf8(), before);
  // The writer remains usable after the refusals: a value can still go into the innermost array,
  // and all 64 arrays close normally.
  writer.WriteNullValue();
  for (int i = 0; i < 64; ++i) writer.WriteEndArray();
  EXPECT_EQ(writer.CurrentDepth(), 0);
}

TEST(Utf8JsonWriter, RefusesWhatWouldNotBeJson) {
  {
    Utf8JsonWriter writer;
    writer.WriteStartObject();
    // Inside an object every value must come after a member name.
    EXPECT_THROW(writer.WriteNumberValue(1), InvalidOperationError);  // no member name
    EXPECT_THROW(writer.WriteEndArray(), InvalidOperationError);      // wrong bracket
    writer.WritePropertyName(u"a");
    // A second name cannot follow a name that has no value yet.
    EXPECT_THROW(writer.WritePropertyName(u"b"), InvalidOperationError);
    EXPECT_THROW(writer.WriteEndObject(), InvalidOperationError);  // name without value
  }
  {
    Utf8JsonWriter writer;
    // At the top level there is no container to close and no object to put a name in.
    EXPECT_THROW(writer.WriteEndArray(), InvalidOperationError);
    EXPECT_THROW(writer.WritePropertyName(u"a"), InvalidOperationError);
    writer.WriteNullValue();
    // One top-level value completes the document, so a second value throws.
    EXPECT_THROW(writer.WriteNullValue(), InvalidOperationError);  // second document
  }
}

}  // namespace
}  // namespace zandrel
