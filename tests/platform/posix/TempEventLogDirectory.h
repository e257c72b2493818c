#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::posix_test {

// A fresh directory that ZANDREL_EVENTLOG_DIR names while the object lives; the variable's
// earlier value comes back and the directory goes away afterwards.
class TempEventLogDirectory {
 public:
  TempEventLogDirectory();
  ~TempEventLogDirectory();
  TempEventLogDirectory(const TempEventLogDirectory&) = delete;
  TempEventLogDirectory& operator=(const TempEventLogDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  void Write(std::string_view fileName, std::string_view content) const;

 private:
  std::filesystem::path path_;
  std::optional<std::string> previous_;
};

// One event as Windows exports it; `time` is the SystemTime text, `data` the EventData values.
std::string EventXml(unsigned recordId, std::string_view provider, unsigned eventId,
                     std::string_view time, const std::vector<std::string>& data = {});

// Events one after another (a raw export) and the same inside <Events> (a saved log).
std::string RawExport(const std::vector<std::string>& events);
std::string SavedLog(const std::vector<std::string>& events);

}  // namespace zandrel::posix_test
