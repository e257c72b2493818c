#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zandrel::posix {

// An account as LsaLookupSids names it.
struct Account {
  std::vector<uint8_t> sid;  // byte form
  std::u16string domain;
  std::u16string name;
  uint32_t use;  // SID_NAME_USE
};

// The account list's file in the event-log directory.
constexpr std::string_view AccountFileName = "accounts.tsv";

// The accounts the stand-in knows, found by SID.
class AccountDirectory {
 public:
  explicit AccountDirectory(std::vector<Account> accounts);

  // The first account of the SID (its byte form), or null.
  const Account* Find(const uint8_t* sid, size_t size) const;

 private:
  std::vector<Account> accounts_;
  std::unordered_map<std::string_view, size_t> bySid_;  // views of the accounts' SIDs
};

// The accounts the stand-in knows: a few well-known ones, then those of accounts.tsv in the
// event-log directory when it is there, one a line as SID<TAB>DOMAIN<TAB>NAME<TAB>USE (UTF-8; USE
// the SID_NAME_USE number 1 to 11; blank lines and lines starting with '#' ignored). The first
// account of a SID counts. None when the file cannot be read or a line does not fit.
std::optional<std::vector<Account>> LoadAccounts();

}  // namespace zandrel::posix
