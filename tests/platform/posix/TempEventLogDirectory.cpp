/*
 * Sets up a temporary event-log directory for tests and builds the XML placed in it. The
 * constructor makes a unique directory, saves any earlier ZANDREL_EVENTLOG_DIR and points the
 * variable at the directory. The destructor restores or removes the variable, then deletes the
 * directory and its contents. EventXml, RawExport and SavedLog join their arguments into event XML
 * with no escaping.
 */
#include "platform/posix/TempEventLogDirectory.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace zandrel::posix_test {

namespace {
constexpr const char* Variable = "ZANDREL_EVENTLOG_DIR";
}  // namespace

TempEventLogDirectory::TempEventLogDirectory() {
  // mkdtemp fills in the trailing XXXXXX in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-eventlog-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // previous_ stays empty when the variable was unset, and the destructor then removes it rather
  // than restoring it.
  if (const char* value = getenv(Variable)) previous_ = value;
  setenv(Variable, path_.c_str(), 1);
}

TempEventLogDirectory::~TempEventLogDirectory() {
  if (previous_) {
    setenv(Variable, previous_->c_str(), 1);
  } else {
    unsetenv(Variable);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempEventLogDirectory::Write(std::string_view fileName, std::string_view content) const {
  // Binary mode keeps CR LF and every byte as given; the temporary stream truncates any existing
  // file and flushes when the statement ends.
  std::ofstream(path_ / fileName, std::ios::binary) << content;
}

std::string EventXml(unsigned recordId, std::string_view provider, unsigned eventId,
                     std::string_view time, const std::vector<std::string>& data) {
  std::string xml =
      "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
      "<Provider Name='" +
      std::string(provider) + "'/><EventID>" + std::to_string(eventId) +
      "</EventID><TimeCreated SystemTime='" + std::string(time) + "'/><EventRecordID>" +
      std::to_string(recordId) + "</EventRecordID><Channel>System</Channel></System>";
  if (!data.empty()) {
    xml += "<EventData>";
    for (const std::string& value : data) xml += "<Data>" + value + "</Data>";
    xml += "</EventData>";
  }
  return xml + "</Event>\r\n";
}

std::string RawExport(const std::vector<std::string>& events) {
  std::string xml;
  for (const std::string& event : events) xml += event;
  return xml;
}

std::string SavedLog(const std::vector<std::string>& events) {
  return "<?xml version='1.0' encoding='UTF-8'?>\r\n<Events>" + RawExport(events) + "</Events>";
}

}  // namespace zandrel::posix_test
