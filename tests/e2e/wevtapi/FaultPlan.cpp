/*
 * Reads a test's list of calls to fail and, as calls arrive, tells whether each is one of them.
 * Parse splits the text at commas and checks each "Function:N:Code" entry, throwing on the first
 * that does not fit. CountCall keeps a counter per function name and raises it once per call. It
 * returns the code of a planned fault whose call number equals the new count.
 */
#include "FaultPlan.h"

#include <array>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace zandrel::wevtapi {

namespace {

// The function names an entry may use, in the order the refusal message lists them.
constexpr std::array<std::string_view, 5> Functions = {
    "EvtQuery", "EvtNext", "EvtCreateRenderContext", "EvtRender", "EvtClose"};

// The whole text must be the number; empty text and values out of the type's range are refused.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

[[noreturn]] void Refuse(const std::string& what, std::string_view entry) {
  throw std::invalid_argument(what + ": " + std::string(entry));
}

}  // namespace

FaultPlan FaultPlan::Parse(std::string_view text) {
  FaultPlan plan;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    // A trailing comma ends the loop without another entry. A leading or doubled comma yields an
    // empty entry, which is refused for lacking colons.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);

    const size_t first = entry.find(':');
    // Only the first two colons split the entry. In "EvtQuery:1:2:3" the code text is "2:3", which
    // is then refused.
    const size_t second = first == std::string_view::npos ? first : entry.find(':', first + 1);
    if (second == std::string_view::npos) Refuse("not Function:N:Code", entry);
    Fault fault{std::string(entry.substr(0, first)), 0, 0};
    bool known = false;
    for (std::string_view function : Functions) known = known || function == fault.function;
    if (!known) {
      std::string functions;
      for (std::string_view function : Functions) {
        functions += (functions.empty() ? "" : ", ") + std::string(function);
      }
      Refuse("the function is none of " + functions, entry);
    }
    // Call numbers count from 1, so 0 is refused.
    if (!ParseNumber(entry.substr(first + 1, second - first - 1), fault.call) || fault.call == 0) {
      Refuse("the call is not a number from 1 to " +
                 std::to_string(std::numeric_limits<uint64_t>::max()),
             entry);
    }
    if (!ParseNumber(entry.substr(second + 1), fault.code)) {
      Refuse("the error is not a number from 0 to " +
                 std::to_string(std::numeric_limits<uint32_t>::max()),
             entry);
    }
    plan.faults_.push_back(std::move(fault));
  }
  return plan;
}

std::optional<uint32_t> FaultPlan::CountCall(std::string_view function) {
  Counter* counter = nullptr;
  for (Counter& each : counters_) {
    if (each.function == function) counter = &each;
  }
  // A function's counter is created at its first call.
  if (counter == nullptr) counter = &counters_.emplace_back(Counter{std::string(function), 0});
  ++counter->calls;
  for (const Fault& fault : faults_) {
    // When two entries name the same call, the one listed first gives the code.
    if (fault.function == function && fault.call == counter->calls) return fault.code;
  }
  return std::nullopt;
}

}  // namespace zandrel::wevtapi
