// Any accounts.tsv through the account calls: a file that a plain reference parse accepts names
// every SID of it as its first line says (the well-known accounts first), through LsaLookupSids
// in one batch and one by one and through the shared name resolution; any file gives
// well-formed LSA answers; a SID it does not name stays unmapped with its text as the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EventLogFolder.h"
#include "FuzzCheck.h"
#include "logon_source/AccountLookupFailure.h"
#include "logon_source/ResolveAccountName.h"
#include "logon_source/SecurityIdentifier.h"
#include "logon_source/SidToText.h"
#include "platform/posix/PosixAccountApi.h"
#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::fuzz {
namespace {

constexpr uint32_t SidTypeDomain = 3;
constexpr uint32_t SidTypeUnknown = 8;

struct Account {
  std::u16string domain;
  std::u16string name;
  uint32_t use;
};

using Accounts = std::map<std::vector<uint8_t>, Account>;

std::vector<uint8_t> Sid(std::u16string_view text) {
  return *posix::ParseSidText(text);
}

// SID<TAB>DOMAIN<TAB>NAME<TAB>USE a line, USE 1 to 11 in decimal, names of at most 32767 code
// units, no field holding a C0 control or bytes that are not UTF-8; blank lines (white space
// alone) and '#' lines skipped, CR LF taken as a line end, a UTF-8 byte-order mark skipped. The
// first account of a SID counts. None when a line does not fit or holds more than 256 KiB before
// its line end.
std::optional<Accounts> ReferenceAccounts(std::string_view file) {
  Accounts accounts{
      {Sid(u"S-1-5-18"), {u"NT AUTHORITY", u"SYSTEM", 5}},
      {Sid(u"S-1-5-19"), {u"NT AUTHORITY", u"LOCAL SERVICE", 5}},
      {Sid(u"S-1-5-20"), {u"NT AUTHORITY", u"NETWORK SERVICE", 5}},
      {Sid(u"S-1-1-0"), {u"", u"Everyone", 5}},
  };
  if (file.starts_with("\xEF\xBB\xBF")) file.remove_prefix(3);
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < file.size();) {
    const size_t end = std::min(file.find('\n', start), file.size());
    lines.push_back(file.substr(start, end - start));
    start = end + 1;
  }
  for (std::string_view line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > 256 * 1024) return std::nullopt;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos || line[0] == '#') continue;
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    if (fields.size() != 4) return std::nullopt;
    for (std::string_view field : fields) {
      // UTF-8 text comes back whole through UTF-16; broken sequences come back replaced.
      if (std::any_of(field.begin(), field.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ||
          Utf16ToUtf8(Utf8ToUtf16(field)) != field) {
        return std::nullopt;
      }
    }
    const auto sid = posix::ParseSidText(Utf8ToUtf16(fields[0]));
    const std::string_view use = fields[3];
    if (!sid || use.empty() || use.size() > 9 ||
        use.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    const Account account{Utf8ToUtf16(fields[1]), Utf8ToUtf16(fields[2]),
                          static_cast<uint32_t>(std::stoul(std::string(use)))};
    if (account.use < 1 || account.use > 11 || account.domain.size() > 32767 ||
        account.name.size() > 32767) {
      return std::nullopt;
    }
    accounts.emplace(*sid, account);
  }
  return accounts;
}

std::u16string Counted(const LsaUnicodeString& text) {
  Require(text.Length % 2 == 0 && text.Length <= text.MaximumLength &&
              (text.Buffer != nullptr || text.Length == 0),
          "a counted string is well-formed");
  return text.Buffer == nullptr ? std::u16string() : std::u16string(text.Buffer, text.Length / 2);
}

// The domain SID of an account: less its last sub-authority, unless it is a domain itself.
std::vector<uint8_t> DomainSid(std::vector<uint8_t> sid, uint32_t use) {
  if (use != SidTypeDomain && sid[1] > 0) {
    --sid[1];
    sid.resize(sid.size() - 4);
  }
  return sid;
}

// What LsaLookupSids says of one SID.
struct Answer {
  bool mapped;
  uint32_t use;
  std::u16string name;
  std::optional<std::u16string> domain;
  std::vector<uint8_t> domainSid;
  bool operator==(const Answer&) const = default;
};

// Looks the SIDs up in one call and checks the shape of the answer.
std::optional<std::vector<Answer>> LookUp(PosixAccountApi& api, LsaHandle policy,
                                          std::vector<std::vector<uint8_t>> sids) {
  std::vector<void*> pointers;
  for (auto& sid : sids) pointers.push_back(sid.data());
  LsaReferencedDomainList* domains = nullptr;
  LsaTranslatedName* names = nullptr;
  const NtStatus status = api.LsaLookupSids(policy, static_cast<uint32_t>(pointers.size()),
                                            pointers.data(), &domains, &names);
  if (status != StatusSuccess && status != StatusSomeNotMapped && status != StatusNoneMapped) {
    Require(domains == nullptr && names == nullptr, "a failed lookup returns no memory");
    return std::nullopt;
  }
  Require(domains != nullptr && names != nullptr, "a lookup returns its names and domains");
  std::vector<Answer> answers;
  size_t mapped = 0;
  for (size_t i = 0; i < sids.size(); ++i) {
    const LsaTranslatedName& name = names[i];
    // The stand-in names a SID with its domain or not at all; USE 8 (unknown) from the file
    // still names it.
    Answer answer{name.DomainIndex != -1, name.Use, Counted(name.Name), std::nullopt, {}};
    if (answer.mapped) {
      ++mapped;
      Require(name.DomainIndex >= 0 && static_cast<uint32_t>(name.DomainIndex) < domains->Entries,
              "a mapped name has its domain");
      const LsaTrustInformation& domain = domains->Domains[name.DomainIndex];
      answer.domain = Counted(domain.Name);
      const size_t size = posix::SidSize(static_cast<const uint8_t*>(domain.Sid));
      Require(size != 0, "a domain has a SID");
      const auto* bytes = static_cast<const uint8_t*>(domain.Sid);
      answer.domainSid.assign(bytes, bytes + size);
    } else {
      Require(name.Use == SidTypeUnknown, "an unmapped name is of unknown use");
      Require(answer.name == SidText(SecurityIdentifier::FromBytes(sids[i].data())),
              "an unmapped name is the SID's text");
    }
    answers.push_back(std::move(answer));
  }
  const NtStatus expected = mapped == sids.size() ? StatusSuccess
                            : mapped == 0         ? StatusNoneMapped
                                                  : StatusSomeNotMapped;
  Require(status == expected, "the status tells how many were mapped");
  Require(api.LsaFreeMemory(domains) == StatusSuccess && api.LsaFreeMemory(names) == StatusSuccess,
          "the lookup's memory is freed once");
  Require(api.LsaFreeMemory(names) != StatusSuccess, "freed memory is not freed again");
  return answers;
}

// The SIDs in the first field of the file's lines, as far as they parse.
std::vector<std::u16string> SidTexts(std::string_view file) {
  std::vector<std::u16string> texts;
  for (size_t start = 0; start < file.size();) {
    const size_t end = std::min(file.find('\n', start), file.size());
    const std::string_view line = file.substr(start, end - start);
    const std::u16string text = Utf8ToUtf16(line.substr(0, line.find('\t')));
    if (posix::ParseSidText(text)) texts.push_back(text);
    start = end + 1;
  }
  return texts;
}

}  // namespace
}  // namespace zandrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zandrel;
  using zandrel::fuzz::Require;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  fuzz::EventLogFolder::Instance().Write("accounts.tsv", file);
  const auto expected = fuzz::ReferenceAccounts(file);

  std::vector<std::u16string> texts = fuzz::SidTexts(file);
  texts.insert(texts.end(), {u"S-1-5-18", u"S-1-5-19", u"S-1-5-20", u"S-1-1-0",
                             u"S-1-5-21-4242-4242-4242-4242", u"S-1-0", u"S-1-5-32-544"});
  std::vector<std::vector<uint8_t>> sids;
  for (const auto& text : texts) sids.push_back(*posix::ParseSidText(text));

  // Read once per instance: a fresh one for each file.
  PosixAccountApi api;
  LsaUnicodeString localSystem{0, 0, nullptr};
  LsaObjectAttributes attributes{};
  LsaHandle policy = nullptr;
  const NtStatus opened = api.LsaOpenPolicy(&localSystem, &attributes, PolicyLookupNames, &policy);
  if (expected) Require(opened == StatusSuccess, "a file that fits opens the policy");
  if (opened != StatusSuccess) return 0;

  const auto batch = fuzz::LookUp(api, policy, sids);
  if (expected) Require(batch.has_value(), "a file that fits is looked up");
  if (batch) {
    for (size_t i = 0; i < sids.size(); ++i) {
      const auto single = fuzz::LookUp(api, policy, {sids[i]});
      Require(single && (*single)[0] == (*batch)[i], "one SID alone gets the batch's answer");
      if (!expected) continue;
      const auto known = expected->find(sids[i]);
      const fuzz::Answer& answer = (*batch)[i];
      if (known == expected->end()) {
        Require(!answer.mapped, "a SID the file does not name stays unmapped");
        continue;
      }
      const fuzz::Account& account = known->second;
      Require(answer.mapped && answer.use == account.use && answer.name == account.name &&
                  answer.domain == account.domain &&
                  answer.domainSid == fuzz::DomainSid(sids[i], account.use),
              "a SID is named by its first line");
    }
  }
  Require(api.LsaClose(policy) == StatusSuccess, "the policy closes");
  Require(api.LsaClose(policy) != StatusSuccess, "a closed policy does not close again");

  if (!expected) return 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto known = expected->find(sids[i]);
    std::optional<std::u16string> name;
    if (known != expected->end()) {
      const fuzz::Account& account = known->second;
      const bool names = account.use == 1 || account.use == 2 || account.use == 4 ||
                         account.use == 5 || account.use == 9;
      if (names && !account.name.empty() && account.name.size() <= 256 &&
          account.domain.size() <= 255) {
        name = account.domain.empty() ? account.name : account.domain + u"\\" + account.name;
      }
    }
    try {
      const std::u16string resolved = ResolveAccountName(api, texts[i]);
      Require(name && resolved == *name, "the resolved name is the account's");
    } catch (const AccountLookupFailure&) {
      Require(!name, "only an account without a usable name fails to resolve");
    }
  }
  return 0;
}
