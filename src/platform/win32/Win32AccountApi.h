/*
 * Declares the Windows-backed AccountApi, whose overrides take the interface's own types; the
 * casts to SDK types live in the source file.
 */
#pragma once

#include "logon_source/AccountApi.h"

namespace zandrel {

// The account-lookup calls of advapi32.dll and kernel32.dll, forwarded as they are.
class Win32AccountApi : public AccountApi {
 public:
  bool ConvertStringSidToSidW(const char16_t* text, void** sid) override;
  NtStatus LsaOpenPolicy(LsaUnicodeString* systemName, LsaObjectAttributes* attributes,
                         uint32_t desiredAccess, LsaHandle* policy) override;
  // count gives the number of SIDs in sids, and on success the names array comes back with that
  // many entries.
  NtStatus LsaLookupSids(LsaHandle policy, uint32_t count, void** sids,
                         LsaReferencedDomainList** referencedDomains,
                         LsaTranslatedName** names) override;
  uint32_t LsaNtStatusToWinError(NtStatus status) override;
  NtStatus LsaFreeMemory(void* buffer) override;
  NtStatus LsaClose(LsaHandle policy) override;
  void* LocalFree(void* memory) override;
  uint32_t GetLastError() override;
};

}  // namespace zandrel
