/*
 * Tests ResolveAccountName, which turns a SID string into "DOMAIN\name" or the name alone, using
 * FakeAccountApi. The path is to convert the string to a SID, open the LSA policy, look up the
 * single SID, and then release the policy and both result buffers. Any failure becomes an
 * AccountLookupFailure with a Windows error code. The Resolve helper runs one lookup against a
 * fresh fake and returns either the name or "failed: <code>". It also asserts that nothing leaked
 * and that no misuse was recorded, so every test checks cleanup as well as the result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "fakes/FakeAccountApi.h"
#include "fakes/FakeSid.h"
#include "logon_source/AccountLookupFailure.h"
#include "logon_source/ResolveAccountName.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::u16string kSid = u"S-1-5-21-1-2-3-1001";
const std::string kSid8 = "S-1-5-21-1-2-3-1001";

// The calls of a lookup in order, with the releases at the end.
const std::vector<std::string> kConvert = {"ConvertStringSidToSidW(" + kSid8 + ")",
                                           "LocalFree(sid1)"};
// Every lookup opens the policy with these same arguments.
const std::string kOpen = "LsaOpenPolicy(0/0/NULL, zero, 0x800)";
const std::string kLookup = "LsaLookupSids(policy1, 1, " + kSid8 + ")";
const std::vector<std::string> kReleases = {"LsaClose(policy1)", "LsaFreeMemory(domains1)",
                                            "LsaFreeMemory(names1)"};

// Concatenates the call groups into one expected sequence.
std::vector<std::string> Calls(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> calls;
  for (const auto& part : parts) calls.insert(calls.end(), part.begin(), part.end());
  return calls;
}

// Resolves with a fake that `script` prepares; gives the name or "failed: <code>", and
// checks that everything obtained was released once.
std::string Resolve(const std::function<void(FakeAccountApi&)>& script,
                    std::vector<std::string>* calls = nullptr, std::u16string_view text = kSid) {
  FakeAccountApi api;
  script(api);
  std::string result;
  try {
    result = Utf16ToUtf8(ResolveAccountName(api, text));
  } catch (const AccountLookupFailure& failure) {
    result = "failed: " + std::to_string(failure.Code());
  }
  EXPECT_THAT(api.Leaks(), IsEmpty());
  EXPECT_THAT(api.problems, IsEmpty());
  // Calls are copied after the leak checks, so callers still see the full sequence, releases
  // included.
  if (calls != nullptr) *calls = api.calls;
  return result;
}

// Installs a hand-built LSA answer for kSid so tests can shape buffers, lengths and indexes
// directly.
std::function<void(FakeAccountApi&)> Answering(FakeAccountApi::Answer answer) {
  return [answer](FakeAccountApi& api) { api.SetAnswer(kSid, answer); };
}

TEST(ResolveAccountNameTest, JoinsDomainAndNameAndReleasesEverythingInOrder) {
  std::vector<std::string> calls;
  EXPECT_EQ(
      Resolve([](FakeAccountApi& api) { api.AddAccount(kSid, u"CONTOSO", u"alice"); }, &calls),
      "CONTOSO\\alice");
  // The converted SID is freed right after conversion; after the lookup the policy is closed and
  // the domain and name buffers are freed.
  EXPECT_EQ(calls, Calls({kConvert, {kOpen, kLookup}, kReleases}));
}

TEST(ResolveAccountNameTest, EmptyDomainGivesTheNameAlone) {
  EXPECT_EQ(Resolve([](FakeAccountApi& api) { api.AddAccount(u"S-1-1-0", u"", u"Everyone", 5); },
                    nullptr, u"S-1-1-0"),
            "Everyone");
}

TEST(ResolveAccountNameTest, AcceptsOnlyTheUsesThatNameAnAccount) {
  for (uint32_t use = 0; use <= 12; ++use) {
    SCOPED_TRACE(use);
    std::vector<std::string> calls;
    // Only uses 1, 2, 4, 5 and 9 yield a name; every other use fails with 1332, yet all the
    // buffers are still freed.
    const bool accepted = use == 1 || use == 2 || use == 4 || use == 5 || use == 9;
    EXPECT_EQ(
        Resolve([use](FakeAccountApi& api) { api.AddAccount(kSid, u"D", u"n", use); }, &calls),
        accepted ? "D\\n" : "failed: 1332");
    EXPECT_EQ(calls, Calls({kConvert, {kOpen, kLookup}, kReleases}));
  }
}

TEST(ResolveAccountNameTest, TextThatIsNoIdentifierFailsBeforeLsa) {
  std::vector<std::string> calls;
  // Text that does not convert fails with 1337 before any LSA call, and there is no SID to free.
  EXPECT_EQ(Resolve([](FakeAccountApi&) {}, &calls, u"alice"), "failed: 1337");
  EXPECT_THAT(calls, ElementsAre("ConvertStringSidToSidW(alice)"));
  // A conversion error code is passed through unchanged.
  EXPECT_EQ(Resolve([](FakeAccountApi& api) { api.convertError = 8; }, &calls), "failed: 8");
  EXPECT_THAT(calls, ElementsAre(kConvert[0]));
}

TEST(ResolveAccountNameTest, ConvertedIdentifierOfAnotherRevisionOrTooLongIsFreedAndFails) {
  for (const auto& bytes :
       {MakeSidBytes(2, 5, {18}), MakeSidBytes(1, 5, std::vector<uint32_t>(16, 1))}) {
    std::vector<std::string> calls;
    EXPECT_EQ(Resolve([&bytes](FakeAccountApi& api) { api.convertedSid = bytes; }, &calls),
              "failed: 1337");
    // Conversion succeeds, but the SID bytes are rejected, so the SID is freed and LSA is never
    // opened.
    EXPECT_EQ(calls, kConvert);
  }
}

TEST(ResolveAccountNameTest, RefusedPolicyFailsWithItsStatus) {
  struct Row {
    NtStatus status;
    std::string result;
  };
  for (const Row& row :
       {Row{StatusAccessDenied, "failed: 5"}, Row{StatusNoMemory, "failed: 8"},
        Row{StatusInsufficientResources, "failed: 8"}, Row{0xC0000001, "failed: 31"}}) {
    SCOPED_TRACE(row.status);
    std::vector<std::string> calls;
    EXPECT_EQ(Resolve(
                  [&row](FakeAccountApi& api) {
                    api.AddAccount(kSid, u"D", u"n");
                    api.openPolicyStatus = row.status;
                    api.winErrors[0xC0000001] = 31;
                  },
                  &calls),
              row.result);
    // A refused open leaves no policy, so nothing is closed.
    std::vector<std::string> expected = Calls({kConvert, {kOpen}});
    if (row.status == 0xC0000001) expected.push_back("LsaNtStatusToWinError(0xc0000001)");
    EXPECT_EQ(calls, expected);
  }
}

TEST(ResolveAccountNameTest, LookupStatusesOtherThanSuccessFail) {
  struct Row {
    NtStatus status;
    std::string result;
  };
  for (const Row& row :
       {Row{StatusSomeNotMapped, "failed: 1332"}, Row{StatusNoneMapped, "failed: 1332"},
        Row{StatusAccessDenied, "failed: 5"}, Row{StatusNoMemory, "failed: 8"},
        Row{StatusInsufficientResources, "failed: 8"}, Row{0xC000005E, "failed: 1311"}}) {
    SCOPED_TRACE(row.status);
    std::vector<std::string> calls;
    EXPECT_EQ(Resolve(
                  [&row](FakeAccountApi& api) {
                    api.AddAccount(kSid, u"D", u"n");
                    api.lookupStatus = row.status;
                    api.winErrors[0xC000005E] = 1311;
                  },
                  &calls),
              row.result);
    std::vector<std::string> expected = Calls({kConvert, {kOpen, kLookup}});
    if (row.status == 0xC000005E) expected.push_back("LsaNtStatusToWinError(0xc000005e)");
    // Once the policy is open, it is closed whatever the lookup status.
    expected.push_back("LsaClose(policy1)");
    // Both not-mapped statuses give 1332, but only StatusSomeNotMapped returns buffers that must
    // then be freed.
    if (row.status == StatusSomeNotMapped) {  // LSA answered with result buffers
      expected.push_back("LsaFreeMemory(domains1)");
      expected.push_back("LsaFreeMemory(names1)");
    }
    EXPECT_EQ(calls, expected);
  }
}

TEST(ResolveAccountNameTest, UnknownIdentifierIsNotMappedAndItsBuffersAreFreed) {
  std::vector<std::string> calls;
  EXPECT_EQ(Resolve([](FakeAccountApi&) {}, &calls), "failed: 1332");
  EXPECT_EQ(calls, Calls({kConvert, {kOpen, kLookup}, kReleases}));
}

// The domain index selects the second domain from the list.
TEST(ResolveAccountNameTest, CountedStringsAreReadByTheirByteLength) {
  FakeAccountApi::Answer answer;
  answer.domains = {u"FIRST", u"SECOND"};
  answer.domainIndex = 1;
  answer.name = u"SYSTEM";  // followed by junk, not by a terminator
  EXPECT_EQ(Resolve(Answering(answer)), "SECOND\\SYSTEM");
  // The length is in bytes, so 7 bytes make 7 / 2 = 3 characters.
  answer.nameLength = 7;  // an odd length: three whole characters
  EXPECT_EQ(Resolve(Answering(answer)), "SECOND\\SYS");
  answer.nameLength = 0;
  // A zero-length name counts as unmapped.
  EXPECT_EQ(Resolve(Answering(answer)), "failed: 1332");
}

TEST(ResolveAccountNameTest, NullBuffersAndDomainIndexOutsideTheListFail) {
  struct Row {
    std::string what;
    std::function<void(FakeAccountApi::Answer&)> change;
    std::string result;
  };
  // A null buffer fails the lookup even in a domain entry that the index does not select.
  const Row rows[] = {
      {"valid", [](FakeAccountApi::Answer&) {}, "D0\\n"},
      {"name without buffer", [](auto& a) { a.name.reset(); }, "failed: 1332"},
      {"unused domain without buffer", [](auto& a) { a.domains[1].reset(); }, "failed: 1332"},
      {"empty domain list", [](auto& a) { a.domains.clear(); }, "failed: 1332"},
      {"no domain list", [](auto& a) { a.noDomainList = true; }, "failed: 1332"},
      {"no names", [](auto& a) { a.noNames = true; }, "failed: 1332"},
      {"index -1", [](auto& a) { a.domainIndex = -1; }, "failed: 1332"},
      {"index 2 of 2", [](auto& a) { a.domainIndex = 2; }, "failed: 1332"},
      {"index 1 of 2", [](auto& a) { a.domainIndex = 1; }, "D1\\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeAccountApi::Answer answer;
    answer.domains = {u"D0", u"D1"};
    answer.name = u"n";
    row.change(answer);
    EXPECT_EQ(Resolve(Answering(answer)), row.result);
  }
}

TEST(ResolveAccountNameTest, NameAndDomainLengthLimits) {
  struct Row {
    size_t name;
    size_t domain;
    bool accepted;
  };
  // Names of 1 to 256 characters and domains of up to 255 are accepted. A 257-character name, a
  // 256-character domain or an empty name fails with 1332.
  for (const Row& row : {Row{1, 0, true}, Row{255, 255, true}, Row{256, 255, true},
                         Row{257, 0, false}, Row{1, 256, false}, Row{0, 3, false}}) {
    SCOPED_TRACE(std::to_string(row.name) + " " + std::to_string(row.domain));
    const std::u16string name(row.name, u'n');
    const std::u16string domain(row.domain, u'd');
    // An empty domain yields the bare name with no backslash.
    const std::string expected =
        row.domain == 0 ? Utf16ToUtf8(name) : Utf16ToUtf8(domain + u"\\" + name);
    EXPECT_EQ(Resolve([&](FakeAccountApi& api) { api.AddAccount(kSid, domain, name); }),
              row.accepted ? expected : "failed: 1332");
  }
}

}  // namespace
}  // namespace zandrel
