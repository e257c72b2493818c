/*
 * Holds the writing bodies of the built-in converters. Date-time and text values go straight to
 * the writer as string values, while the integer's form depends on the options' number handling.
 */
#include "report/json/JsonBuiltInConverters.h"

#include "report/json/JsonSerializerOptions.h"

namespace zandrel {

void DateTimeJsonConverter::Write(Utf8JsonWriter& writer, const DateTime& value,
                                  const JsonSerializerOptions&) const {
  writer.WriteStringValue(value);
}

void Int32JsonConverter::Write(Utf8JsonWriter& writer, const int32_t& value,
                               const JsonSerializerOptions& options) const {
  // With WriteAsString set, -42 is written as the quoted text "-42". The digits and sign from
  // to_string are ASCII, so widening each char keeps them.
  if (HasFlag(options.NumberHandling(), JsonNumberHandling::WriteAsString)) {
    const std::string digits = std::to_string(value);
    writer.WriteStringValue(std::u16string(digits.begin(), digits.end()));
  } else {
    writer.WriteNumberValue(value);
  }
}

void StringJsonConverter::Write(Utf8JsonWriter& writer, const std::u16string& value,
                                const JsonSerializerOptions&) const {
  writer.WriteStringValue(value);
}

}  // namespace zandrel
