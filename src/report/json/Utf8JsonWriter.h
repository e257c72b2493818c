#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/culture/DateTime.h"
#include "report/json/JsonEncodedText.h"
#include "report/json/JsonWriterOptions.h"

namespace zandrel {

enum class JsonTokenType {
  None,
  StartObject,
  EndObject,
  StartArray,
  EndArray,
  PropertyName,
  String,
  Number,
  Null,
};

// Writes one JSON document as UTF-8 into a growing buffer. With indentation on, every array
// element and object member starts on a new line indented by its depth, a member's name is
// followed by ": ", a container that holds something closes on a line of its own, and an
// empty container closes right after it opens ("[]"). The layout follows from the depth,
// whether a comma is due and the kind of the last token alone.
//
// Misuse fails with InvalidOperationError (a value where a member name is due, a closing
// bracket of the wrong kind, a second top-level value, a container beyond the depth limit);
// a text longer than MaxTextLength with OutOfRangeError; a buffer that would grow past
// MaxBufferSize bytes with std::bad_alloc.
class Utf8JsonWriter {
 public:
  static constexpr size_t InitialBufferSize = 16'384;
  static constexpr size_t MaxTextLength = 166'666'666;
  static constexpr size_t MaxBufferSize = 2'147'483'591;

  explicit Utf8JsonWriter(JsonWriterOptions options = {});

  void WriteStartArray();
  void WriteStartObject();
  void WriteEndArray();
  void WriteEndObject();

  // A member name alone; the next write gives its value.
  void WritePropertyName(const JsonEncodedText& name);
  void WritePropertyName(std::u16string_view name);

  void WriteString(const JsonEncodedText& name, std::u16string_view value);
  void WriteString(const JsonEncodedText& name, const DateTime& value);
  void WriteNull(const JsonEncodedText& name);

  void WriteStringValue(std::u16string_view value);
  void WriteStringValue(const DateTime& value);
  void WriteNumberValue(int64_t value);
  void WriteNullValue();

  int CurrentDepth() const { return depth_; }
  JsonTokenType TokenType() const { return tokenType_; }
  const JsonWriterOptions& Options() const { return options_; }
  // Everything written so far.
  const std::string& WrittenUtf8() const { return buffer_; }

 private:
  void StartContainer(char bracket, bool isObject);
  void EndContainer(char bracket, bool isObject);
  // Checks that a value may stand here and writes what precedes it: a comma when one is due,
  // and the line break and indentation of an element.
  void BeginValue(size_t size);
  void EndValue(JsonTokenType type);
  void BeginPropertyName(size_t size);
  void EndPropertyName();
  void WriteNewLineAndIndent(int depth);
  void AppendQuotedText(std::u16string_view text);
  void Reserve(size_t more);
  bool InObject() const;

  JsonWriterOptions options_;
  std::string buffer_;
  int depth_ = 0;
  // One entry per open container: true for an object, false for an array.
  std::vector<bool> containers_;
  bool commaDue_ = false;
  JsonTokenType tokenType_ = JsonTokenType::None;
};

}  // namespace zandrel
