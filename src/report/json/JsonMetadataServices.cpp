#include "report/json/JsonMetadataServices.h"

namespace zandrel {

// The built-in converters hold no state, so one of each serves every description.

std::shared_ptr<JsonConverterOf<DateTime>> JsonMetadataServices::DateTimeConverter() {
  static const auto converter = std::make_shared<DateTimeJsonConverter>();
  return converter;
}

std::shared_ptr<JsonConverterOf<int32_t>> JsonMetadataServices::Int32Converter() {
  static const auto converter = std::make_shared<Int32JsonConverter>();
  return converter;
}

std::shared_ptr<JsonConverterOf<std::u16string>> JsonMetadataServices::StringConverter() {
  static const auto converter = std::make_shared<StringJsonConverter>();
  return converter;
}

}  // namespace zandrel
