/*
 * Resolves a member's written name and type description at configuration, and decides what happens
 * to an absent member value when writing.
 */
#include "report/json/JsonPropertyInfo.h"

#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"
#include "report/json/JsonSerializerOptions.h"
#include "report/json/JsonTypeInfo.h"

namespace zandrel {

void JsonPropertyInfo::Configure() {
  if (ownJsonName_) {
    jsonName_ = *ownJsonName_;
  } else if (const auto& policy = options_.PropertyNamingPolicy()) {
    jsonName_ = policy->ConvertName(name_);
  } else {
    jsonName_ = name_;
  }
  // Must come before OnTypeInfoResolved, which casts this description to the member's typed one.
  propertyTypeInfo_ = options_.GetTypeInfo(propertyType_);
  OnTypeInfoResolved();
}

bool JsonPropertyInfo::SkipsAbsentValue() const {
  // Either ignore switch is checked before enforcement, so an absent value that is ignored never
  // throws.
  if (options_.IgnoreNullValues() ||
      options_.DefaultIgnoreCondition() == JsonIgnoreCondition::WhenWritingNull) {
    return true;
  }
  if (!isGetNullable_ && options_.RespectNullableAnnotations()) {
    throw InvalidOperationError("The member '" + Utf16ToUtf8(name_) +
                                "' is marked as never absent but has no value");
  }
  return false;
}

}  // namespace zandrel
