/*
 * Turns the text of a security identifier into an account name through LSA. ConvertSid parses and
 * validates the text and frees the converted memory. ResolveAccountName then opens a lookup
 * policy, looks up that single identifier, and checks the use, buffers, domain index and lengths
 * before it joins the domain and the name. LsaResources holds what LSA handed out, so every throw
 * after the open still releases it.
 */
#include "logon_source/ResolveAccountName.h"

#include <optional>
#include <utility>
#include <vector>

#include "logon_source/AccountLookupFailure.h"
#include "logon_source/SecurityIdentifier.h"
#include "platform/os/WindowsError.h"

namespace zandrel {

namespace {

// The limits are counted in UTF-16 characters and are applied only after the lookup has succeeded.
constexpr size_t kMaxAccountName = 256;
constexpr size_t kMaxDomainName = 255;

// The name uses that name an account: user, group, alias, well-known group, computer.
bool IsAccountUse(uint32_t use) {
  return use == 1 || use == 2 || use == 4 || use == 5 || use == 9;
}

// Access denied and the two memory statuses get fixed Windows errors; every other status is mapped
// by LsaNtStatusToWinError.
[[noreturn]] void FailWithStatus(AccountApi& api, const char* call, NtStatus status) {
  switch (status) {
    case StatusAccessDenied:
      throw AccountLookupFailure(std::string(call) + " was denied", WindowsError::AccessDenied);
    case StatusNoMemory:
    case StatusInsufficientResources:
      throw AccountLookupFailure(std::string(call) + " ran out of memory",
                                 WindowsError::NotEnoughMemory);
    default:
      throw AccountLookupFailure(std::string(call) + " failed", api.LsaNtStatusToWinError(status));
  }
}

// What the lookup obtained from LSA, released at the end in this order: the policy, the
// referenced domains, the names.
struct LsaResources {
  AccountApi& api;
  LsaHandle policy = nullptr;
  LsaReferencedDomainList* domains = nullptr;
  LsaTranslatedName* names = nullptr;

  // Each member is released only when it was set, so a failure before LsaLookupSids frees just the
  // policy.
  ~LsaResources() {
    if (policy != nullptr) api.LsaClose(policy);
    if (domains != nullptr) api.LsaFreeMemory(domains);
    if (names != nullptr) api.LsaFreeMemory(names);
  }
};

// A counted string, read by its length in bytes, not up to a terminator.
std::u16string Counted(const LsaUnicodeString& text) {
  if (text.Buffer == nullptr) {
    throw AccountLookupFailure("LsaLookupSids gave a name without a buffer",
                               WindowsError::NoneMapped);
  }
  // Length is in bytes, and halving it gives UTF-16 units: a Length of 10 yields 5 characters.
  return std::u16string(text.Buffer, text.Length / 2);
}

SecurityIdentifier ConvertSid(AccountApi& api, std::u16string_view sidText) {
  // The copy gives the call a terminated string, which a string_view does not guarantee.
  const std::u16string text(sidText);
  void* converted = nullptr;
  if (!api.ConvertStringSidToSidW(text.c_str(), &converted)) {
    throw AccountLookupFailure("ConvertStringSidToSidW failed", api.GetLastError());
  }
  if (converted == nullptr) {
    throw AccountLookupFailure("ConvertStringSidToSidW gave no identifier",
                               WindowsError::InvalidSid);
  }
  // This guard frees the converted memory with LocalFree on return or throw, after FromBytes has
  // copied the bytes out.
  struct Freed {
    AccountApi& api;
    void* memory;
    ~Freed() { api.LocalFree(memory); }
  } freed{api, converted};
  const auto* bytes = static_cast<const uint8_t*>(converted);
  // Only the first two bytes are checked here, before FromBytes reads the full length they imply.
  if (!SecurityIdentifier::IsAcceptable(bytes)) {
    throw AccountLookupFailure("ConvertStringSidToSidW gave an unsupported identifier",
                               WindowsError::InvalidSid);
  }
  return SecurityIdentifier::FromBytes(bytes);
}

}  // namespace

std::u16string ResolveAccountName(AccountApi& api, std::u16string_view sidText) {
  const SecurityIdentifier sid = ConvertSid(api, sidText);
  std::vector<uint8_t> sidBytes = sid.Bytes();

  LsaResources lsa{api};
  // An empty name with no buffer asks LsaOpenPolicy for the policy of the local system.
  LsaUnicodeString localSystem{0, 0, nullptr};
  LsaObjectAttributes attributes{};
  NtStatus status = api.LsaOpenPolicy(&localSystem, &attributes, PolicyLookupNames, &lsa.policy);
  if (status != StatusSuccess) FailWithStatus(api, "LsaOpenPolicy", status);

  // sidBytes stays alive until the function returns, so the pointer handed to LsaLookupSids stays
  // valid.
  void* sids[1] = {sidBytes.data()};
  status = api.LsaLookupSids(lsa.policy, 1, sids, &lsa.domains, &lsa.names);
  // With only one identifier in the lookup, "some not mapped" and "none mapped" both mean that
  // this identifier is unmapped.
  if (status == StatusSomeNotMapped || status == StatusNoneMapped) {
    throw AccountLookupFailure("The identifier is not mapped to an account",
                               WindowsError::NoneMapped);
  }
  if (status != StatusSuccess) FailWithStatus(api, "LsaLookupSids", status);
  if (lsa.names == nullptr || !IsAccountUse(lsa.names[0].Use)) {
    throw AccountLookupFailure("The identifier names no account", WindowsError::NoneMapped);
  }

  std::vector<std::u16string> domainNames;
  if (lsa.domains != nullptr) {
    // All domain names are collected first, so that the account's DomainIndex can be checked
    // against their count.
    for (uint32_t i = 0; i < lsa.domains->Entries; ++i) {
      domainNames.push_back(Counted(lsa.domains->Domains[i].Name));
    }
  }
  std::u16string account = Counted(lsa.names[0].Name);
  const int32_t index = lsa.names[0].DomainIndex;
  // A negative index, or one at or past the end of the list, has no domain name to pair with the
  // account.
  if (index < 0 || static_cast<size_t>(index) >= domainNames.size()) {
    throw AccountLookupFailure("The account's domain index is out of range",
                               WindowsError::NoneMapped);
  }
  const std::u16string& domain = domainNames[index];
  if (account.empty() || account.size() > kMaxAccountName || domain.size() > kMaxDomainName) {
    throw AccountLookupFailure("The account name is empty or too long", WindowsError::NoneMapped);
  }
  return domain.empty() ? account : domain + u"\\" + account;
}

}  // namespace zandrel
