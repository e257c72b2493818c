/*
 * Reads the library's settings from the process environment. Text values are fetched as UTF-16 and
 * converted to UTF-8 for parsing. A fault plan or batch size that does not parse leaves its
 * default in place and adds a line to the caller's problem list. The directory of channel files is
 * read anew on each call rather than stored.
 */
#include "TestSettings.h"

#include <windows.h>

#include <charconv>
#include <limits>
#include <stdexcept>

#include "platform/runtime/Utf.h"

namespace zandrel::wevtapi {

namespace {

std::u16string Variable(const wchar_t* name) {
  // GetEnvironmentVariableW returns the characters copied, without the terminator, when the value
  // fits. Otherwise it returns the size needed including the terminator, and 0 when the variable
  // is unset, which gives an empty string. Example: a 300-character value returns 301 against 256,
  // the buffer grows to 301, and the retry returns 300, which fits.
  std::u16string value(256, u'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(name, reinterpret_cast<wchar_t*>(value.data()),
                                                 static_cast<DWORD>(value.size()));
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

}  // namespace

TestSettings ReadTestSettings(std::vector<std::string>& problems) {
  TestSettings settings;
  settings.callLogPath = Variable(L"ZANDREL_WEVTAPI_LOG");

  try {
    // The plan is replaced only when parsing succeeds, so a bad plan leaves the default with no
    // planned failures.
    settings.faults = FaultPlan::Parse(Utf16ToUtf8(Variable(L"ZANDREL_WEVTAPI_FAIL")));
  } catch (const std::invalid_argument& error) {
    problems.push_back(std::string("ZANDREL_WEVTAPI_FAIL: ") + error.what());
  }

  const std::string batch = Utf16ToUtf8(Variable(L"ZANDREL_WEVTAPI_BATCH"));
  if (!batch.empty()) {
    uint32_t limit = 0;
    const auto [end, error] = std::from_chars(batch.data(), batch.data() + batch.size(), limit);
    // The whole text must be a number from 1 up, within uint32_t. An unset variable keeps the
    // default of UINT32_MAX.
    if (error != std::errc() || end != batch.data() + batch.size() || limit == 0) {
      problems.push_back("ZANDREL_WEVTAPI_BATCH: not a number from 1 to " +
                         std::to_string(std::numeric_limits<uint32_t>::max()) + ": " + batch);
    } else {
      settings.batchLimit = limit;
    }
  }
  return settings;
}

std::u16string EventLogDirectory() {
  return Variable(L"ZANDREL_EVENTLOG_DIR");
}

}  // namespace zandrel::wevtapi
