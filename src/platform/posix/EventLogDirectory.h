#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zandrel::posix {

// The environment variable naming the directory that stands in for the machine's event logs
// and account database.
constexpr const char* EventLogDirectoryVariable = "ZANDREL_EVENTLOG_DIR";

// The directory the variable names; none when it is unset or empty.
std::optional<std::filesystem::path> EventLogDirectory();

// Reads the whole file of that name in the directory into `bytes`. Gives 0, or the errno of the
// failure (ENOENT also when there is no directory).
int ReadEventLogDirectoryFile(std::string_view fileName, std::string& bytes);

}  // namespace zandrel::posix
