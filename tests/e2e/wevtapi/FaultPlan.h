#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::wevtapi {

// Which calls of the event-log functions are to fail, and with which Windows error.
class FaultPlan {
 public:
  // Entries "Function:N:Code" separated by commas: the Nth call (from 1) of that function fails
  // with that code. The empty text plans no failure. A text that does not fit throws
  // std::invalid_argument, whose what() says what does not fit and shows the entry.
  static FaultPlan Parse(std::string_view text);

  // Counts a call of the function; gives the code it is to fail with, if any.
  std::optional<uint32_t> CountCall(std::string_view function);

 private:
  struct Fault {
    std::string function;
    uint64_t call;
    uint32_t code;
  };
  struct Counter {
    std::string function;
    uint64_t calls;
  };

  std::vector<Fault> faults_;
  std::vector<Counter> counters_;
};

}  // namespace zandrel::wevtapi
