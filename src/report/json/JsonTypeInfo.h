#pragma once

#include <any>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Failures.h"
#include "report/json/InvalidCastError.h"
#include "report/json/JsonConverter.h"
#include "report/json/JsonDeclaration.h"
#include "report/json/JsonParameterInfo.h"
#include "report/json/JsonPropertyInfo.h"
#include "report/json/JsonSerializerOptions.h"
#include "report/json/JsonTypeInfoResolver.h"
#include "report/json/Utf8JsonWriter.h"

namespace zandrel {

class JsonMetadataServices;

enum class JsonTypeInfoKind {
  // Written whole by a converter.
  Value,
  // Written member by member.
  Object,
  // Written element by element.
  Collection,
};

// How one type is written, built for one set of serialization options. A resolver builds it
// and marks itself as its origin; the options configure it once (member and element
// descriptions are then obtained) and it is read-only from then on. A description changed
// after its origin was marked counts as customised and keeps its fast handler, and those of
// the descriptions that depend on it, out of use.
class JsonTypeInfo {
 public:
  using PropertyList = std::vector<std::shared_ptr<JsonPropertyInfo>>;

  virtual ~JsonTypeInfo() = default;
  JsonTypeInfo(const JsonTypeInfo&) = delete;
  JsonTypeInfo& operator=(const JsonTypeInfo&) = delete;

  std::type_index Type() const { return type_; }
  JsonTypeInfoKind Kind() const { return kind_; }
  const JsonSerializerOptions& Options() const { return options_; }

  const JsonTypeInfoResolver* OriginatingResolver() const { return origin_; }
  // Marks the origin; the description counts as not customised from here on.
  void SetOriginatingResolver(const JsonTypeInfoResolver* resolver);
  bool IsCustomized() const { return customized_; }

  // Unset: the options' number handling applies.
  std::optional<JsonNumberHandling> NumberHandling() const { return numberHandling_; }
  void SetNumberHandling(std::optional<JsonNumberHandling> handling);

  // Object kind: the members, built from the deferred list at configuration.
  const PropertyList& Properties() const { return properties_; }
  // Object kind: the parameters of the constructor that makes an object from JSON values.
  const std::vector<JsonParameterInfo>& ConstructorParameters() const { return parameters_; }
  // The property linked with the constructor parameter at the position (same name), once
  // configured; null when there is none.
  const JsonPropertyInfo* ParameterProperty(size_t position) const;
  std::optional<JsonDeclaration> ConstructorDeclaration() const {
    return constructorHook_ ? constructorHook_() : std::nullopt;
  }

  // Collection kind: the element type and, once configured, its description.
  std::optional<std::type_index> ElementType() const { return elementType_; }
  const std::shared_ptr<JsonTypeInfo>& ElementTypeInfo() const { return elementTypeInfo_; }

  bool IsConfigured() const { return configured_; }
  // Configures the description once: obtains the member or element descriptions from the
  // options and decides whether the fast handler may write.
  void EnsureConfigured();

  virtual bool HasFastHandler() const = 0;
  // The fast handler may write when the description has one, neither it nor a description
  // it depends on is customised, and the options agree with the settings its originating
  // contract assumes.
  bool CanUseFastHandler() const { return configured_ && canUseFastHandler_; }

 protected:
  JsonTypeInfo(std::type_index type, JsonTypeInfoKind kind, const JsonSerializerOptions& options)
      : type_(type), kind_(kind), options_(options) {}

  // Every change goes through here: refused once configured, a customisation once marked.
  void OnChange();

 private:
  friend class JsonMetadataServices;

  void Configure();

  std::type_index type_;
  JsonTypeInfoKind kind_;
  const JsonSerializerOptions& options_;
  const JsonTypeInfoResolver* origin_ = nullptr;
  bool customized_ = false;
  std::optional<JsonNumberHandling> numberHandling_;

  std::function<PropertyList(const JsonSerializerOptions&)> propertyInit_;
  PropertyList properties_;
  std::vector<JsonParameterInfo> parameters_;
  std::vector<const JsonPropertyInfo*> parameterProperties_;
  std::function<std::optional<JsonDeclaration>()> constructorHook_;

  std::optional<std::type_index> elementType_;
  std::shared_ptr<JsonTypeInfo> elementTypeInfo_;

  std::atomic<bool> configured_{false};
  // Neither this description nor one it depends on is customised.
  bool uncustomisedThroughout_ = true;
  bool canUseFastHandler_ = false;
};

// The description of type T. Values pass as const T*, null meaning absent.
template <class T>
class JsonTypeInfoOf final : public JsonTypeInfo {
 public:
  using SerializeHandlerFunc = std::function<void(Utf8JsonWriter&, const T*)>;
  using ObjectCreatorFunc = std::function<std::shared_ptr<T>()>;
  // Takes the constructor values in parameter order; absent values are empty.
  using ParameterizedCreatorFunc = std::function<std::shared_ptr<T>(std::span<const std::any>)>;
  using ElementWriterFunc =
      std::function<void(Utf8JsonWriter&, const T&, const JsonTypeInfo& elementTypeInfo)>;

  JsonTypeInfoOf(JsonTypeInfoKind kind, const JsonSerializerOptions& options)
      : JsonTypeInfo(typeid(T), kind, options) {}

  // Value kind: the converter that writes the values.
  const std::shared_ptr<JsonConverterOf<T>>& Converter() const { return converter_; }

  // The fast handler: writes a value straight from its members.
  const SerializeHandlerFunc& SerializeHandler() const { return serializeHandler_; }
  void SetSerializeHandler(SerializeHandlerFunc handler) {
    OnChange();
    serializeHandler_ = std::move(handler);
  }
  bool HasFastHandler() const override { return static_cast<bool>(serializeHandler_); }

  // Makes an empty object (none for a type made from constructor values only).
  const ObjectCreatorFunc& CreateObject() const { return createObject_; }
  const ParameterizedCreatorFunc& CreateObjectWithArgs() const { return createObjectWithArgs_; }

  // The general path over the descriptions: null for an absent value, else the converter
  // (which also decides on an empty optional), the members or the elements.
  void WriteGeneral(Utf8JsonWriter& writer, const T* value) const {
    if (value == nullptr) {
      writer.WriteNullValue();
    } else if (converter_) {
      converter_->Write(writer, *value, Options());
    } else if (Kind() == JsonTypeInfoKind::Object) {
      const std::any object(value);
      writer.WriteStartObject();
      for (const auto& property : Properties()) property->WriteMember(writer, object);
      writer.WriteEndObject();
    } else if (Kind() == JsonTypeInfoKind::Collection) {
      writer.WriteStartArray();
      writeElements_(writer, *value, *ElementTypeInfo());
      writer.WriteEndArray();
    } else {
      throw InvalidOperationError(std::string("No converter writes the type ") + typeid(T).name());
    }
  }

 private:
  friend class JsonMetadataServices;

  std::shared_ptr<JsonConverterOf<T>> converter_;
  SerializeHandlerFunc serializeHandler_;
  ObjectCreatorFunc createObject_;
  ParameterizedCreatorFunc createObjectWithArgs_;
  ElementWriterFunc writeElements_;
};

// The description of type T that the options hold; fails with InvalidCastError when it is
// not of that type.
template <class T>
std::shared_ptr<JsonTypeInfoOf<T>> GetTypeInfoOf(const JsonSerializerOptions& options) {
  auto typed = std::dynamic_pointer_cast<JsonTypeInfoOf<T>>(options.GetTypeInfo(typeid(T)));
  if (!typed) {
    throw InvalidCastError(std::string("The description is not one of the type ") +
                           typeid(T).name());
  }
  return typed;
}

}  // namespace zandrel
