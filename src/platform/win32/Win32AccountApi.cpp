/*
 * Forwards each AccountApi call to the Windows function of the same name, converting the
 * interface's own types to the SDK's. The interface's LSA structs are separate declarations, so
 * the static_asserts pin their sizes and field offsets to the SDK structs; that lets each
 * forwarder reinterpret pointers instead of copying. Results come back unchanged apart from BOOL
 * becoming bool.
 */
#include "platform/win32/Win32AccountApi.h"

#include <windows.h>
// After windows.h:
#include <ntsecapi.h>
#include <sddl.h>

#include <cstddef>

namespace zandrel {

// Should a mirror struct drift from the SDK layout, the build stops here rather than LSA reading
// misplaced fields.
static_assert(sizeof(LsaUnicodeString) == sizeof(LSA_UNICODE_STRING));
static_assert(offsetof(LsaUnicodeString, Buffer) == offsetof(LSA_UNICODE_STRING, Buffer));
static_assert(sizeof(LsaObjectAttributes) == sizeof(LSA_OBJECT_ATTRIBUTES));
static_assert(offsetof(LsaObjectAttributes, SecurityQualityOfService) ==
              offsetof(LSA_OBJECT_ATTRIBUTES, SecurityQualityOfService));
static_assert(sizeof(LsaTrustInformation) == sizeof(LSA_TRUST_INFORMATION));
static_assert(offsetof(LsaTrustInformation, Sid) == offsetof(LSA_TRUST_INFORMATION, Sid));
static_assert(sizeof(LsaReferencedDomainList) == sizeof(LSA_REFERENCED_DOMAIN_LIST));
static_assert(offsetof(LsaReferencedDomainList, Domains) ==
              offsetof(LSA_REFERENCED_DOMAIN_LIST, Domains));
static_assert(sizeof(LsaTranslatedName) == sizeof(LSA_TRANSLATED_NAME));
static_assert(offsetof(LsaTranslatedName, Name) == offsetof(LSA_TRANSLATED_NAME, Name));
static_assert(offsetof(LsaTranslatedName, DomainIndex) ==
              offsetof(LSA_TRANSLATED_NAME, DomainIndex));

// A SID made here is released with LocalFree, which the interface also forwards.
bool Win32AccountApi::ConvertStringSidToSidW(const char16_t* text, void** sid) {
  return ::ConvertStringSidToSidW(reinterpret_cast<LPCWSTR>(text), sid) != FALSE;
}

NtStatus Win32AccountApi::LsaOpenPolicy(LsaUnicodeString* systemName,
                                        LsaObjectAttributes* attributes, uint32_t desiredAccess,
                                        LsaHandle* policy) {
  return static_cast<NtStatus>(::LsaOpenPolicy(reinterpret_cast<PLSA_UNICODE_STRING>(systemName),
                                               reinterpret_cast<PLSA_OBJECT_ATTRIBUTES>(attributes),
                                               desiredAccess, policy));
}

// On success both output arrays are allocated by LSA and are released with LsaFreeMemory.
NtStatus Win32AccountApi::LsaLookupSids(LsaHandle policy, uint32_t count, void** sids,
                                        LsaReferencedDomainList** referencedDomains,
                                        LsaTranslatedName** names) {
  return static_cast<NtStatus>(::LsaLookupSids(
      policy, count, sids, reinterpret_cast<PLSA_REFERENCED_DOMAIN_LIST*>(referencedDomains),
      reinterpret_cast<PLSA_TRANSLATED_NAME*>(names)));
}

// Turns an NTSTATUS from the Lsa calls into a Win32 error code, the kind GetLastError gives.
uint32_t Win32AccountApi::LsaNtStatusToWinError(NtStatus status) {
  return ::LsaNtStatusToWinError(static_cast<NTSTATUS>(status));
}

NtStatus Win32AccountApi::LsaFreeMemory(void* buffer) {
  return static_cast<NtStatus>(::LsaFreeMemory(buffer));
}

NtStatus Win32AccountApi::LsaClose(LsaHandle policy) {
  return static_cast<NtStatus>(::LsaClose(policy));
}

void* Win32AccountApi::LocalFree(void* memory) {
  return ::LocalFree(memory);
}

uint32_t Win32AccountApi::GetLastError() {
  return ::GetLastError();
}

}  // namespace zandrel
