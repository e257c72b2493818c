#include "platform/posix/AccountDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/posix/EventLogDirectory.h"
#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {

namespace {

constexpr uint32_t SidTypeWellKnownGroup = 5;
constexpr uint32_t MaxSidNameUse = 11;
// LSA's counted strings hold at most this many UTF-16 code units.
constexpr size_t MaxNameLength = 32767;

Account WellKnown(std::u16string_view sid, std::u16string domain, std::u16string name) {
  return Account{*ParseSidText(sid), std::move(domain), std::move(name), SidTypeWellKnownGroup};
}

// Whether a line holds nothing but white space: it is blank.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Whether a field is text a Windows name can hold: UTF-8 without C0 controls.
bool IsNameText(std::string_view field) {
  for (char c : field) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return IsUtf8(field);
}

std::optional<Account> ParseLine(std::string_view line) {
  std::string_view fields[4];
  for (size_t i = 0; i < 4; ++i) {
    size_t tab = line.find('\t');
    if ((tab == std::string_view::npos) != (i == 3)) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(i == 3 ? line.size() : tab + 1);
    if (!IsNameText(fields[i])) return std::nullopt;
  }
  auto sid = ParseSidText(Utf8ToUtf16(fields[0]));
  uint32_t use = 0;
  auto [end, error] = std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), use);
  Account account{{}, Utf8ToUtf16(fields[1]), Utf8ToUtf16(fields[2]), use};
  if (!sid || error != std::errc() || end != fields[3].data() + fields[3].size() || use < 1 ||
      use > MaxSidNameUse || account.domain.size() > MaxNameLength ||
      account.name.size() > MaxNameLength) {
    return std::nullopt;
  }
  account.sid = std::move(*sid);
  return account;
}

std::string_view SidView(const uint8_t* sid, size_t size) {
  return {reinterpret_cast<const char*>(sid), size};
}

std::vector<Account> WellKnownAccounts() {
  return {
      WellKnown(u"S-1-5-18", u"NT AUTHORITY", u"SYSTEM"),
      WellKnown(u"S-1-5-19", u"NT AUTHORITY", u"LOCAL SERVICE"),
      WellKnown(u"S-1-5-20", u"NT AUTHORITY", u"NETWORK SERVICE"),
      WellKnown(u"S-1-1-0", u"", u"Everyone"),
  };
}

// Adds the accounts of the file's lines, read a buffer at a time; false at the first line that
// does not fit or is too long, or when the file cannot be read.
bool ReadAccountLines(int fd, std::vector<Account>& accounts) {
  // A line of the longest length and its line end, CR LF, fit: a line that fills it without a
  // line feed is too long.
  std::vector<char> buffer(MaxAccountLineLength + 2);
  size_t begin = 0;  // the unread part of the buffer
  size_t end = 0;
  bool atEnd = false;
  bool first = true;
  for (;;) {
    std::string_view pending(buffer.data() + begin, end - begin);
    size_t feed = pending.find('\n');
    if (feed == std::string_view::npos && !atEnd) {
      if (pending.size() == buffer.size()) return false;
      std::memmove(buffer.data(), pending.data(), pending.size());
      begin = 0;
      end = pending.size();
      ssize_t got = ReadFully(fd, buffer.data() + end, buffer.size() - end);
      if (got < 0) return false;
      end += static_cast<size_t>(got);
      atEnd = end < buffer.size();  // ReadFully stops short only at the end of the file
      if (first && std::string_view(buffer.data(), end).starts_with("\xEF\xBB\xBF")) begin = 3;
      first = false;
      continue;
    }
    if (pending.empty()) return true;
    std::string_view line = pending.substr(0, feed);
    begin += feed == std::string_view::npos ? pending.size() : feed + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > MaxAccountLineLength) return false;
    if (IsBlank(line) || line.front() == '#') continue;
    auto account = ParseLine(line);
    if (!account) return false;
    accounts.push_back(std::move(*account));
  }
}

}  // namespace

AccountDirectory::AccountDirectory(std::vector<Account> accounts) : accounts_(std::move(accounts)) {
  bySid_.reserve(accounts_.size());
  for (size_t i = 0; i < accounts_.size(); ++i) {
    bySid_.emplace(SidView(accounts_[i].sid.data(), accounts_[i].sid.size()), i);
  }
}

const Account* AccountDirectory::Find(const uint8_t* sid, size_t size) const {
  auto found = bySid_.find(SidView(sid, size));
  return found == bySid_.end() ? nullptr : &accounts_[found->second];
}

LoadedAccounts LoadAccounts() {
  LoadedAccounts loaded;
  FileDescriptor file;
  int error = OpenAndStampEventLogDirectoryFile(AccountFileName, file, loaded.stamp);
  if (error == ENOENT) {
    loaded.accounts = WellKnownAccounts();
    return loaded;
  }
  // A directory, a FIFO or a device is no account list, and the last two may never end.
  if (error != 0 || !S_ISREG(loaded.stamp.type)) return loaded;
  std::vector<Account> accounts = WellKnownAccounts();
  if (ReadAccountLines(file.Get(), accounts)) loaded.accounts = std::move(accounts);
  return loaded;
}

}  // namespace zandrel::posix
