#pragma once

#include <string>
#include <unordered_map>

#include "logon_source/LogonRecord.h"
#include "platform/culture/DateTime.h"
#include "report/SessionEventList.h"

namespace zandrel {

// What pairing logons with logoffs keeps across records: the time of each user's latest
// unmatched logon (keyed by the exact user name, letter case counting) and the rows so far.
struct PairingState {
  std::unordered_map<std::u16string, DateTime> OpenLogons;
  SessionEventList Rows;
};

// Appends the row of one record (7001 logon, 7002 logoff; other identifiers give none) and
// updates the open logons. A logoff that finds its user's logon carries the minutes between.
void PairRecord(PairingState& state, const LogonRecord& record);

}  // namespace zandrel
