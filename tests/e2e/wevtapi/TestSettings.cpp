#include "TestSettings.h"

#include <windows.h>

#include <charconv>

#include "platform/Utf.h"

namespace zandrel::wevtapi {

namespace {

std::u16string Variable(const wchar_t* name) {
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

std::optional<TestSettings> ReadTestSettings() {
  TestSettings settings;
  settings.callLogPath = Variable(L"ZANDREL_WEVTAPI_LOG");

  std::optional<FaultPlan> faults =
      FaultPlan::Parse(Utf16ToUtf8(Variable(L"ZANDREL_WEVTAPI_FAIL")));
  if (!faults) return std::nullopt;
  settings.faults = std::move(*faults);

  const std::string batch = Utf16ToUtf8(Variable(L"ZANDREL_WEVTAPI_BATCH"));
  if (!batch.empty()) {
    const auto [end, error] =
        std::from_chars(batch.data(), batch.data() + batch.size(), settings.batchLimit);
    if (error != std::errc() || end != batch.data() + batch.size() || settings.batchLimit == 0) {
      return std::nullopt;
    }
  }
  return settings;
}

std::u16string EventLogDirectory() {
  return Variable(L"ZANDREL_EVENTLOG_DIR");
}

}  // namespace zandrel::wevtapi
