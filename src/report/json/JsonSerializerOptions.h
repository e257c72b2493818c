#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "report/json/JsonConverter.h"
#include "report/json/JsonEscaper.h"
#include "report/json/JsonNamingPolicy.h"
#include "report/json/JsonWriterOptions.h"

namespace zandrel {

class JsonTypeInfo;
class JsonTypeInfoResolver;

// Flags.
enum class JsonNumberHandling : unsigned {
  Strict = 0,
  AllowReadingFromString = 1,
  WriteAsString = 2,
  AllowNamedFloatingPointLiterals = 4,
};

constexpr JsonNumberHandling operator|(JsonNumberHandling a, JsonNumberHandling b) {
  return static_cast<JsonNumberHandling>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(JsonNumberHandling value, JsonNumberHandling flag) {
  return (static_cast<unsigned>(value) & static_cast<unsigned>(flag)) != 0;
}

enum class JsonIgnoreCondition { Never, WhenWritingNull };

enum class JsonReferenceHandling { None, IgnoreCycles };

// The settings of serialization, the converters that take over types, and the store of type
// descriptions obtained from the type resolver: the first description of each type is kept
// and configured before it is handed out.
//
// Once frozen (by a contract that takes them, or by the first description obtained), every
// change fails with InvalidOperationError. Settings that concern members the described types
// do not have (fields, read-only members, dictionaries, reference cycles) take part in the
// fast-path rule of the contract only.
class JsonSerializerOptions {
 public:
  JsonSerializerOptions() = default;
  // The settings, converters and resolver of the other; not frozen, no descriptions.
  JsonSerializerOptions(const JsonSerializerOptions& other);
  JsonSerializerOptions& operator=(const JsonSerializerOptions&) = delete;
  ~JsonSerializerOptions();

  // An entry may be null: it is skipped when a converter is looked for.
  const std::vector<std::shared_ptr<JsonConverter>>& Converters() const { return converters_; }
  void AddConverter(std::shared_ptr<JsonConverter> converter);

  // Null: the writer's own escaping.
  const std::shared_ptr<const JsonEscaper>& Escaper() const { return escaper_; }
  void SetEscaper(std::shared_ptr<const JsonEscaper> escaper);

  JsonNumberHandling NumberHandling() const { return numberHandling_; }
  void SetNumberHandling(JsonNumberHandling handling);

  JsonReferenceHandling ReferenceHandling() const { return referenceHandling_; }
  void SetReferenceHandling(JsonReferenceHandling handling);

  // Leaves members with an absent value out (the older switch beside the ignore condition).
  bool IgnoreNullValues() const { return ignoreNullValues_; }
  void SetIgnoreNullValues(bool value);

  JsonIgnoreCondition DefaultIgnoreCondition() const { return defaultIgnoreCondition_; }
  void SetDefaultIgnoreCondition(JsonIgnoreCondition condition);

  // Enforces the never-absent marks of member descriptions.
  bool RespectNullableAnnotations() const { return respectNullableAnnotations_; }
  void SetRespectNullableAnnotations(bool value);

  bool IgnoreReadOnlyFields() const { return ignoreReadOnlyFields_; }
  void SetIgnoreReadOnlyFields(bool value);
  bool IgnoreReadOnlyProperties() const { return ignoreReadOnlyProperties_; }
  void SetIgnoreReadOnlyProperties(bool value);
  bool IncludeFields() const { return includeFields_; }
  void SetIncludeFields(bool value);

  // Null: member names stay as they are.
  const std::shared_ptr<const JsonNamingPolicy>& PropertyNamingPolicy() const {
    return propertyNamingPolicy_;
  }
  void SetPropertyNamingPolicy(std::shared_ptr<const JsonNamingPolicy> policy);
  const std::shared_ptr<const JsonNamingPolicy>& DictionaryKeyPolicy() const {
    return dictionaryKeyPolicy_;
  }
  void SetDictionaryKeyPolicy(std::shared_ptr<const JsonNamingPolicy> policy);

  bool WriteIndented() const { return writeIndented_; }
  void SetWriteIndented(bool value);

  // The most containers open at once; 0 means the writer's default of 64.
  int MaxDepth() const { return maxDepth_; }
  void SetMaxDepth(int depth);

  // Not owned: the resolver must outlive the options' use.
  JsonTypeInfoResolver* TypeInfoResolver() const { return typeInfoResolver_; }
  void SetTypeInfoResolver(JsonTypeInfoResolver* resolver);

  bool IsReadOnly() const { return readOnly_; }
  void MakeReadOnly() { readOnly_ = true; }

  // The stored description of the type, or the resolver's, configured and stored. Freezes
  // the options. Fails with InvalidOperationError when there is no resolver, when it knows
  // no such type, or when it hands out a description of another type or for other options.
  std::shared_ptr<JsonTypeInfo> GetTypeInfo(std::type_index type) const;

  // The writer settings that follow from these options.
  JsonWriterOptions WriterOptions() const;

  // Held while descriptions are made and configured for these options.
  std::recursive_mutex& ConfigurationLock() const { return lock_; }

 private:
  void VerifyMutable() const;

  std::vector<std::shared_ptr<JsonConverter>> converters_;
  std::shared_ptr<const JsonEscaper> escaper_;
  JsonNumberHandling numberHandling_ = JsonNumberHandling::Strict;
  JsonReferenceHandling referenceHandling_ = JsonReferenceHandling::None;
  bool ignoreNullValues_ = false;
  JsonIgnoreCondition defaultIgnoreCondition_ = JsonIgnoreCondition::Never;
  bool respectNullableAnnotations_ = false;
  bool ignoreReadOnlyFields_ = false;
  bool ignoreReadOnlyProperties_ = false;
  bool includeFields_ = false;
  std::shared_ptr<const JsonNamingPolicy> propertyNamingPolicy_;
  std::shared_ptr<const JsonNamingPolicy> dictionaryKeyPolicy_;
  bool writeIndented_ = false;
  int maxDepth_ = 0;
  JsonTypeInfoResolver* typeInfoResolver_ = nullptr;

  mutable std::atomic<bool> readOnly_{false};
  mutable std::recursive_mutex lock_;
  mutable std::unordered_map<std::type_index, std::shared_ptr<JsonTypeInfo>> typeInfos_;
};

}  // namespace zandrel
