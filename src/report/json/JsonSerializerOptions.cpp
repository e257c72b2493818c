/*
 * Holds the serialization settings, each setter first checking that the options are still mutable,
 * and a per-type store of descriptions filled through the resolver under a recursive lock. The
 * first GetTypeInfo miss freezes the options. A description is stored before it is configured, so
 * member types that lead back to it during configuration get the stored one. A failed
 * configuration removes that entry again. The writer settings are derived from the same fields.
 */
#include "report/json/JsonSerializerOptions.h"

#include <string>
#include <utility>

#include "platform/runtime/Failures.h"
#include "report/json/JsonTypeInfo.h"
#include "report/json/JsonTypeInfoResolver.h"

namespace zandrel {

// Copies the settings, the converters, the escaper, the policies and the resolver pointer, sharing
// the same converter, escaper and policy objects. The freeze flag, the lock and the description
// store start fresh, so the copy is mutable and empty.
JsonSerializerOptions::JsonSerializerOptions(const JsonSerializerOptions& other)
    : converters_(other.converters_),
      escaper_(other.escaper_),
      numberHandling_(other.numberHandling_),
      referenceHandling_(other.referenceHandling_),
      ignoreNullValues_(other.ignoreNullValues_),
      defaultIgnoreCondition_(other.defaultIgnoreCondition_),
      respectNullableAnnotations_(other.respectNullableAnnotations_),
      ignoreReadOnlyFields_(other.ignoreReadOnlyFields_),
      ignoreReadOnlyProperties_(other.ignoreReadOnlyProperties_),
      includeFields_(other.includeFields_),
      propertyNamingPolicy_(other.propertyNamingPolicy_),
      dictionaryKeyPolicy_(other.dictionaryKeyPolicy_),
      writeIndented_(other.writeIndented_),
      maxDepth_(other.maxDepth_),
      typeInfoResolver_(other.typeInfoResolver_) {}

JsonSerializerOptions::~JsonSerializerOptions() = default;

void JsonSerializerOptions::VerifyMutable() const {
  if (readOnly_) {
    throw InvalidOperationError(
        "This JsonSerializerOptions instance is read-only or has already been used in "
        "serialization or deserialization.");
  }
}

void JsonSerializerOptions::AddConverter(std::shared_ptr<JsonConverter> converter) {
  // Every setter checks before writing, so a rejected change leaves the old value in place.
  VerifyMutable();
  converters_.push_back(std::move(converter));
}

void JsonSerializerOptions::SetEscaper(std::shared_ptr<const JsonEscaper> escaper) {
  VerifyMutable();
  escaper_ = std::move(escaper);
}

void JsonSerializerOptions::SetNumberHandling(JsonNumberHandling handling) {
  VerifyMutable();
  numberHandling_ = handling;
}

void JsonSerializerOptions::SetReferenceHandling(JsonReferenceHandling handling) {
  VerifyMutable();
  referenceHandling_ = handling;
}

void JsonSerializerOptions::SetIgnoreNullValues(bool value) {
  VerifyMutable();
  ignoreNullValues_ = value;
}

void JsonSerializerOptions::SetDefaultIgnoreCondition(JsonIgnoreCondition condition) {
  VerifyMutable();
  defaultIgnoreCondition_ = condition;
}

void JsonSerializerOptions::SetRespectNullableAnnotations(bool value) {
  VerifyMutable();
  respectNullableAnnotations_ = value;
}

void JsonSerializerOptions::SetIgnoreReadOnlyFields(bool value) {
  VerifyMutable();
  ignoreReadOnlyFields_ = value;
}

void JsonSerializerOptions::SetIgnoreReadOnlyProperties(bool value) {
  VerifyMutable();
  ignoreReadOnlyProperties_ = value;
}

void JsonSerializerOptions::SetIncludeFields(bool value) {
  VerifyMutable();
  includeFields_ = value;
}

void JsonSerializerOptions::SetPropertyNamingPolicy(
    std::shared_ptr<const JsonNamingPolicy> policy) {
  VerifyMutable();
  propertyNamingPolicy_ = std::move(policy);
}

void JsonSerializerOptions::SetDictionaryKeyPolicy(std::shared_ptr<const JsonNamingPolicy> policy) {
  VerifyMutable();
  dictionaryKeyPolicy_ = std::move(policy);
}

void JsonSerializerOptions::SetWriteIndented(bool value) {
  VerifyMutable();
  writeIndented_ = value;
}

void JsonSerializerOptions::SetMaxDepth(int depth) {
  VerifyMutable();
  // This runs after the mutability check; 0 is allowed and means the writer's default.
  if (depth < 0) throw OutOfRangeError("The maximum depth must not be negative");
  maxDepth_ = depth;
}

void JsonSerializerOptions::SetTypeInfoResolver(JsonTypeInfoResolver* resolver) {
  VerifyMutable();
  typeInfoResolver_ = resolver;
}

std::shared_ptr<JsonTypeInfo> JsonSerializerOptions::GetTypeInfo(std::type_index type) const {
  // Recursive because configuring a description asks these options for its members' descriptions
  // on the same thread, which re-enters this method.
  std::lock_guard lock(lock_);
  if (const auto found = typeInfos_.find(type); found != typeInfos_.end()) return found->second;
  if (typeInfoResolver_ == nullptr) {
    throw InvalidOperationError("The serialization options have no type resolver");
  }
  // Freezes only once a resolver exists, and before the resolver runs, so the options stay frozen
  // even when resolution then fails.
  readOnly_ = true;
  auto typeInfo = typeInfoResolver_->GetTypeInfo(type, *this);
  if (!typeInfo) {
    throw InvalidOperationError(std::string("No type description is known for the type ") +
                                type.name());
  }
  if (typeInfo->Type() != type) {
    throw InvalidOperationError(std::string("The resolver gave a description of the type ") +
                                typeInfo->Type().name() + " for the type " + type.name());
  }
  // Compared by address: the description must be bound to this very object, not to an equal copy.
  if (&typeInfo->Options() != this) {
    throw InvalidOperationError(std::string("The resolver gave a description of the type ") +
                                type.name() + " built for other serialization options");
  }
  // Stored before it is configured, so that a type that reaches itself finds it.
  typeInfos_.emplace(type, typeInfo);
  try {
    typeInfo->EnsureConfigured();
  } catch (...) {
    // Only this type's entry is dropped, so a later call resolves it again.
    typeInfos_.erase(type);
    throw;
  }
  return typeInfo;
}

JsonWriterOptions JsonSerializerOptions::WriterOptions() const {
  JsonWriterOptions options;
  // The writer gets a non-owning pointer, valid while these options hold the escaper; a null
  // escaper keeps the writer's own escaping.
  if (escaper_) options.Escaper = escaper_.get();
  options.Indented = writeIndented_;
  // 0 leaves the writer's own default depth in place.
  if (maxDepth_ > 0) options.MaxDepth = maxDepth_;
  return options;
}

}  // namespace zandrel
