/*
 * Stands in for the account-lookup calls (SID conversion, opening an LSA policy, looking up SIDs)
 * and for the calls that release what they return. Every call is recorded as text in `calls` and,
 * when a CallSequence is set, there as well. Answers are scripted per SID text, and failures are
 * scripted per call number through FailNthCall or through fixed status fields. Every block handed
 * out is kept by address along with its kind; releases are checked against both, wrong or repeated
 * releases land in `problems`, and Leaks lists blocks never released. LsaLookupSids builds its
 * domain list and translated name each in one block, with counted strings.
 */
#include "fakes/FakeAccountApi.h"

#include <cstring>
#include <iomanip>
#include <sstream>

#include "fakes/FakeSid.h"
#include "platform/os/WindowsError.h"
#include "platform/runtime/Utf.h"

namespace zandrel {

namespace {

constexpr uint32_t kSidTypeUnknown = 8;

std::string Hex(uint32_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

// Lays a counted string's characters, then junk instead of a terminator, at `at`.
char16_t* PutCounted(uint8_t*& at, const std::u16string& text) {
  auto* start = reinterpret_cast<char16_t*>(at);
  // Junk follows the text so that a caller reading past Length, instead of stopping there, sees
  // junk rather than a clean end.
  const std::u16string withJunk = text + u"#junk#";
  std::memcpy(at, withJunk.data(), withJunk.size() * 2);
  // Advances by the bytes written, rounded up to 8. For example, "ab" plus six junk characters is
  // 8 characters, or 16 bytes, and "abc" is 9 characters, 18 bytes, rounded up to 24.
  at += (withJunk.size() * 2 + 7) & ~size_t{7};
  return start;
}

size_t CountedSize(const std::optional<std::u16string>& text) {
  // Gives the same rounded size that PutCounted advances by, or 0 when there is no text, so the
  // block sizes in BuildDomains and BuildNames match what is written into them.
  return text ? ((text->size() + 6) * 2 + 7) & ~size_t{7} : 0;
}

}  // namespace

// --- Scripting -----------------------------------------------------------------------------

void FakeAccountApi::AddAccount(const std::u16string& sidText, const std::u16string& domain,
                                const std::u16string& name, uint32_t use) {
  // Gives one domain and keeps Answer's other defaults. Any earlier answer for the same SID text
  // is replaced.
  Answer answer;
  answer.domains = {domain};
  answer.name = name;
  answer.use = use;
  answers_[sidText] = answer;
}

void FakeAccountApi::SetAnswer(const std::u16string& sidText, Answer answer) {
  answers_[sidText] = std::move(answer);
}

// `n` counts from 1, because Scripted increments the count before it looks the number up.
void FakeAccountApi::FailNthCall(Call call, int n, uint32_t code) {
  failNth_[call][n] = code;
}

int FakeAccountApi::CallCount(Call call) const {
  const auto found = callCounts_.find(call);
  return found == callCounts_.end() ? 0 : found->second;
}

std::optional<uint32_t> FakeAccountApi::Scripted(Call call) {
  // Counts every call, failing or not, and returns the code scripted for this call's number. For
  // example, FailNthCall(Call::LsaClose, 2, code) lets the first LsaClose succeed and makes the
  // second return `code`.
  const int n = ++callCounts_[call];
  const auto& nth = failNth_[call];
  const auto found = nth.find(n);
  if (found == nth.end()) return std::nullopt;
  return found->second;
}

// Entries go to the shared sequence under "Accounts" as well as to `calls`, so the order across
// fakes can be checked.
void FakeAccountApi::Record(std::string call) {
  if (sequence_ != nullptr) sequence_->Add("Accounts", call);
  calls.push_back(std::move(call));
}

// --- Tracking ------------------------------------------------------------------------------

void* FakeAccountApi::Allocate(Block::Kind kind, const std::string& name, size_t bytes) {
  // Rounds up to whole 8-byte words plus one more, which keeps the memory 8-byte aligned and gives
  // even 0 bytes a unique address; 16 bytes, for example, gets 3 words. The block keeps the
  // storage until the fake itself is destroyed, and Release only counts.
  auto storage = std::make_unique<uint64_t[]>(bytes / 8 + 1);
  void* memory = storage.get();
  blocks_.emplace(memory, Block{name, std::move(storage), 0, kind});
  return memory;
}

FakeAccountApi::Block* FakeAccountApi::Find(const void* memory) {
  auto it = blocks_.find(memory);
  return it == blocks_.end() ? nullptr : &it->second;
}

std::string FakeAccountApi::NameOf(const void* memory) {
  if (memory == nullptr) return "NULL";
  Block* block = Find(memory);
  return block == nullptr ? "unknown" : block->name;
}

// The call is recorded before any check, so bad releases still show up in order. A null, unknown
// or wrong-kind pointer is reported and not counted, and a second valid release is reported as a
// double release.
void FakeAccountApi::Release(const char* call, const void* memory, Block::Kind kind) {
  Record(std::string(call) + "(" + NameOf(memory) + ")");
  Block* block = Find(memory);
  if (block == nullptr || block->kind != kind) {
    problems.push_back(std::string(call) + " of " + NameOf(memory));
    return;
  }
  if (++block->releases > 1) problems.push_back(block->name + " released twice");
}

// Any block handed out and never released counts as a leak, whatever its kind.
std::vector<std::string> FakeAccountApi::Leaks() const {
  std::vector<std::string> leaks;
  for (const auto& [key, block] : blocks_) {
    if (block.releases == 0) leaks.push_back(block.name + " not released");
  }
  return leaks;
}

// The layout follows LsaReferencedDomainList: the header, then the entry array, then the strings,
// with the size worked out the same way beforehand. Length is in bytes without a terminator and
// MaximumLength is 2 bytes more. A missing domain gets a null buffer of length 0, and no domain
// SID is filled in.
void* FakeAccountApi::BuildDomains(const Answer& answer) {
  size_t bytes =
      sizeof(LsaReferencedDomainList) + answer.domains.size() * sizeof(LsaTrustInformation);
  for (const auto& domain : answer.domains) bytes += CountedSize(domain);
  void* memory = Allocate(Block::Kind::Lsa, "domains" + std::to_string(lookups_), bytes);
  auto* list = static_cast<LsaReferencedDomainList*>(memory);
  auto* entries = reinterpret_cast<LsaTrustInformation*>(list + 1);
  auto* at = reinterpret_cast<uint8_t*>(entries + answer.domains.size());
  list->Entries = static_cast<uint32_t>(answer.domains.size());
  list->Domains = entries;
  for (size_t i = 0; i < answer.domains.size(); ++i) {
    const auto& domain = answer.domains[i];
    const uint16_t length = domain ? static_cast<uint16_t>(domain->size() * 2) : 0;
    entries[i].Name = LsaUnicodeString{length, static_cast<uint16_t>(length + 2),
                                       domain ? PutCounted(at, *domain) : nullptr};
    entries[i].Sid = nullptr;
  }
  return memory;
}

// nameLength, when set, overrides the Length worked out from the text, so a test can report a
// length that differs from the characters stored.
void* FakeAccountApi::BuildNames(const Answer& answer) {
  const size_t bytes = sizeof(LsaTranslatedName) + CountedSize(answer.name);
  void* memory = Allocate(Block::Kind::Lsa, "names" + std::to_string(lookups_), bytes);
  auto* name = static_cast<LsaTranslatedName*>(memory);
  auto* at = reinterpret_cast<uint8_t*>(name + 1);
  const uint16_t length =
      answer.nameLength.value_or(answer.name ? static_cast<uint16_t>(answer.name->size() * 2) : 0);
  name->Use = answer.use;
  name->Name = LsaUnicodeString{length, static_cast<uint16_t>(length + 2),
                                answer.name ? PutCounted(at, *answer.name) : nullptr};
  name->DomainIndex = answer.domainIndex;
  return memory;
}

// --- AccountApi ----------------------------------------------------------------------------

bool FakeAccountApi::ConvertStringSidToSidW(const char16_t* text, void** sid) {
  // A scripted failure for this call number comes first, then convertError. convertedSid, when
  // set, replaces parsing of the text, and text that cannot be parsed fails with InvalidSid.
  // Blocks are named sid1, sid2 and so on.
  Record("ConvertStringSidToSidW(" + (text == nullptr ? "NULL" : Utf16ToUtf8(text)) + ")");
  std::optional<uint32_t> error = Scripted(Call::ConvertStringSidToSidW);
  if (!error) error = convertError;
  if (error) {
    lastError_ = *error;
    return false;
  }
  std::optional<std::vector<uint8_t>> bytes = convertedSid;
  if (!bytes && text != nullptr) bytes = ParseFakeSid(text);
  if (!bytes) {
    lastError_ = WindowsError::InvalidSid;
    return false;
  }
  void* memory = Allocate(Block::Kind::Sid, "sid" + std::to_string(++sids_), bytes->size());
  std::memcpy(memory, bytes->data(), bytes->size());
  *sid = memory;
  return true;
}

NtStatus FakeAccountApi::LsaOpenPolicy(LsaUnicodeString* systemName,
                                       LsaObjectAttributes* attributes, uint32_t desiredAccess,
                                       LsaHandle* policy) {
  // Only the shape of the arguments is recorded: the system name as Length/MaximumLength and
  // whether it has a buffer, and the attributes as all-zero or not. A test can then check those
  // without the pointers.
  std::string system = "NULL";
  if (systemName != nullptr) {
    system = std::to_string(systemName->Length) + "/" + std::to_string(systemName->MaximumLength) +
             "/" + (systemName->Buffer == nullptr ? "NULL" : "buffer");
  }
  std::string attrs = "NULL";
  if (attributes != nullptr) {
    const LsaObjectAttributes zero{};
    attrs = std::memcmp(attributes, &zero, sizeof zero) == 0 ? "zero" : "nonzero";
  }
  Record("LsaOpenPolicy(" + system + ", " + attrs + ", " + Hex(desiredAccess) + ")");
  const NtStatus status = Scripted(Call::LsaOpenPolicy).value_or(openPolicyStatus);
  if (status != StatusSuccess) return status;
  *policy = Allocate(Block::Kind::Policy, "policy" + std::to_string(++policies_), 8);
  return StatusSuccess;
}

NtStatus FakeAccountApi::LsaLookupSids(LsaHandle policy, uint32_t count, void** sids,
                                       LsaReferencedDomainList** referencedDomains,
                                       LsaTranslatedName** names) {
  // Only the first SID is turned into text and matched against the answers.
  const std::string sidText =
      sids == nullptr || sids[0] == nullptr ? "NULL" : FakeSidText(static_cast<uint8_t*>(sids[0]));
  Record("LsaLookupSids(" + NameOf(policy) + ", " + std::to_string(count) + ", " + sidText + ")");
  Block* open = Find(policy);
  // A lookup on an unknown, wrong-kind or already closed policy is reported as a problem, but the
  // lookup still goes ahead.
  if (open == nullptr || open->kind != Block::Kind::Policy || open->releases != 0) {
    problems.push_back("LsaLookupSids on " + NameOf(policy));
  }
  *referencedDomains = nullptr;
  *names = nullptr;
  // A scripted status beats lookupStatus. Any status other than success or some-not-mapped is
  // returned at once, with both outputs left null.
  const std::optional<NtStatus> scripted = Scripted(Call::LsaLookupSids);
  const std::optional<NtStatus> forced = scripted ? scripted : lookupStatus;
  const NtStatus status = forced.value_or(StatusSuccess);
  if (status != StatusSuccess && status != StatusSomeNotMapped) return status;

  // Incremented before the blocks are built, so the first lookup's blocks are named domains1 and
  // names1.
  ++lookups_;
  Answer answer;
  NtStatus result = status;
  auto known = answers_.find(Utf8ToUtf16(sidText));
  if (known != answers_.end()) {
    answer = known->second;
  } else {
    answer.domains = {};
    answer.name = u"";
    answer.use = kSidTypeUnknown;
    answer.domainIndex = -1;
    result = forced.value_or(StatusNoneMapped);
  }
  // noDomainList and noNames leave the matching output null while still returning the status.
  if (!answer.noDomainList) {
    *referencedDomains = static_cast<LsaReferencedDomainList*>(BuildDomains(answer));
  }
  if (!answer.noNames) *names = static_cast<LsaTranslatedName*>(BuildNames(answer));
  return result;
}

uint32_t FakeAccountApi::LsaNtStatusToWinError(NtStatus status) {
  Record("LsaNtStatusToWinError(" + Hex(status) + ")");
  auto it = winErrors.find(status);
  // Statuses with no entry in winErrors give a fixed default code.
  return it == winErrors.end() ? 317 : it->second;
}

NtStatus FakeAccountApi::LsaFreeMemory(void* buffer) {
  Release("LsaFreeMemory", buffer, Block::Kind::Lsa);
  return Scripted(Call::LsaFreeMemory).value_or(StatusSuccess);
}

NtStatus FakeAccountApi::LsaClose(LsaHandle policy) {
  Release("LsaClose", policy, Block::Kind::Policy);
  return Scripted(Call::LsaClose).value_or(StatusSuccess);
}

// On a scripted failure this sets the last error and returns the pointer it was given; on success
// it returns null.
void* FakeAccountApi::LocalFree(void* memory) {
  Release("LocalFree", memory, Block::Kind::Sid);
  if (const auto error = Scripted(Call::LocalFree)) {
    lastError_ = *error;
    return memory;
  }
  return nullptr;
}

}  // namespace zandrel
