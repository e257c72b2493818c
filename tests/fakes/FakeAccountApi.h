#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/CallSequence.h"
#include "logon_source/AccountApi.h"

namespace zandrel {

// A scripted account database for tests.
//   - ConvertStringSidToSidW parses "S-1-<authority>-<sub>..." (decimal) into a tracked
//     buffer; other texts fail with 1337.
//   - LsaOpenPolicy succeeds with a new policy handle.
//   - LsaLookupSids answers from the accounts added; an unknown SID gives 0xC0000073 (none
//     mapped) with both result buffers allocated anyway (use 8, unknown), as LSA does.
//   - Counted strings are not NUL-terminated: junk follows the counted characters.
// Every call is recorded as text, in order (see `calls`, and the shared sequence as
// "Accounts."); SIDs are written as their text,
// handles and buffers by name (sid1, policy1, domains1, names1). Leaks() lists what was not
// released, `problems` what was misused (released twice, unknown). A release that is made to
// fail still counts as the caller's release: the caller has done all it can.
class FakeAccountApi : public AccountApi {
 public:
  // The calls that can be made to fail one at a time.
  enum class Call {
    ConvertStringSidToSidW,
    LsaOpenPolicy,
    LsaLookupSids,
    LsaFreeMemory,
    LsaClose,
    LocalFree,
  };

  // One answer of LsaLookupSids, with every part under control.
  struct Answer {
    // The referenced-domain list; an entry without a value has a NULL buffer.
    std::vector<std::optional<std::u16string>> domains = {u"DOMAIN"};
    bool noDomainList = false;                     // ReferencedDomains NULL
    std::optional<std::u16string> name = u"user";  // none: NULL buffer
    bool noNames = false;                          // Names NULL
    uint32_t use = 1;
    int32_t domainIndex = 0;
    // Length in bytes written for the name instead of twice its size.
    std::optional<uint16_t> nameLength;
  };

  // --- Scripting -------------------------------------------------------------------------

  // LsaLookupSids of that SID gives status 0, the one domain and the name with that use.
  void AddAccount(const std::u16string& sidText, const std::u16string& domain,
                  const std::u16string& name, uint32_t use = 1);
  // LsaLookupSids of that SID gives exactly this (status 0 unless lookupStatus says else).
  void SetAnswer(const std::u16string& sidText, Answer answer);

  // ConvertStringSidToSidW fails with this error.
  std::optional<uint32_t> convertError;
  // ConvertStringSidToSidW gives these bytes whatever the text (e.g. a revision 2 SID).
  std::optional<std::vector<uint8_t>> convertedSid;
  NtStatus openPolicyStatus = StatusSuccess;
  // LsaLookupSids gives this status. With 0 or 0x107 it answers as usual; with any other it
  // allocates nothing.
  std::optional<NtStatus> lookupStatus;
  // What LsaNtStatusToWinError gives (default 317 for statuses not listed).
  std::map<NtStatus, uint32_t> winErrors;

  // Only the n-th call of that kind (counting from 1 since construction) fails:
  // ConvertStringSidToSidW with the Windows error `code`, the LSA calls with the status `code`
  // (LsaLookupSids then as with `lookupStatus`), LocalFree by giving the memory back with the
  // last error `code`.
  void FailNthCall(Call call, int n, uint32_t code);
  // How many calls of that kind were made.
  int CallCount(Call call) const;
  // Every call from now on is appended to the sequence as well.
  void RecordInto(CallSequence& sequence) { sequence_ = &sequence; }

  // --- Observation -----------------------------------------------------------------------

  std::vector<std::string> calls;
  std::vector<std::string> problems;
  std::vector<std::string> Leaks() const;

  // --- AccountApi ------------------------------------------------------------------------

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
  uint32_t GetLastError() override { return lastError_; }

 private:
  struct Block {
    std::string name;
    std::unique_ptr<uint64_t[]> storage;
    int releases = 0;
    enum class Kind { Sid, Lsa, Policy } kind;
  };

  void* Allocate(Block::Kind kind, const std::string& name, size_t bytes);
  Block* Find(const void* memory);
  std::string NameOf(const void* memory);
  void Release(const char* call, const void* memory, Block::Kind kind);
  void* BuildDomains(const Answer& answer);
  void* BuildNames(const Answer& answer);
  // Counts the call; the code it is scripted to fail with, if any.
  std::optional<uint32_t> Scripted(Call call);
  void Record(std::string call);

  std::map<std::u16string, Answer> answers_;
  std::map<const void*, Block> blocks_;
  std::map<Call, std::map<int, uint32_t>> failNth_;
  std::map<Call, int> callCounts_;
  int sids_ = 0, policies_ = 0, lookups_ = 0;
  uint32_t lastError_ = 0;
  CallSequence* sequence_ = nullptr;
};

}  // namespace zandrel
