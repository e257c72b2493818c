#include "report/SessionPairing.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace zandrel {

namespace {

constexpr int32_t kLogon = 7001;
constexpr int32_t kLogoff = 7002;

// Whole minutes of real time between the two instants (a change of the UTC offset in between
// does not lengthen or shorten the stay), cut toward zero and held to the 32-bit range.
int32_t MinutesBetween(const DateTime& logon, const DateTime& logoff) {
  const int64_t ticks = logoff.UtcTicks() - logon.UtcTicks();
  const double minutes = static_cast<double>(ticks) / static_cast<double>(DateTime::TicksPerMinute);
  if (minutes >= 2147483648.0) return std::numeric_limits<int32_t>::max();
  const double whole = std::trunc(minutes);
  if (whole < -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}

}  // namespace

void PairRecord(PairingState& state, const LogonRecord& record) {
  const char16_t* action;
  if (record.EventId() == kLogon) {
    action = u"Logon";
  } else if (record.EventId() == kLogoff) {
    action = u"Logoff";
  } else {
    return;
  }

  // The reader always names the user; a record without a name still gives its row but can
  // never be matched.
  std::optional<int32_t> duration;
  if (const auto& user = record.UserName()) {
    if (record.EventId() == kLogon) {
      state.OpenLogons.insert_or_assign(*user, record.Time());
    } else if (auto found = state.OpenLogons.find(*user); found != state.OpenLogons.end()) {
      duration = MinutesBetween(found->second, record.Time());
      state.OpenLogons.erase(found);
    }
  }

  state.Rows.Add(
      std::make_shared<const SessionEvent>(record.Time(), action, record.UserName(), duration));
}

}  // namespace zandrel
