#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/culture/DateTime.h"
#include "report/json/JsonDeclaration.h"
#include "report/json/Utf8JsonWriter.h"

namespace zandrel {

class JsonSerializerOptions;
class JsonTypeInfo;
template <class T>
class JsonTypeInfoOf;

template <class T>
inline constexpr bool IsStdOptional = false;
template <class T>
inline constexpr bool IsStdOptional<std::optional<T>> = true;

// Whether a value of the type can be absent: numbers and date-times always have a value;
// texts, objects and optional values may be absent.
template <class T>
inline constexpr bool JsonTypeCanBeAbsent =
    !(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, DateTime>);

// A value as the writer sees it: null for an absent one, and an empty optional is absent too.
template <class T>
bool IsAbsentJsonValue(const T* value) {
  if (value == nullptr) return true;
  if constexpr (IsStdOptional<T>) {
    return !value->has_value();
  } else {
    return false;
  }
}

// What a property description is made from. Values pass as pointers, null meaning absent;
// the object passes as std::any holding a pointer to it.
template <class P>
struct JsonPropertyInfoValues {
  bool IsProperty = true;
  bool IsPublic = true;
  bool IsVirtual = false;
  std::type_index DeclaringType = typeid(void);
  std::u16string PropertyName;
  // The name written in JSON, when the member has one of its own.
  std::optional<std::u16string> JsonPropertyName;
  std::function<const P*(const std::any& object)> Getter;
  std::function<void(const std::any& object, const P* value)> Setter;
  std::function<std::optional<JsonDeclaration>()> DeclarationHook;
};

// One member of an object description.
class JsonPropertyInfo {
 public:
  virtual ~JsonPropertyInfo() = default;
  JsonPropertyInfo(const JsonPropertyInfo&) = delete;
  JsonPropertyInfo& operator=(const JsonPropertyInfo&) = delete;

  std::type_index DeclaringType() const { return declaringType_; }
  std::type_index PropertyType() const { return propertyType_; }
  const std::u16string& Name() const { return name_; }
  const std::optional<std::u16string>& OwnJsonName() const { return ownJsonName_; }
  // The name written: its own JSON name, else the name through the options' naming policy.
  // Known once the declaring description is configured.
  const std::u16string& JsonName() const { return jsonName_; }
  bool IsProperty() const { return isProperty_; }
  bool IsPublic() const { return isPublic_; }
  bool IsVirtual() const { return isVirtual_; }
  const JsonSerializerOptions& Options() const { return options_; }

  // Nullable marks for writing and reading; they start as "the type can be absent" and take
  // effect only where the options enforce them.
  bool IsGetNullable() const { return isGetNullable_; }
  void SetIsGetNullable(bool value) { isGetNullable_ = value; }
  bool IsSetNullable() const { return isSetNullable_; }
  void SetIsSetNullable(bool value) { isSetNullable_ = value; }

  // The member's declaration, or nothing when the declaring type has no matching one.
  std::optional<JsonDeclaration> Declaration() const {
    return declarationHook_ ? declarationHook_() : std::nullopt;
  }

  // The description of the member's type, obtained from the options at configuration.
  const std::shared_ptr<JsonTypeInfo>& PropertyTypeInfo() const { return propertyTypeInfo_; }

  // Writes the member of the object (a pointer to it in std::any) by the general path.
  virtual void WriteMember(Utf8JsonWriter& writer, const std::any& object) const = 0;

  // Called by the declaring description when it is configured.
  void Configure();

 protected:
  template <class P>
  JsonPropertyInfo(const JsonPropertyInfoValues<P>& values, const JsonSerializerOptions& options)
      : declaringType_(values.DeclaringType),
        propertyType_(typeid(P)),
        name_(values.PropertyName),
        ownJsonName_(values.JsonPropertyName),
        isProperty_(values.IsProperty),
        isPublic_(values.IsPublic),
        isVirtual_(values.IsVirtual),
        isGetNullable_(JsonTypeCanBeAbsent<P>),
        isSetNullable_(JsonTypeCanBeAbsent<P>),
        declarationHook_(values.DeclarationHook),
        options_(options) {}

  // Whether an absent value of the member is left out; fails when the options enforce a
  // never-absent mark.
  bool SkipsAbsentValue() const;
  virtual void OnTypeInfoResolved() = 0;

 private:
  std::type_index declaringType_;
  std::type_index propertyType_;
  std::u16string name_;
  std::optional<std::u16string> ownJsonName_;
  std::u16string jsonName_;
  bool isProperty_;
  bool isPublic_;
  bool isVirtual_;
  bool isGetNullable_;
  bool isSetNullable_;
  std::function<std::optional<JsonDeclaration>()> declarationHook_;
  const JsonSerializerOptions& options_;
  std::shared_ptr<JsonTypeInfo> propertyTypeInfo_;
};

// A member of type P.
template <class P>
class JsonPropertyInfoOf final : public JsonPropertyInfo {
 public:
  JsonPropertyInfoOf(const JsonPropertyInfoValues<P>& values, const JsonSerializerOptions& options)
      : JsonPropertyInfo(values, options), getter_(values.Getter), setter_(values.Setter) {}

  // The member of the object; fails when the object is of another type.
  const std::function<const P*(const std::any& object)>& Getter() const { return getter_; }
  const std::function<void(const std::any& object, const P* value)>& Setter() const {
    return setter_;
  }

  void WriteMember(Utf8JsonWriter& writer, const std::any& object) const override;

 private:
  void OnTypeInfoResolved() override;

  std::function<const P*(const std::any&)> getter_;
  std::function<void(const std::any&, const P*)> setter_;
  std::shared_ptr<JsonTypeInfoOf<P>> typeInfo_;
};

// The members below are instantiated where JsonTypeInfo.h is seen as well.

template <class P>
void JsonPropertyInfoOf<P>::WriteMember(Utf8JsonWriter& writer, const std::any& object) const {
  const P* value = getter_(object);
  if (IsAbsentJsonValue(value) && SkipsAbsentValue()) return;
  writer.WritePropertyName(JsonName());
  typeInfo_->WriteGeneral(writer, value);
}

template <class P>
void JsonPropertyInfoOf<P>::OnTypeInfoResolved() {
  typeInfo_ = std::dynamic_pointer_cast<JsonTypeInfoOf<P>>(PropertyTypeInfo());
}

}  // namespace zandrel
