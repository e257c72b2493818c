#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zandrel::posix {

// An account as LsaLookupSids names it.
struct Account {
  std::vector<uint8_t> sid;  // byte form
  std::u16string domain;
  std::u16string name;
  uint32_t use;  // SID_NAME_USE
};

// The accounts the stand-in knows: a few well-known ones, then those of accounts.tsv in the
// event-log directory when it is there, one a line as SID<TAB>DOMAIN<TAB>NAME<TAB>USE (UTF-8; USE
// the SID_NAME_USE number 1 to 11; blank lines and lines starting with '#' ignored). The first
// account of a SID counts. None when the file cannot be read or a line does not fit.
std::optional<std::vector<Account>> LoadAccounts();

}  // namespace zandrel::posix
