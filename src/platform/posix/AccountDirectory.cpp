#include "platform/posix/AccountDirectory.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include "platform/Utf.h"
#include "platform/posix/EventLogDirectory.h"
#include "platform/posix/SidText.h"

namespace zandrel::posix {

namespace {

constexpr uint32_t SidTypeWellKnownGroup = 5;
constexpr uint32_t MaxSidNameUse = 11;
// LSA's counted strings hold at most this many UTF-16 code units.
constexpr size_t MaxNameLength = 32767;

Account WellKnown(std::u16string_view sid, std::u16string domain, std::u16string name) {
  return Account{*ParseSidText(sid), std::move(domain), std::move(name), SidTypeWellKnownGroup};
}

std::optional<Account> ParseLine(std::string_view line) {
  std::string_view fields[4];
  for (size_t i = 0; i < 4; ++i) {
    size_t tab = line.find('\t');
    if ((tab == std::string_view::npos) != (i == 3)) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(i == 3 ? line.size() : tab + 1);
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

std::optional<std::vector<Account>> LoadAccounts() {
  std::vector<Account> accounts{
      WellKnown(u"S-1-5-18", u"NT AUTHORITY", u"SYSTEM"),
      WellKnown(u"S-1-5-19", u"NT AUTHORITY", u"LOCAL SERVICE"),
      WellKnown(u"S-1-5-20", u"NT AUTHORITY", u"NETWORK SERVICE"),
      WellKnown(u"S-1-1-0", u"", u"Everyone"),
  };
  std::string bytes;
  int error = ReadEventLogDirectoryFile(AccountFileName, bytes);
  if (error == ENOENT) return accounts;
  if (error != 0) return std::nullopt;

  std::string_view rest = bytes;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    auto account = ParseLine(line);
    if (!account) return std::nullopt;
    accounts.push_back(std::move(*account));
  }
  return accounts;
}

}  // namespace zandrel::posix
