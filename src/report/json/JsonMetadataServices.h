/*
 * Builds type descriptions for a contract from plain value bundles. A value description wraps a
 * converter. An object description takes creators, a member initializer that is only stored, and a
 * fast-path handler. A list description also gets a typed writer for its items. Each factory
 * returns a new description bound to the given options. The built-in converters come as shared
 * instances, and a nullable converter wraps the converter held by the inner type's description.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "report/json/JsonBuiltInConverters.h"
#include "report/json/JsonDeclaration.h"
#include "report/json/JsonParameterInfo.h"
#include "report/json/JsonPropertyInfo.h"
#include "report/json/JsonSerializerOptions.h"
#include "report/json/JsonTypeInfo.h"

namespace zandrel {

// What an object description is made from.
template <class T>
struct JsonObjectInfoValues {
  typename JsonTypeInfoOf<T>::ObjectCreatorFunc ObjectCreator;
  typename JsonTypeInfoOf<T>::ParameterizedCreatorFunc ObjectWithParameterizedConstructorCreator;
  // Called once, at configuration, with the options being configured.
  std::function<JsonTypeInfo::PropertyList(const JsonSerializerOptions&)>
      PropertyMetadataInitializer;
  // Called when the description is made.
  std::function<std::vector<JsonParameterInfo>()> ConstructorParameterMetadataInitializer;
  // Stored and asked later, unlike the parameter initializer, which CreateObjectInfo calls at
  // once.
  std::function<std::optional<JsonDeclaration>()> ConstructorDeclarationHook;
  typename JsonTypeInfoOf<T>::SerializeHandlerFunc SerializeHandler;
  std::optional<JsonNumberHandling> NumberHandling;
};

// What a collection description is made from.
template <class T>
struct JsonCollectionInfoValues {
  typename JsonTypeInfoOf<T>::ObjectCreatorFunc ObjectCreator;
  typename JsonTypeInfoOf<T>::SerializeHandlerFunc SerializeHandler;
  std::optional<JsonNumberHandling> NumberHandling;
};

// Makes descriptions for a contract, and hands out the built-in converters.
class JsonMetadataServices {
 public:
  template <class T>
  static std::shared_ptr<JsonTypeInfoOf<T>> CreateValueInfo(
      const JsonSerializerOptions& options, std::shared_ptr<JsonConverterOf<T>> converter) {
    auto info = std::make_shared<JsonTypeInfoOf<T>>(JsonTypeInfoKind::Value, options);
    info->converter_ = std::move(converter);
    return info;
  }

  template <class T>
  static std::shared_ptr<JsonTypeInfoOf<T>> CreateObjectInfo(const JsonSerializerOptions& options,
                                                             JsonObjectInfoValues<T> values) {
    auto info = std::make_shared<JsonTypeInfoOf<T>>(JsonTypeInfoKind::Object, options);
    info->createObject_ = std::move(values.ObjectCreator);
    info->createObjectWithArgs_ = std::move(values.ObjectWithParameterizedConstructorCreator);
    info->propertyInit_ = std::move(values.PropertyMetadataInitializer);
    // The member initializer is only stored, but the parameter initializer runs here, once, while
    // the description is created. When it is unset, the parameter list stays as the description
    // was constructed.
    if (values.ConstructorParameterMetadataInitializer) {
      info->parameters_ = values.ConstructorParameterMetadataInitializer();
    }
    info->constructorHook_ = std::move(values.ConstructorDeclarationHook);
    info->serializeHandler_ = std::move(values.SerializeHandler);
    info->numberHandling_ = values.NumberHandling;
    return info;
  }

  // A list of TElement: anything iterable whose items are TElement values or pointers to
  // them (null items are written as null).
  template <class TList, class TElement>
  static std::shared_ptr<JsonTypeInfoOf<TList>> CreateListInfo(
      const JsonSerializerOptions& options, JsonCollectionInfoValues<TList> values) {
    auto info = std::make_shared<JsonTypeInfoOf<TList>>(JsonTypeInfoKind::Collection, options);
    info->createObject_ = std::move(values.ObjectCreator);
    info->serializeHandler_ = std::move(values.SerializeHandler);
    info->numberHandling_ = values.NumberHandling;
    info->elementType_ = typeid(TElement);
    info->writeElements_ = [](Utf8JsonWriter& writer, const TList& list,
                              const JsonTypeInfo& elementTypeInfo) {
      // A reference dynamic_cast throws std::bad_cast when the given description is not one of
      // TElement. The caller must therefore pass the description of exactly this element type.
      const auto& element = dynamic_cast<const JsonTypeInfoOf<TElement>&>(elementTypeInfo);
      // Each item becomes a pointer, which is null for an empty item, so the element description's
      // general path decides how null is written. For example, an empty std::unique_ptr slot
      // reaches it as nullptr.
      for (const auto& item : list) element.WriteGeneral(writer, ElementPointer<TElement>(item));
    };
    return info;
  }

  template <class P>
  static std::shared_ptr<JsonPropertyInfoOf<P>> CreatePropertyInfo(
      const JsonSerializerOptions& options, const JsonPropertyInfoValues<P>& values) {
    return std::make_shared<JsonPropertyInfoOf<P>>(values, options);
  }

  // Each of the three returns the same shared instance on every call, made on first use.
  static std::shared_ptr<JsonConverterOf<DateTime>> DateTimeConverter();
  static std::shared_ptr<JsonConverterOf<int32_t>> Int32Converter();
  static std::shared_ptr<JsonConverterOf<std::u16string>> StringConverter();

  // Null when empty, else the converter of T that the options' description of T holds.
  template <class T>
  static std::shared_ptr<JsonConverterOf<std::optional<T>>> GetNullableConverter(
      const JsonSerializerOptions& options) {
    auto inner = GetTypeInfoOf<T>(options)->Converter();
    // Covers a description of T that carries no converter.
    if (!inner) {
      throw InvalidOperationError(std::string("No converter writes the type ") + typeid(T).name());
    }
    return std::make_shared<NullableJsonConverter<T>>(std::move(inner));
  }

 private:
  // An item stored by value yields its own address. Anything else is treated as pointer-like (a
  // raw or smart pointer, or a std::optional): it is tested for emptiness and dereferenced, so an
  // empty item becomes nullptr.
  template <class TElement, class Item>
  static const TElement* ElementPointer(const Item& item) {
    if constexpr (std::is_same_v<Item, TElement>) {
      return &item;
    } else {
      return item ? &*item : nullptr;
    }
  }
};

}  // namespace zandrel
