/*
 * Makes one temporary directory per process on the first call to Instance and points
 * ZANDREL_EVENTLOG_DIR at it, overwriting any earlier value. Write and Remove act on names inside
 * it, and the destructor deletes it with its files when the static is destroyed.
 */
#include "EventLogFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zandrel::fuzz {

EventLogFolder& EventLogFolder::Instance() {
  static EventLogFolder folder;
  return folder;
}

EventLogFolder::EventLogFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zandrel-fuzz-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern then holds the new directory's
  // path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  setenv("ZANDREL_EVENTLOG_DIR", path_.c_str(), 1);
}

EventLogFolder::~EventLogFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void EventLogFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::string file = path_ + "/" + std::string(name);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + file);
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), out);
  // A failed close can lose buffered bytes, so it throws just as a short write does.
  if (std::fclose(out) != 0 || written != bytes.size()) {
    throw std::runtime_error("cannot write " + file);
  }
}

void EventLogFolder::Remove(std::string_view name) const {
  std::error_code ignored;
  std::filesystem::remove(path_ + "/" + std::string(name), ignored);
}

}  // namespace zandrel::fuzz
