/*
 * Serves the SID-conversion and LSA calls over an account directory loaded from a file.
 * LsaOpenPolicy reloads the directory when the file's stamp has changed and hands out a handle to
 * a Policy that shares it. LsaLookupSids resolves SIDs against that policy's directory and returns
 * two malloc'd blocks, each recorded in lsaMemory_ until LsaFreeMemory releases it. LsaClose drops
 * a handle. One mutex guards the handle map, the memory set and the cached directory.
 */
#include "platform/posix/PosixAccountApi.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "logon_source/SecurityIdentifier.h"
#include "logon_source/SidToText.h"
#include "platform/os/WindowsError.h"
#include "platform/posix/AccountDirectory.h"
#include "platform/posix/EventLogDirectory.h"
#include "platform/posix/SidFromText.h"
#include "platform/posix/ThreadLastError.h"

namespace zandrel {

namespace {

constexpr uint32_t SidTypeDomain = 3;
constexpr uint32_t SidTypeUnknown = 8;

// Access rights that include looking up names: POLICY_LOOKUP_NAMES, GENERIC_EXECUTE, GENERIC_ALL
// and MAXIMUM_ALLOWED.
constexpr uint32_t LookupAccess = PolicyLookupNames | 0x20000000 | 0x10000000 | 0x02000000;

// Rounds up to a multiple of 8 (for example 13 to 16), so each piece cut from a block starts
// 8-byte aligned.
size_t Aligned(size_t size) {
  return (size + 7) & ~size_t{7};
}

// Room for the text plus its NUL, rounded up: 5 units need 12 bytes, which round to 16.
size_t StringBytes(const std::u16string& text) {
  return Aligned((text.size() + 1) * sizeof(char16_t));
}

// Hands out consecutive pieces of one allocation.
class Cursor {
 public:
  // Take does no bounds check. The block must be sized with the same Aligned sums as the pieces
  // later taken from it.
  explicit Cursor(void* memory) : next_(static_cast<uint8_t*>(memory)) {}

  uint8_t* Take(size_t bytes) {
    uint8_t* piece = next_;
    next_ += Aligned(bytes);
    return piece;
  }

  LsaUnicodeString String(const std::u16string& text) {
    auto* buffer = reinterpret_cast<char16_t*>(Take((text.size() + 1) * sizeof(char16_t)));
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = u'\0';
    auto length = static_cast<uint16_t>(text.size() * sizeof(char16_t));
    // The terminator is counted in the maximum only where the 16-bit count can hold it: a name
    // of the longest length LSA allows has none to spare.
    uint16_t maximum = length <= UINT16_MAX - sizeof(char16_t)
                           ? static_cast<uint16_t>(length + sizeof(char16_t))
                           : length;
    return LsaUnicodeString{length, maximum, buffer};
  }

 private:
  uint8_t* next_;
};

struct Domain {
  std::u16string name;
  std::vector<uint8_t> sid;
  bool operator==(const Domain&) const = default;
};

// The domain an account belongs to: the account's SID less its last sub-authority, or the SID
// itself for a domain.
Domain DomainOf(const posix::Account& account) {
  Domain domain{account.domain, account.sid};
  // A SID's byte 1 is its sub-authority count, and each sub-authority is the last 4 bytes.
  // Decrementing the count and dropping 4 bytes removes the final one. A SID with no
  // sub-authorities is kept whole.
  if (account.use != SidTypeDomain && domain.sid[1] > 0) {
    domain.sid[1]--;
    domain.sid.resize(domain.sid.size() - 4);
  }
  return domain;
}

}  // namespace

struct PosixAccountApi::Policy {
  uint32_t access;
  std::shared_ptr<const posix::AccountDirectory> accounts;
};

PosixAccountApi::PosixAccountApi() = default;

PosixAccountApi::~PosixAccountApi() {
  // LSA blocks the caller never freed are released here. Memory from ConvertStringSidToSidW is not
  // tracked and is left to LocalFree.
  for (void* memory : lsaMemory_) std::free(memory);
}

bool PosixAccountApi::ConvertStringSidToSidW(const char16_t* text, void** sid) {
  if (text == nullptr || sid == nullptr) {
    posix::SetThreadLastError(WindowsError::InvalidParameter);
    return false;
  }
  auto bytes = posix::ParseSidText(text);
  if (!bytes) {
    posix::SetThreadLastError(WindowsError::InvalidSid);
    return false;
  }
  // The caller releases this through LocalFree, which calls free.
  void* memory = std::malloc(bytes->size());
  if (memory == nullptr) {
    posix::SetThreadLastError(WindowsError::NotEnoughMemory);
    return false;
  }
  std::memcpy(memory, bytes->data(), bytes->size());
  *sid = memory;
  return true;
}

NtStatus PosixAccountApi::LsaOpenPolicy(LsaUnicodeString* systemName,
                                        LsaObjectAttributes* attributes, uint32_t desiredAccess,
                                        LsaHandle* policy) {
  // Only the local system is served.
  if (attributes == nullptr || policy == nullptr ||
      (systemName != nullptr && systemName->Length != 0)) {
    return StatusInvalidParameter;
  }
  std::lock_guard lock(mutex_);
  // The file is read again only when it has changed since it was read last.
  posix::FileStamp stamp = posix::StampEventLogDirectoryFile(posix::AccountFileName);
  if (!accountsStamp_ || !(*accountsStamp_ == stamp)) {
    accounts_.reset();
    posix::LoadedAccounts loaded = posix::LoadAccounts();
    if (loaded.accounts) {
      accounts_ = std::make_shared<const posix::AccountDirectory>(std::move(*loaded.accounts));
    }
    // Kept is the stamp of the file read, which may have been replaced since the one above was
    // taken: the next open compares with what was read.
    accountsStamp_ = std::move(loaded.stamp);
  }
  // If the file could not be loaded, every open fails until a changed file loads.
  if (!accounts_) return StatusInternalDbCorruption;
  // The Policy holds its own reference to the directory, so a later reload does not change what an
  // open handle sees.
  auto opened = std::make_unique<Policy>(Policy{desiredAccess, accounts_});
  *policy = opened.get();
  policies_.emplace(*policy, std::move(opened));
  return StatusSuccess;
}

NtStatus PosixAccountApi::LsaLookupSids(LsaHandle policy, uint32_t count, void** sids,
                                        LsaReferencedDomainList** referencedDomains,
                                        LsaTranslatedName** names) {
  std::lock_guard lock(mutex_);
  auto found = policies_.find(policy);
  if (found == policies_.end()) return StatusInvalidHandle;
  if (count == 0 || sids == nullptr || referencedDomains == nullptr || names == nullptr) {
    return StatusInvalidParameter;
  }
  *referencedDomains = nullptr;
  *names = nullptr;
  // The outputs were nulled just above, so this failure, and any later one, returns them null.
  if ((found->second->access & LookupAccess) == 0) return StatusAccessDenied;

  // Each SID's account (none when unknown) and the distinct domains of the known ones.
  std::vector<const posix::Account*> matches;
  std::vector<Domain> domains;
  std::vector<int32_t> domainIndexes;
  std::vector<std::u16string> unknownNames;
  for (uint32_t i = 0; i < count; ++i) {
    const auto* sid = static_cast<const uint8_t*>(sids[i]);
    size_t size = posix::SidSize(sid);
    // A malformed SID fails the whole call before anything is allocated.
    if (size == 0) return StatusInvalidSid;
    const posix::Account* match = found->second->accounts->Find(sid, size);
    matches.push_back(match);
    // An unknown SID is named by its text form. It gets domain index -1, and its use becomes
    // SidTypeUnknown below.
    unknownNames.push_back(match ? std::u16string() : SidText(SecurityIdentifier::FromBytes(sid)));
    if (!match) {
      domainIndexes.push_back(-1);
      continue;
    }
    Domain domain = DomainOf(*match);
    // A linear search keeps domains in first-seen order. SIDs from domains A, B, A get indexes 0,
    // 1, 0.
    size_t index = 0;
    while (index < domains.size() && !(domains[index] == domain)) ++index;
    if (index == domains.size()) domains.push_back(std::move(domain));
    domainIndexes.push_back(static_cast<int32_t>(index));
  }

  // Sizes are summed with the same Aligned rounding the Cursor applies, so the pieces taken below
  // fit each block.
  size_t domainBytes = Aligned(sizeof(LsaReferencedDomainList)) +
                       Aligned(domains.size() * sizeof(LsaTrustInformation));
  for (const Domain& domain : domains) {
    domainBytes += StringBytes(domain.name) + Aligned(domain.sid.size());
  }
  size_t nameBytes = Aligned(count * sizeof(LsaTranslatedName));
  for (uint32_t i = 0; i < count; ++i) {
    nameBytes += StringBytes(matches[i] ? matches[i]->name : unknownNames[i]);
  }
  void* domainMemory = std::malloc(domainBytes);
  void* nameMemory = std::malloc(nameBytes);
  if (domainMemory == nullptr || nameMemory == nullptr) {
    std::free(domainMemory);
    std::free(nameMemory);
    return StatusNoMemory;
  }

  Cursor domainCursor(domainMemory);
  auto* list = reinterpret_cast<LsaReferencedDomainList*>(
      domainCursor.Take(sizeof(LsaReferencedDomainList)));
  list->Entries = static_cast<uint32_t>(domains.size());
  // With no known accounts, the list has zero entries and a null Domains pointer.
  list->Domains = domains.empty() ? nullptr
                                  : reinterpret_cast<LsaTrustInformation*>(domainCursor.Take(
                                        domains.size() * sizeof(LsaTrustInformation)));
  for (size_t i = 0; i < domains.size(); ++i) {
    list->Domains[i].Name = domainCursor.String(domains[i].name);
    uint8_t* sid = domainCursor.Take(domains[i].sid.size());
    std::memcpy(sid, domains[i].sid.data(), domains[i].sid.size());
    list->Domains[i].Sid = sid;
  }

  Cursor nameCursor(nameMemory);
  auto* translated =
      reinterpret_cast<LsaTranslatedName*>(nameCursor.Take(count * sizeof(LsaTranslatedName)));
  size_t mapped = 0;
  for (uint32_t i = 0; i < count; ++i) {
    translated[i].Use = matches[i] ? matches[i]->use : SidTypeUnknown;
    translated[i].Name = nameCursor.String(matches[i] ? matches[i]->name : unknownNames[i]);
    translated[i].DomainIndex = domainIndexes[i];
    if (matches[i]) ++mapped;
  }

  // Both blocks are recorded so LsaFreeMemory accepts them. Each returned pointer is the start of
  // its block.
  lsaMemory_.insert(domainMemory);
  lsaMemory_.insert(nameMemory);
  *referencedDomains = list;
  *names = translated;
  // Returns Success when every SID mapped, NoneMapped when none did, and SomeNotMapped otherwise.
  // Names are filled in all three cases.
  if (mapped == count) return StatusSuccess;
  return mapped == 0 ? StatusNoneMapped : StatusSomeNotMapped;
}

uint32_t PosixAccountApi::LsaNtStatusToWinError(NtStatus status) {
  static constexpr std::pair<NtStatus, uint32_t> table[] = {
      {StatusSuccess, 0},
      {StatusSomeNotMapped, WindowsError::SomeNotMapped},
      {StatusNoneMapped, WindowsError::NoneMapped},
      {StatusAccessDenied, WindowsError::AccessDenied},
      {StatusNoMemory, WindowsError::NotEnoughMemory},
      {StatusInsufficientResources, WindowsError::NoSystemResources},
      {StatusInvalidHandle, WindowsError::InvalidHandle},
      {StatusInvalidParameter, WindowsError::InvalidParameter},
      {StatusInvalidSid, WindowsError::InvalidSid},
      {StatusInternalDbCorruption, WindowsError::InternalDbCorruption},
  };
  for (const auto& [known, error] : table) {
    if (known == status) return error;
  }
  // Any status not in the table maps to this error.
  return WindowsError::MrMidNotFound;
}

NtStatus PosixAccountApi::LsaFreeMemory(void* buffer) {
  if (buffer == nullptr) return StatusSuccess;
  std::lock_guard lock(mutex_);
  // Only blocks this object handed out are freed. A second free of the same pointer fails instead
  // of freeing twice.
  if (lsaMemory_.erase(buffer) == 0) return StatusInvalidParameter;
  std::free(buffer);
  return StatusSuccess;
}

NtStatus PosixAccountApi::LsaClose(LsaHandle policy) {
  std::lock_guard lock(mutex_);
  // Closing removes only the Policy. The directory lives on while accounts_ or another policy
  // still holds it.
  return policies_.erase(policy) == 0 ? StatusInvalidHandle : StatusSuccess;
}

void* PosixAccountApi::LocalFree(void* memory) {
  std::free(memory);
  return nullptr;
}

uint32_t PosixAccountApi::GetLastError() {
  return posix::GetThreadLastError();
}

}  // namespace zandrel
