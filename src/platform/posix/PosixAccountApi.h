#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "logon_source/AccountApi.h"
#include "platform/posix/AccountDirectory.h"
#include "platform/posix/EventLogDirectory.h"

namespace zandrel {

// The account calls over a small account database: a few well-known SIDs and accounts.tsv in the
// directory that ZANDREL_EVENTLOG_DIR names, read when a policy is opened: again only when the
// file has changed, since a run opens a policy for every event. Policy handles and LSA
// memory are tracked, so a wrong handle or buffer fails the call instead of corrupting memory.
class PosixAccountApi : public AccountApi {
 public:
  PosixAccountApi();
  ~PosixAccountApi() override;

  bool ConvertStringSidToSidW(const char16_t* text, void** sid) override;
  NtStatus LsaOpenPolicy(LsaUnicodeString* systemName, LsaObjectAttributes* attributes,
                         uint32_t desiredAccess, LsaHandle* policy) override;
  NtStatus LsaLookupSids(LsaHandle policy, uint32_t count, void** sids,
                         LsaReferencedDomainList** referencedDomains,
                         LsaTranslatedName** names) override;
  uint32_t LsaNtStatusToWinError(NtStatus status) override;
  NtStatus LsaFreeMemory(void* buffer) override;
  NtStatus LsaClose(LsaHandle policy) override;
  void* LocalFree(void* memory) override;
  uint32_t GetLastError() override;

 private:
  struct Policy;

  std::mutex mutex_;
  std::unordered_map<LsaHandle, std::unique_ptr<Policy>> policies_;
  std::unordered_set<void*> lsaMemory_;
  std::optional<posix::FileStamp> accountsStamp_;            // of the file as it was read last
  std::shared_ptr<const posix::AccountDirectory> accounts_;  // null when the file did not fit
};

}  // namespace zandrel
