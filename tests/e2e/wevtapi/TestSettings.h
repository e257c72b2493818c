#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FaultPlan.h"

namespace zandrel::wevtapi {

// How a test sets the library up, through environment variables read when it is loaded:
//   ZANDREL_WEVTAPI_FAIL   the calls to fail (FaultPlan::Parse)
//   ZANDREL_WEVTAPI_BATCH  at most this many events per EvtNext (a positive number)
//   ZANDREL_WEVTAPI_LOG    the file every call is appended to, with the handles still open at
//                          the process's exit
struct TestSettings {
  FaultPlan faults;
  uint32_t batchLimit = UINT32_MAX;
  std::u16string callLogPath;
};

// The settings of this process. A variable set to something that does not fit keeps its
// default and adds a line to `problems`: the variable, what it takes, and the value.
TestSettings ReadTestSettings(std::vector<std::string>& problems);

// The directory of the channel files (a Windows path), ZANDREL_EVENTLOG_DIR as for the Linux
// program, read at each query as the Linux program reads it; empty when unset.
std::u16string EventLogDirectory();

}  // namespace zandrel::wevtapi
