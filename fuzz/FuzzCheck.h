#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zandrel::fuzz {

// A property of the code under test: when it does not hold, the run stops as a crash, so that
// libFuzzer keeps the input that broke it.
inline void Require(bool holds, std::string_view property) {
  if (holds) return;
  std::fprintf(stderr, "Property broken: %.*s\n", static_cast<int>(property.size()),
               property.data());
  std::abort();
}

}  // namespace zandrel::fuzz
