#pragma once

#include <memory>
#include <typeindex>

namespace zandrel {

class JsonSerializerOptions;
class JsonTypeInfo;

// Where serialization options turn for the description of a type they do not hold yet.
class JsonTypeInfoResolver {
 public:
  virtual ~JsonTypeInfoResolver() = default;
  // The description of the type built for the options, or nullptr for a type it does not
  // know.
  virtual std::shared_ptr<JsonTypeInfo> GetTypeInfo(std::type_index type,
                                                    const JsonSerializerOptions& options) = 0;
};

}  // namespace zandrel
