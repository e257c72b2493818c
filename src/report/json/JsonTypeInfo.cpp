/*
 * Implements the configure-once life of a type description. Every setter passes through OnChange,
 * which refuses changes after configuration and marks the description customised once an
 * originating resolver has been set. EnsureConfigured runs Configure once under the options'
 * configuration lock. Configure builds the member list or fetches the element description, links
 * constructor parameters to properties by name, and decides whether the fast handler may write.
 * That decision depends on customisation anywhere in the dependency graph and on whether the
 * origin is a serializer context that accepts these options.
 */
#include "report/json/JsonTypeInfo.h"

#include <mutex>

#include "report/json/JsonSerializerContext.h"

namespace zandrel {

void JsonTypeInfo::OnChange() {
  if (configured_) {
    throw InvalidOperationError("A type description can no longer be changed once it is in use");
  }
  // Changes made before an origin is marked belong to the resolver's own building and do not count
  // as customisation.
  if (origin_ != nullptr) customized_ = true;
}

void JsonTypeInfo::SetOriginatingResolver(const JsonTypeInfoResolver* resolver) {
  if (configured_) {
    throw InvalidOperationError("A type description can no longer be changed once it is in use");
  }
  origin_ = resolver;
  // Re-marking the origin clears an earlier customisation flag.
  customized_ = false;
}

void JsonTypeInfo::SetNumberHandling(std::optional<JsonNumberHandling> handling) {
  OnChange();
  numberHandling_ = handling;
}

const JsonPropertyInfo* JsonTypeInfo::ParameterProperty(size_t position) const {
  // Before configuration the vector is empty, so every position yields null.
  return position < parameterProperties_.size() ? parameterProperties_[position] : nullptr;
}

void JsonTypeInfo::EnsureConfigured() {
  // The first check skips the lock once configured; the second catches a thread that configured
  // while this one waited.
  if (configured_) return;
  std::lock_guard lock(options_.ConfigurationLock());
  if (configured_) return;
  Configure();
  // Set only after Configure returns, so a thread that sees true sees a finished description.
  configured_ = true;
}

void JsonTypeInfo::Configure() {
  uncustomisedThroughout_ = !customized_;
  switch (kind_) {
    case JsonTypeInfoKind::Object:
      // The deferred list is built for the options the description was made for.
      if (propertyInit_) properties_ = propertyInit_(options_);
      for (const auto& property : properties_) {
        property->Configure();
        uncustomisedThroughout_ =
            uncustomisedThroughout_ && property->PropertyTypeInfo()->uncustomisedThroughout_;
      }
      parameterProperties_.assign(parameters_.size(), nullptr);
      for (size_t i = 0; i < parameters_.size(); ++i) {
        for (const auto& property : properties_) {
          // The loop does not stop at a match, so with duplicate names the last property wins; a
          // parameter with no match stays null.
          if (property->Name() == parameters_[i].Name) parameterProperties_[i] = property.get();
        }
      }
      break;
    case JsonTypeInfoKind::Collection:
      elementTypeInfo_ = options_.GetTypeInfo(*elementType_);
      uncustomisedThroughout_ =
          uncustomisedThroughout_ && elementTypeInfo_->uncustomisedThroughout_;
      break;
    case JsonTypeInfoKind::Value:
      break;
  }
  // Null when there is no origin or it is not a serializer context, which keeps the fast handler
  // off.
  const auto* context = dynamic_cast<const JsonSerializerContext*>(origin_);
  canUseFastHandler_ = HasFastHandler() && uncustomisedThroughout_ && context != nullptr &&
                       context->CanUseFastHandlers(options_);
}

}  // namespace zandrel
