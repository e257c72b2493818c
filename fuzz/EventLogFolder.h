#pragma once

#include <string>
#include <string_view>

namespace zandrel::fuzz {

// A temporary directory that ZANDREL_EVENTLOG_DIR names for the process, where the fuzz targets
// put the files the stand-in reads (System.xml, accounts.tsv). Removed with its files at exit.
class EventLogFolder {
 public:
  // The process's folder, made at the first call.
  static EventLogFolder& Instance();

  // Replaces the file's content.
  void Write(std::string_view name, std::string_view bytes) const;
  void Remove(std::string_view name) const;

  EventLogFolder(const EventLogFolder&) = delete;
  EventLogFolder& operator=(const EventLogFolder&) = delete;

 private:
  EventLogFolder();
  ~EventLogFolder();

  std::string path_;
};

}  // namespace zandrel::fuzz
