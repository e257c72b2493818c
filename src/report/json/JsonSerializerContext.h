#pragma once

#include <memory>

#include "report/json/JsonSerializerOptions.h"
#include "report/json/JsonTypeInfoResolver.h"

namespace zandrel {

// The base of a contract: a resolver of a fixed set of types, bound to the options it was
// created over, whose descriptions may carry fast handlers that assume certain settings.
class JsonSerializerContext : public JsonTypeInfoResolver {
 public:
  JsonSerializerContext(const JsonSerializerContext&) = delete;
  JsonSerializerContext& operator=(const JsonSerializerContext&) = delete;

  // The options the contract was created over; frozen, with the contract as their resolver.
  JsonSerializerOptions& Options() const { return *options_; }

  // The settings the contract's fast handlers assume; null when it has none.
  virtual const JsonSerializerOptions* GeneratedSerializerOptions() const = 0;

  // Whether the options agree with GeneratedSerializerOptions on everything the fast
  // handlers assume: no converters, no escaper of their own, numbers neither written as
  // strings nor as named floating-point literals, no reference handling, absent values not
  // left out by the separate switch, and the same ignore rule, nullable enforcement,
  // read-only and field treatment and naming policy, with no dictionary-key policy.
  // Indentation does not matter.
  bool CanUseFastHandlers(const JsonSerializerOptions& options) const;

 protected:
  // Takes the options (a default set when null), which must not be frozen yet
  // (InvalidOperationError), becomes their type resolver and freezes them.
  explicit JsonSerializerContext(std::unique_ptr<JsonSerializerOptions> options);

 private:
  std::unique_ptr<JsonSerializerOptions> options_;
};

}  // namespace zandrel
