#pragma once

#include <cstdint>

namespace zandrel {

using LsaHandle = void*;
using NtStatus = uint32_t;

// LSA_UNICODE_STRING: lengths in bytes, the buffer not necessarily terminated.
struct LsaUnicodeString {
  uint16_t Length;
  uint16_t MaximumLength;
  char16_t* Buffer;
};

struct LsaObjectAttributes {
  uint32_t Length;
  void* RootDirectory;
  LsaUnicodeString* ObjectName;
  uint32_t Attributes;
  void* SecurityDescriptor;
  void* SecurityQualityOfService;
};

struct LsaTrustInformation {
  LsaUnicodeString Name;
  void* Sid;
};

struct LsaReferencedDomainList {
  uint32_t Entries;
  LsaTrustInformation* Domains;
};

struct LsaTranslatedName {
  uint32_t Use;  // SID_NAME_USE
  LsaUnicodeString Name;
  int32_t DomainIndex;
};

constexpr uint32_t PolicyLookupNames = 0x800;
constexpr NtStatus StatusSuccess = 0;
constexpr NtStatus StatusSomeNotMapped = 0x107;
constexpr NtStatus StatusNoneMapped = 0xC0000073;
constexpr NtStatus StatusAccessDenied = 0xC0000022;
constexpr NtStatus StatusNoMemory = 0xC0000017;
constexpr NtStatus StatusInsufficientResources = 0xC000009A;
constexpr NtStatus StatusInvalidHandle = 0xC0000008;
constexpr NtStatus StatusInvalidParameter = 0xC000000D;
constexpr NtStatus StatusInvalidSid = 0xC0000078;
constexpr NtStatus StatusInternalDbCorruption = 0xC00000E4;

// The advapi32 calls of the account lookup, one to one. A SID is its byte form: revision,
// sub-authority count, the 48-bit authority big-endian, then the sub-authorities as
// little-endian 32-bit numbers.
class AccountApi {
 public:
  virtual ~AccountApi() = default;

  virtual bool ConvertStringSidToSidW(const char16_t* text, void** sid) = 0;
  virtual NtStatus LsaOpenPolicy(LsaUnicodeString* systemName, LsaObjectAttributes* attributes,
                                 uint32_t desiredAccess, LsaHandle* policy) = 0;
  virtual NtStatus LsaLookupSids(LsaHandle policy, uint32_t count, void** sids,
                                 LsaReferencedDomainList** referencedDomains,
                                 LsaTranslatedName** names) = 0;
  virtual uint32_t LsaNtStatusToWinError(NtStatus status) = 0;
  virtual NtStatus LsaFreeMemory(void* buffer) = 0;
  virtual NtStatus LsaClose(LsaHandle policy) = 0;
  virtual void* LocalFree(void* memory) = 0;
  virtual uint32_t GetLastError() = 0;
};

}  // namespace zandrel
