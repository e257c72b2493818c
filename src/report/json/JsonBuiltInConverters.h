#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/culture/DateTime.h"
#include "report/json/JsonConverter.h"
#include "report/json/Utf8JsonWriter.h"

namespace zandrel {

// A date-time as its ISO 8601 text between quotation marks.
class DateTimeJsonConverter final : public JsonConverterOf<DateTime> {
 public:
  void Write(Utf8JsonWriter& writer, const DateTime& value,
             const JsonSerializerOptions& options) const override;
};

// A 32-bit integer in decimal; as a string when the options ask numbers to be written so.
class Int32JsonConverter final : public JsonConverterOf<int32_t> {
 public:
  void Write(Utf8JsonWriter& writer, const int32_t& value,
             const JsonSerializerOptions& options) const override;
};

// A text escaped between quotation marks.
class StringJsonConverter final : public JsonConverterOf<std::u16string> {
 public:
  void Write(Utf8JsonWriter& writer, const std::u16string& value,
             const JsonSerializerOptions& options) const override;
};

// An optional value: null when empty, else the value through the converter of its type.
template <class T>
class NullableJsonConverter final : public JsonConverterOf<std::optional<T>> {
 public:
  explicit NullableJsonConverter(std::shared_ptr<JsonConverterOf<T>> inner)
      : inner_(std::move(inner)) {}

  const std::shared_ptr<JsonConverterOf<T>>& Inner() const { return inner_; }

  void Write(Utf8JsonWriter& writer, const std::optional<T>& value,
             const JsonSerializerOptions& options) const override {
    if (value) {
      inner_->Write(writer, *value, options);
    } else {
      writer.WriteNullValue();
    }
  }

 private:
  std::shared_ptr<JsonConverterOf<T>> inner_;
};

}  // namespace zandrel
