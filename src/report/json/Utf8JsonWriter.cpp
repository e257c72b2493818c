/*
 * Implements the writer around a small state: the depth, a stack of object-or-array flags, whether
 * a comma is due, and the kind of the last token. Each public write reserves room, checks
 * placement through BeginValue or BeginPropertyName, appends its text, and records the new state
 * through EndValue or EndPropertyName. Containers push a flag on opening and pop it on closing,
 * with the depth limit checked first.
 */
#include "report/json/Utf8JsonWriter.h"

#include <charconv>
#include <new>
#include <utility>

#include "platform/runtime/Failures.h"
#include "report/json/JsonDateTimeText.h"

namespace zandrel {

Utf8JsonWriter::Utf8JsonWriter(JsonWriterOptions options) : options_(std::move(options)) {
  // Falling back to defaults lets later code dereference Escaper and compare depth without further
  // checks.
  if (options_.Escaper == nullptr) options_.Escaper = &JsonEscaper::Default();
  if (options_.MaxDepth <= 0) options_.MaxDepth = JsonWriterOptions::DefaultMaxDepth;
  buffer_.reserve(InitialBufferSize);
}

bool Utf8JsonWriter::InObject() const {
  return !containers_.empty() && containers_.back();
}

void Utf8JsonWriter::Reserve(size_t more) {
  // The check compares against the remaining room, so size plus more is never computed and cannot
  // wrap.
  if (more > MaxBufferSize - buffer_.size()) throw std::bad_alloc();
  if (buffer_.capacity() - buffer_.size() < more) {
    // Example: capacity 16384, size 16000, more 1000 gives 32768; with more 20000 the doubled
    // value is too small and 36000 is used instead.
    size_t capacity = buffer_.capacity() * 2;
    if (capacity < buffer_.size() + more) capacity = buffer_.size() + more;
    if (capacity > MaxBufferSize) capacity = MaxBufferSize;
    buffer_.reserve(capacity);
  }
}

void Utf8JsonWriter::WriteNewLineAndIndent(int depth) {
  buffer_ += options_.NewLine;
  buffer_.append(static_cast<size_t>(depth) * static_cast<size_t>(options_.IndentSize),
                 options_.IndentCharacter);
}

void Utf8JsonWriter::BeginValue(size_t size) {
  // A value right after a member name always fits; anywhere else it must sit in an array or be the
  // first top-level token.
  if (tokenType_ != JsonTokenType::PropertyName) {
    if (InObject()) {
      throw InvalidOperationError("Cannot write a JSON value inside an object without a name");
    }
    if (depth_ == 0 && tokenType_ != JsonTokenType::None) {
      throw InvalidOperationError("Cannot write a second top-level JSON value");
    }
  }
  // Room for the value, its comma, and the line break and indentation of an element.
  Reserve(size + options_.NewLine.size() +
          static_cast<size_t>(depth_) * static_cast<size_t>(options_.IndentSize) + 1);
  // EndPropertyName clears the flag, so a member's value never gets a comma of its own.
  if (commaDue_) buffer_ += ',';
  // An element goes on a line of its own; a member's value stays on the name's line.
  if (options_.Indented && tokenType_ != JsonTokenType::None &&
      tokenType_ != JsonTokenType::PropertyName) {
    WriteNewLineAndIndent(depth_);
  }
}

void Utf8JsonWriter::EndValue(JsonTokenType type) {
  commaDue_ = true;
  tokenType_ = type;
}

void Utf8JsonWriter::BeginPropertyName(size_t size) {
  // A name may stand only directly inside an object, and never straight after another name.
  if (!InObject() || tokenType_ == JsonTokenType::PropertyName) {
    throw InvalidOperationError("Cannot write a JSON member name here");
  }
  Reserve(size + options_.NewLine.size() +
          static_cast<size_t>(depth_) * static_cast<size_t>(options_.IndentSize) + 5);
  if (commaDue_) buffer_ += ',';
  if (options_.Indented) WriteNewLineAndIndent(depth_);
}

void Utf8JsonWriter::EndPropertyName() {
  buffer_ += options_.Indented ? "\": " : "\":";
  commaDue_ = false;
  tokenType_ = JsonTokenType::PropertyName;
}

void Utf8JsonWriter::StartContainer(char bracket, bool isObject) {
  // Checked before BeginValue, so a refused container writes nothing.
  if (depth_ >= options_.MaxDepth) {
    throw InvalidOperationError("CurrentDepth (" + std::to_string(depth_) +
                                ") is equal to or larger than the maximum allowed depth of " +
                                std::to_string(options_.MaxDepth) +
                                ". Cannot write the next JSON object or array.");
  }
  BeginValue(1);
  buffer_ += bracket;
  containers_.push_back(isObject);
  ++depth_;
  commaDue_ = false;
  tokenType_ = isObject ? JsonTokenType::StartObject : JsonTokenType::StartArray;
}

void Utf8JsonWriter::EndContainer(char bracket, bool isObject) {
  // containers_.back() is read only when the depth is non-zero, so the stack is not empty; closing
  // straight after a name is refused.
  if (depth_ == 0 || containers_.back() != isObject || tokenType_ == JsonTokenType::PropertyName) {
    throw InvalidOperationError(std::string("Cannot write the closing ") + bracket + " here");
  }
  containers_.pop_back();
  --depth_;
  Reserve(options_.NewLine.size() +
          static_cast<size_t>(depth_) * static_cast<size_t>(options_.IndentSize) + 1);
  // The last token is this container's own opening, so it closes on the same line as "[]" or "{}".
  const bool empty =
      tokenType_ == JsonTokenType::StartObject || tokenType_ == JsonTokenType::StartArray;
  if (options_.Indented && !empty) WriteNewLineAndIndent(depth_);
  buffer_ += bracket;
  EndValue(isObject ? JsonTokenType::EndObject : JsonTokenType::EndArray);
}

void Utf8JsonWriter::WriteStartArray() {
  StartContainer('[', false);
}
void Utf8JsonWriter::WriteStartObject() {
  StartContainer('{', true);
}
void Utf8JsonWriter::WriteEndArray() {
  EndContainer(']', false);
}
void Utf8JsonWriter::WriteEndObject() {
  EndContainer('}', true);
}

void Utf8JsonWriter::AppendQuotedText(std::u16string_view text) {
  // Six bytes per 16-bit unit plus the two quotes.
  Reserve(6 * text.size() + 2);
  buffer_ += '"';
  options_.Escaper->Escape(text, buffer_);
  buffer_ += '"';
}

void Utf8JsonWriter::WritePropertyName(const JsonEncodedText& name) {
  BeginPropertyName(name.EncodedUtf8().size());
  // The closing quote comes from EndPropertyName; the pre-encoded bytes are appended without
  // passing through the escaper.
  buffer_ += '"';
  buffer_ += name.EncodedUtf8();
  EndPropertyName();
}

void Utf8JsonWriter::WritePropertyName(std::u16string_view name) {
  // The length is checked before anything is written.
  if (name.size() > MaxTextLength) {
    throw OutOfRangeError("The JSON member name of length " + std::to_string(name.size()) +
                          " is too large and not supported");
  }
  BeginPropertyName(6 * name.size());
  buffer_ += '"';
  options_.Escaper->Escape(name, buffer_);
  EndPropertyName();
}

void Utf8JsonWriter::WriteString(const JsonEncodedText& name, std::u16string_view value) {
  WritePropertyName(name);
  WriteStringValue(value);
}

void Utf8JsonWriter::WriteString(const JsonEncodedText& name, const DateTime& value) {
  WritePropertyName(name);
  WriteStringValue(value);
}

void Utf8JsonWriter::WriteNull(const JsonEncodedText& name) {
  WritePropertyName(name);
  WriteNullValue();
}

void Utf8JsonWriter::WriteStringValue(std::u16string_view value) {
  if (value.size() > MaxTextLength) {
    throw OutOfRangeError("The JSON text of length " + std::to_string(value.size()) +
                          " is too large and not supported");
  }
  BeginValue(0);
  AppendQuotedText(value);
  EndValue(JsonTokenType::String);
}

void Utf8JsonWriter::WriteStringValue(const DateTime& value) {
  BeginValue(35);
  buffer_ += '"';
  buffer_ += JsonDateTimeText(value);
  buffer_ += '"';
  EndValue(JsonTokenType::String);
}

void Utf8JsonWriter::WriteNumberValue(int64_t value) {
  char digits[24];
  // Twenty-four characters fit any 64-bit value; the longest, the minimum with its sign, takes 20.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  BeginValue(static_cast<size_t>(result.ptr - digits));
  buffer_.append(digits, result.ptr);
  EndValue(JsonTokenType::Number);
}

void Utf8JsonWriter::WriteNullValue() {
  BeginValue(4);
  buffer_ += "null";
  EndValue(JsonTokenType::Null);
}

}  // namespace zandrel
