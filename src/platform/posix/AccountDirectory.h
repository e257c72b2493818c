#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/EventLogDirectory.h"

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

// The longest line accounts.tsv may hold, in bytes before its line end, LF or CR LF (a
// byte-order mark aside). The longest account line is a SID text, a domain and a name of up to
// 32767 UTF-16 code units each (LSA's limit), a unit taking at most three bytes of UTF-8, with
// the use number and three tabs: just over 224 KiB. 256 KiB holds it with room to spare, and
// bounds what a file that is no account list (a sparse file of zeros, say) costs before it is
// refused.
constexpr size_t MaxAccountLineLength = 256 * 1024;

// The account list as read, with the stamp of the very file read.
struct LoadedAccounts {
  FileStamp stamp;
  std::optional<std::vector<Account>> accounts;  // none when the file is unusable
};

// The accounts the stand-in knows: a few well-known ones, then those of accounts.tsv in the
// event-log directory when it is there, one a line as SID<TAB>DOMAIN<TAB>NAME<TAB>USE (UTF-8; USE
// the SID_NAME_USE number 1 to 11; blank lines, of white space alone, and lines starting with '#'
// ignored). The first account of a SID counts. None when the file cannot be read, is not a
// regular file (links followed), or a line does not fit (a field holding a C0 control or bytes
// that are not UTF-8 among them) or is longer than MaxAccountLineLength; the file is read no
// further than that line.
LoadedAccounts LoadAccounts();

}  // namespace zandrel::posix
