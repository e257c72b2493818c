/*
 * Binds a contract to its options and decides whether given options let the contract's fast
 * handlers run.
 */
#include "report/json/JsonSerializerContext.h"

#include <utility>

namespace zandrel {

JsonSerializerContext::JsonSerializerContext(std::unique_ptr<JsonSerializerOptions> options)
    : options_(options ? std::move(options) : std::make_unique<JsonSerializerOptions>()) {
  // The resolver must be set before freezing, because SetTypeInfoResolver fails on read-only
  // options.
  options_->SetTypeInfoResolver(this);
  options_->MakeReadOnly();
}

bool JsonSerializerContext::CanUseFastHandlers(const JsonSerializerOptions& options) const {
  const JsonSerializerOptions* reference = GeneratedSerializerOptions();
  // Without reference settings, no options qualify for the fast handlers.
  if (reference == nullptr) return false;
  // Naming policies are compared by pointer, so only the very same policy instance matches.
  // WriteAsString or named literals block the fast path, while AllowReadingFromString alone does
  // not. Indentation and maximum depth are never compared.
  return options.Converters().empty() && options.Escaper() == nullptr &&
         !HasFlag(options.NumberHandling(),
                  JsonNumberHandling::WriteAsString |
                      JsonNumberHandling::AllowNamedFloatingPointLiterals) &&
         options.ReferenceHandling() == JsonReferenceHandling::None &&
         !options.IgnoreNullValues() &&
         options.DefaultIgnoreCondition() == reference->DefaultIgnoreCondition() &&
         options.RespectNullableAnnotations() == reference->RespectNullableAnnotations() &&
         options.IgnoreReadOnlyFields() == reference->IgnoreReadOnlyFields() &&
         options.IgnoreReadOnlyProperties() == reference->IgnoreReadOnlyProperties() &&
         options.IncludeFields() == reference->IncludeFields() &&
         options.PropertyNamingPolicy() == reference->PropertyNamingPolicy() &&
         options.DictionaryKeyPolicy() == nullptr;
}

}  // namespace zandrel
