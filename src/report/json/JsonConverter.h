#pragma once

#include <typeindex>
#include <typeinfo>

namespace zandrel {

class JsonSerializerOptions;
class Utf8JsonWriter;

// Writes values of the types it accepts. Options may list converters that take over the
// writing of a type from the contract's own descriptions.
class JsonConverter {
 public:
  virtual ~JsonConverter() = default;
  virtual bool CanConvert(std::type_index type) const = 0;
};

// A converter for values of type T.
template <class T>
class JsonConverterOf : public JsonConverter {
 public:
  bool CanConvert(std::type_index type) const override { return type == typeid(T); }
  // Writes a present value; an absent one is written as null without asking the converter.
  virtual void Write(Utf8JsonWriter& writer, const T& value,
                     const JsonSerializerOptions& options) const = 0;
};

}  // namespace zandrel
