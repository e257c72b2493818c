/*
 * Tests PosixAccountApi, which offers LSA-style calls on POSIX: turning SID text into bytes,
 * opening a policy handle (which reads accounts.tsv), looking up a domain, name and use for each
 * SID, and freeing what those calls return. The fixture owns a temporary event-log directory where
 * the tests write accounts.tsv. LookUp runs the whole order of calls for one SID: convert, open,
 * look up, close, free. A parameterized suite runs many kinds of accounts.tsv through
 * ResolveAccountName, and inotify open counts show when the file is read again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "logon_source/AccountLookupFailure.h"
#include "logon_source/ResolveAccountName.h"
#include "platform/posix/PosixAccountApi.h"
#include "platform/posix/TempEventLogDirectory.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

using ::testing::ElementsAre;

// Length counts bytes, not code units, so it is halved; the buffer is not assumed to end in a NUL.
std::u16string Text(const LsaUnicodeString& s) {
  return std::u16string(s.Buffer, s.Length / sizeof(char16_t));
}

// A SID byte form built from its parts.
std::vector<uint8_t> Sid(uint64_t authority, std::vector<uint32_t> subAuthorities) {
  // The bytes are revision 1 and the sub-authority count, then the 48-bit authority high byte
  // first, then each sub-authority low byte first. For example, Sid(5, {18}) gives 1, 1, 0, 0, 0,
  // 0, 0, 5, 18, 0, 0, 0.
  std::vector<uint8_t> sid{1, static_cast<uint8_t>(subAuthorities.size())};
  for (int shift = 40; shift >= 0; shift -= 8)
    sid.push_back(static_cast<uint8_t>(authority >> shift));
  for (uint32_t value : subAuthorities) {
    for (int shift = 0; shift < 32; shift += 8) sid.push_back(static_cast<uint8_t>(value >> shift));
  }
  return sid;
}

// One translated name with its domain, as a lookup of a single SID gives them.
struct Lookup {
  NtStatus status = 0;
  uint32_t use = 0;
  std::u16string domain;
  std::u16string name;
  // This is -1 when the SID has no domain entry, as an unknown SID has.
  int32_t domainIndex = 0;
};

class PosixAccountApiTest : public ::testing::Test {
 protected:
  // An empty system name opens the local policy. The default access is the lookup right, which
  // LsaLookupSids requires.
  LsaHandle OpenPolicy(uint32_t access = PolicyLookupNames) {
    LsaUnicodeString system{0, 0, nullptr};
    LsaObjectAttributes attributes{};
    LsaHandle policy = nullptr;
    EXPECT_EQ(api_.LsaOpenPolicy(&system, &attributes, access, &policy), StatusSuccess);
    return policy;
  }

  // Returns what names[0] and its domain hold even when the lookup fails, then closes and frees in
  // every case. LsaFreeMemory accepts nullptr, so freeing outputs that a failed lookup left empty
  // still succeeds.
  Lookup LookUp(const char16_t* sidText) {
    void* sid = nullptr;
    EXPECT_TRUE(api_.ConvertStringSidToSidW(sidText, &sid));
    LsaHandle policy = OpenPolicy();
    LsaReferencedDomainList* domains = nullptr;
    LsaTranslatedName* names = nullptr;
    Lookup result;
    result.status = api_.LsaLookupSids(policy, 1, &sid, &domains, &names);
    if (names != nullptr) {
      result.use = names[0].Use;
      result.name = Text(names[0].Name);
      result.domainIndex = names[0].DomainIndex;
      if (result.domainIndex >= 0) {
        EXPECT_LT(static_cast<uint32_t>(result.domainIndex), domains->Entries);
        EXPECT_NE(domains->Domains[result.domainIndex].Name.Buffer, nullptr);
        result.domain = Text(domains->Domains[result.domainIndex].Name);
      }
    }
    EXPECT_EQ(api_.LsaClose(policy), StatusSuccess);
    EXPECT_EQ(api_.LsaFreeMemory(domains), StatusSuccess);
    EXPECT_EQ(api_.LsaFreeMemory(names), StatusSuccess);
    api_.LocalFree(sid);
    return result;
  }

  posix_test::TempEventLogDirectory directory_;
  PosixAccountApi api_;
};

TEST_F(PosixAccountApiTest, ConvertsSidTextToItsByteForm) {
  struct Case {
    const char16_t* text;
    std::vector<uint8_t> sid;
  };
  // The accepted forms include a lower-case s, no sub-authorities at all, an authority in hex
  // after 0x, leading zeros, an authority up to 2^48 − 1 = 281474976710655, and up to 15
  // sub-authorities.
  const Case cases[] = {
      {u"S-1-5-18", Sid(5, {18})},
      {u"s-1-1-0", Sid(1, {0})},
      {u"S-1-5", Sid(5, {})},
      {u"S-1-5-21-2740938512-1846372095-3519702846-1001",
       Sid(5, {21, 2740938512, 1846372095, 3519702846, 1001})},
      {u"S-1-0x123456789ABC-4294967295", Sid(0x123456789ABC, {4294967295})},
      {u"S-1-0xff-007", Sid(255, {7})},
      {u"S-1-281474976710655-1", Sid(0xFFFFFFFFFFFF, {1})},
      {u"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15",
       Sid(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    void* sid = nullptr;
    ASSERT_TRUE(api_.ConvertStringSidToSidW(c.text, &sid));
    // Only as many bytes as the expected form has are read from the result.
    EXPECT_EQ(
        std::vector<uint8_t>(static_cast<uint8_t*>(sid), static_cast<uint8_t*>(sid) + c.sid.size()),
        c.sid);
    // LocalFree returns nullptr on success.
    EXPECT_EQ(api_.LocalFree(sid), nullptr);
  }
}

TEST_F(PosixAccountApiTest, RefusesTextThatIsNoSid) {
  // Refused are empty or cut-off text, an empty or signed part, a revision other than 1 or one
  // with a leading zero, surrounding spaces, a sub-authority of 2^32, an authority of 2^48, 0x
  // with no digits or beyond 48 bits, hex in a sub-authority, 16 sub-authorities, and a two-letter
  // form.
  const char16_t* texts[] = {
      u"",
      u"S-1-",
      u"S-1-5-",
      u"S-1-5--18",
      u"S-2-5-18",
      u"S-01-5-18",
      u"X-1-5-18",
      u"S-1-5-18 ",
      u" S-1-5-18",
      u"S-1-5-+18",
      u"S-1-5-4294967296",
      u"S-1-281474976710656",
      u"S-1-0x",
      u"S-1-0x1000000000000",
      u"S-1-5-0x12",
      u"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16",
      u"SY",
  };
  for (const char16_t* text : texts) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    void* sid = nullptr;
    EXPECT_FALSE(api_.ConvertStringSidToSidW(text, &sid));
    // Every refusal sets this same last-error value and leaves the output pointer null.
    EXPECT_EQ(api_.GetLastError(), 1337u);
    EXPECT_EQ(sid, nullptr);
  }
}

TEST_F(PosixAccountApiTest, NamesWellKnownAndListedAccounts) {
  // Each line holds a tab-separated SID, domain, name and use. Lines starting with '#' and blank
  // lines are skipped, and lines may end in LF or CR LF. A SID listed twice keeps its first line,
  // so shadowed is never shown.
  directory_.Write("accounts.tsv",
                   "\xEF\xBB\xBF# SID\tDOMAIN\tNAME\tUSE\r\n"
                   "\r\n"
                   "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\r\n"
                   "S-1-5-21-10-20-30-1002\tDESK-07\t\xE4\xBD\x90\xE8\x97\xA4\t1\n"
                   "S-1-5-21-10-20-30-1001\tDESK-07\tshadowed\t1\n"
                   "S-1-5-21-10-20-30-513\tDESK-07\tNone\t2");
  struct Case {
    const char16_t* sid;
    std::u16string domain;
    std::u16string name;
    uint32_t use;
  };
  const Case cases[] = {
      {u"S-1-5-18", u"NT AUTHORITY", u"SYSTEM", 5},
      {u"S-1-5-19", u"NT AUTHORITY", u"LOCAL SERVICE", 5},
      {u"S-1-5-20", u"NT AUTHORITY", u"NETWORK SERVICE", 5},
      {u"S-1-1-0", u"", u"Everyone", 5},
      {u"S-1-5-21-10-20-30-1001", u"DESK-07", u"mika", 1},
      {u"S-1-5-21-10-20-30-1002", u"DESK-07", u"佐藤", 1},
      {u"S-1-5-21-10-20-30-513", u"DESK-07", u"None", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.sid));
    Lookup result = LookUp(c.sid);
    EXPECT_EQ(result.status, StatusSuccess);
    EXPECT_EQ(result.domain, c.domain);
    EXPECT_EQ(result.name, c.name);
    EXPECT_EQ(result.use, c.use);
  }
}

TEST_F(PosixAccountApiTest, UnknownSidsAreNotMappedButStillAnswered) {
  Lookup unknown = LookUp(u"S-1-5-21-10-20-30-1009");
  EXPECT_EQ(unknown.status, StatusNoneMapped);
  EXPECT_EQ(unknown.use, 8u);
  EXPECT_EQ(unknown.domainIndex, -1);
  EXPECT_EQ(unknown.name, u"S-1-5-21-10-20-30-1009");

  // Several at once: the known ones share their domain's one entry, which carries its SID.
  directory_.Write("accounts.tsv", "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\n");
  std::vector<void*> sids;
  for (const char16_t* text :
       {u"S-1-5-21-10-20-30-1001", u"S-1-5-99", u"S-1-5-18", u"S-1-5-21-10-20-30-1001"}) {
    sids.emplace_back();
    ASSERT_TRUE(api_.ConvertStringSidToSidW(text, &sids.back()));
  }
  LsaHandle policy = OpenPolicy();
  LsaReferencedDomainList* domains = nullptr;
  LsaTranslatedName* names = nullptr;
  // One unmapped name among four gives StatusSomeNotMapped rather than StatusNoneMapped.
  EXPECT_EQ(api_.LsaLookupSids(policy, 4, sids.data(), &domains, &names), StatusSomeNotMapped);
  // Domains are listed once each, in order of first use: DESK-07 for the first SID and NT
  // AUTHORITY for S-1-5-18. The repeated SID reuses entry 0.
  ASSERT_EQ(domains->Entries, 2u);
  EXPECT_EQ(Text(domains->Domains[0].Name), u"DESK-07");
  EXPECT_EQ(Text(domains->Domains[1].Name), u"NT AUTHORITY");
  auto* desk = static_cast<const uint8_t*>(domains->Domains[0].Sid);
  // The domain's SID is the account's SID without its last sub-authority: 8 + 4 × 4 = 24 bytes.
  EXPECT_EQ(std::vector<uint8_t>(desk, desk + 24), Sid(5, {21, 10, 20, 30}));
  std::vector<int32_t> indexes;
  for (int i = 0; i < 4; ++i) indexes.push_back(names[i].DomainIndex);
  EXPECT_THAT(indexes, ElementsAre(0, -1, 1, 0));
  EXPECT_EQ(names[1].Use, 8u);
  EXPECT_EQ(Text(names[3].Name), u"mika");
  // The name buffer keeps a terminator past Length: "mika" is 4 units, or 8 bytes, so
  // MaximumLength is 10 and a NUL sits at index 4.
  EXPECT_EQ(names[3].Name.MaximumLength, names[3].Name.Length + 2);
  EXPECT_EQ(names[3].Name.Buffer[4], u'\0');

  EXPECT_EQ(api_.LsaFreeMemory(names), StatusSuccess);
  // A block already freed, or a handle already closed, is refused on its next use rather than
  // acted on again.
  EXPECT_EQ(api_.LsaFreeMemory(names), StatusInvalidParameter);
  EXPECT_EQ(api_.LsaFreeMemory(domains), StatusSuccess);
  EXPECT_EQ(api_.LsaFreeMemory(nullptr), StatusSuccess);
  EXPECT_EQ(api_.LsaClose(policy), StatusSuccess);
  EXPECT_EQ(api_.LsaClose(policy), StatusInvalidHandle);
  EXPECT_EQ(api_.LsaLookupSids(policy, 1, sids.data(), &domains, &names), StatusInvalidHandle);
  for (void* sid : sids) api_.LocalFree(sid);
}

TEST_F(PosixAccountApiTest, PolicyNeedsTheLookupRightAndAReadableAccountList) {
  void* sid = nullptr;
  ASSERT_TRUE(api_.ConvertStringSidToSidW(u"S-1-5-18", &sid));
  LsaReferencedDomainList* domains = nullptr;
  LsaTranslatedName* names = nullptr;
  // Opening succeeds without the lookup right; only the lookup checks it, and a denied lookup
  // leaves both outputs null.
  LsaHandle viewOnly = OpenPolicy(0x1);  // POLICY_VIEW_LOCAL_INFORMATION
  EXPECT_EQ(api_.LsaLookupSids(viewOnly, 1, &sid, &domains, &names), StatusAccessDenied);
  EXPECT_EQ(domains, nullptr);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(api_.LsaClose(viewOnly), StatusSuccess);
  api_.LocalFree(sid);

  LsaObjectAttributes attributes{};
  LsaHandle policy = nullptr;
  // Only the local system can be opened: a system name of 4 units, or 8 bytes, makes the open
  // fail.
  LsaUnicodeString remote{8, 8, const_cast<char16_t*>(u"HOST")};
  EXPECT_EQ(api_.LsaOpenPolicy(&remote, &attributes, PolicyLookupNames, &policy),
            StatusInvalidParameter);

  // Each content breaks one rule: three fields, five fields, spaces instead of tabs, a SID field
  // that is no SID, a use of 12, or a use that is not a number.
  const std::string malformed[] = {
      "S-1-5-21-10-20-30-1001\tDESK-07\tmika\n",
      "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\textra\n",
      "S-1-5-21-10-20-30-1001 DESK-07 mika 1\n",
      "mika\tDESK-07\tmika\t1\n",
      "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t12\n",
      "S-1-5-21-10-20-30-1001\tDESK-07\tmika\tuser\n",
  };
  for (const std::string& content : malformed) {
    SCOPED_TRACE(content);
    directory_.Write("accounts.tsv", content);
    // The file is read when a policy opens, so a single bad line fails the open itself.
    EXPECT_EQ(api_.LsaOpenPolicy(nullptr, &attributes, PolicyLookupNames, &policy),
              StatusInternalDbCorruption);
  }
  std::filesystem::remove(directory_.Path() / "accounts.tsv");
  std::filesystem::create_directory(directory_.Path() / "accounts.tsv");
  EXPECT_EQ(api_.LsaOpenPolicy(nullptr, &attributes, PolicyLookupNames, &policy),
            StatusInternalDbCorruption);

  // Without the directory only the well-known accounts are known.
  unsetenv("ZANDREL_EVENTLOG_DIR");
  EXPECT_EQ(LookUp(u"S-1-5-18").name, u"SYSTEM");
}

TEST_F(PosixAccountApiTest, NamesOfTheLongestLengthKeepAConsistentCount) {
  // MaximumLength holds Length + 2 for the terminator only up to 65534. The longest name, 32767
  // units, gets 65534 for both; one unit shorter gets 65532 and 65534.
  const std::string longest(32767, 'a');
  directory_.Write("accounts.tsv", "S-1-5-21-10-20-30-1001\tDESK-07\t" + longest + "\t1\n" +
                                       "S-1-5-21-10-20-30-1002\tDESK-07\t" + longest.substr(1) +
                                       "\t1\n");
  for (auto [sid, length, maximum] : {std::tuple{u"S-1-5-21-10-20-30-1001", 65534, 65534},
                                      std::tuple{u"S-1-5-21-10-20-30-1002", 65532, 65534}}) {
    void* bytes = nullptr;
    ASSERT_TRUE(api_.ConvertStringSidToSidW(sid, &bytes));
    LsaHandle policy = OpenPolicy();
    LsaReferencedDomainList* domains = nullptr;
    LsaTranslatedName* names = nullptr;
    ASSERT_EQ(api_.LsaLookupSids(policy, 1, &bytes, &domains, &names), StatusSuccess);
    EXPECT_EQ(names[0].Name.Length, length);
    EXPECT_EQ(names[0].Name.MaximumLength, maximum);
    // Dividing by 2 turns bytes into units; each unit of this ASCII name is one byte of the UTF-8
    // line.
    EXPECT_EQ(Text(names[0].Name), Utf8ToUtf16(longest.substr(0, length / 2)));
    api_.LsaFreeMemory(names);
    api_.LsaFreeMemory(domains);
    api_.LsaClose(policy);
    api_.LocalFree(bytes);
  }
}

TEST_F(PosixAccountApiTest, TheLongestLineLsaAllowsFitsTheLineBound) {
  // A SID text, a domain and a name of 32767 code units each, every unit of the names three
  // bytes of UTF-8.
  const std::string head = "S-1-5-21-10-20-30-";
  // The zeros pad the SID text to exactly 32767 characters: 18 of head, 32745 zeros and 4 of 1001.
  // It still names sub-authority 1001, because leading zeros are accepted.
  const std::string sid = head + std::string(32767 - head.size() - 4, '0') + "1001";
  std::string longest;
  for (int i = 0; i < 32767; ++i) longest += "\xE4\xBD\x90";
  // The line is 32767 + 1 + 98301 + 1 + 98301 + 2 = 229,373 bytes before its CR LF, since each
  // name takes 32767 × 3 bytes; the line bound must admit it.
  directory_.Write("accounts.tsv", sid + "\t" + longest + "\t" + longest + "\t1\r\n");
  void* bytes = nullptr;
  ASSERT_TRUE(api_.ConvertStringSidToSidW(u"S-1-5-21-10-20-30-1001", &bytes));
  LsaHandle policy = OpenPolicy();
  LsaReferencedDomainList* domains = nullptr;
  LsaTranslatedName* names = nullptr;
  ASSERT_EQ(api_.LsaLookupSids(policy, 1, &bytes, &domains, &names), StatusSuccess);
  EXPECT_EQ(Text(names[0].Name), std::u16string(32767, u'佐'));
  EXPECT_EQ(Text(domains->Domains[names[0].DomainIndex].Name), std::u16string(32767, u'佐'));
  api_.LsaFreeMemory(names);
  api_.LsaFreeMemory(domains);
  api_.LsaClose(policy);
  api_.LocalFree(bytes);
}

using ShownNames = std::vector<std::pair<std::u16string, std::u16string>>;  // SID text, name

// A kind of accounts.tsv and the names the program shows for some SIDs with it; both made only
// when the case runs, since some are large.
struct AccountFileCase {
  std::string label;
  std::function<void(const std::filesystem::path& file)> lay;  // puts the file in place
  // The SID texts to resolve, each paired with the name expected for it.
  std::function<ShownNames()> shown;
};

// Google Test prints a parameter through this, so a failing case is named by its label.
void PrintTo(const AccountFileCase& c, std::ostream* os) {
  *os << c.label;
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  // Binary mode writes the bytes exactly as given, embedded NULs and CRs included, replacing any
  // earlier content.
  std::ofstream(file, std::ios::binary) << content;
}

std::function<void(const std::filesystem::path&)> Content(std::function<std::string()> make) {
  // Wraps a content maker as a lay step; the content is built each time the case runs.
  return [make = std::move(make)](const std::filesystem::path& file) { WriteFile(file, make()); };
}

std::function<ShownNames()> Shows(ShownNames shown) {
  return [shown = std::move(shown)] { return shown; };
}

// The line naming S-1-5-21-10-20-30-<rid> DESK-07\<name>, its SID padded with leading zeros to
// make the line `length` bytes long before its line end.
std::string LineOfLength(size_t length, std::string_view rid, std::string_view name) {
  const std::string head = "S-1-5-21-10-20-30-";
  const std::string tail = std::string(rid) + "\tDESK-07\t" + std::string(name) + "\t1";
  // For rid 1001 and name mika, the tail is 19 bytes and the head 18, so the zeros number length −
  // 37. The length must be at least head and tail together.
  return head + std::string(length - head.size() - tail.size(), '0') + tail;
}

// A file of a good line naming S-1-5-21-10-20-30-1001 and then the line given.
std::function<void(const std::filesystem::path&)> AfterAGoodLine(std::string line) {
  // A bad line after this good one must make the whole file unusable, so even mika is then shown
  // as its SID text.
  return Content([line] { return "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\n" + line + "\n"; });
}

// The longest line, in bytes and without its line end, that the account reader takes.
constexpr size_t Bound = posix::MaxAccountLineLength;
constexpr int ManyLines = 20000;  // some 780 KB: lines cross the ends of several reads

std::string ManyValidLines() {
  std::string lines;
  for (int i = 0; i < ManyLines; ++i) {
    lines += "S-1-5-21-10-20-30-" + std::to_string(1000 + i) + "\tDESK-07\tuser" +
             std::to_string(i) + "\t1\n";
  }
  return lines;
}

// The names of those lines' accounts, which a usable file gives, or their SID texts.
ShownNames ManyShown(bool usable) {
  // When the file is unusable, even S-1-5-18 is shown as text, since a bad file makes the policy
  // fail to open.
  ShownNames shown{{u"S-1-5-18", usable ? u"NT AUTHORITY\\SYSTEM" : u"S-1-5-18"}};
  for (int i = 0; i < ManyLines; ++i) {
    std::u16string sid = Utf8ToUtf16("S-1-5-21-10-20-30-" + std::to_string(1000 + i));
    shown.emplace_back(sid, usable ? Utf8ToUtf16("DESK-07\\user" + std::to_string(i)) : sid);
  }
  return shown;
}

// An unusable file: every SID, a well-known one too, is shown as its text.
ShownNames AllAsText() {
  return {{u"S-1-5-18", u"S-1-5-18"}, {u"S-1-5-21-10-20-30-1001", u"S-1-5-21-10-20-30-1001"}};
}

class AccountFileTest : public PosixAccountApiTest,
                        public ::testing::WithParamInterface<AccountFileCase> {};

TEST_P(AccountFileTest, NamesAreShownAsTheFileAllows) {
  // A lay step may ASSERT, as the Fifo one does; ASSERT_NO_FATAL_FAILURE stops the test right
  // there.
  ASSERT_NO_FATAL_FAILURE(GetParam().lay(directory_.Path() / "accounts.tsv"));
  for (const auto& [sid, shown] : GetParam().shown()) {
    SCOPED_TRACE(Utf16ToUtf8(sid));
    std::u16string name = sid;  // as the program shows a SID it cannot name
    try {
      // ResolveAccountName throws AccountLookupFailure when it cannot name the SID; catching it
      // keeps the text set just above.
      name = ResolveAccountName(api_, sid);
    } catch (const AccountLookupFailure&) {
    }
    ASSERT_EQ(name, shown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AccountFileTest,
    ::testing::Values(
        AccountFileCase{
            "Directory",
            [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
            AllAsText},
        // Opening it for reading must not wait for a writer.
        AccountFileCase{
            "Fifo",
            [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
            AllAsText},
        AccountFileCase{"LinkToDevZero",
                        [](const std::filesystem::path& file) {
                          // /dev/zero yields endless NUL bytes and never a line end, so the reader
                          // has to give up at the line bound and treat the file as unusable.
                          std::filesystem::create_symlink("/dev/zero", file);
                        },
                        AllAsText},
        // Like no file: the well-known accounts only.
        AccountFileCase{"LinkToNothing",
                        [](const std::filesystem::path& file) {
                          // A link whose target does not exist counts as no file at all, not as a
                          // bad one.
                          std::filesystem::create_symlink(file.parent_path() / "gone.tsv", file);
                        },
                        Shows({{u"S-1-5-18", u"NT AUTHORITY\\SYSTEM"},
                               {u"S-1-5-21-10-20-30-1001", u"S-1-5-21-10-20-30-1001"}})},
        AccountFileCase{"LineAtTheBoundAfterAByteOrderMark", Content([] {
                          // A line of exactly Bound bytes is accepted, and the three bytes placed
                          // before it are not counted in its length.
                          return "\xEF\xBB\xBF" + LineOfLength(Bound, "1001", "mika") + "\n" +
                                 "S-1-5-21-10-20-30-1002\tDESK-07\ttomas\t1\n";
                        }),
                        Shows({{u"S-1-5-18", u"NT AUTHORITY\\SYSTEM"},
                               {u"S-1-5-21-10-20-30-1001", u"DESK-07\\mika"},
                               {u"S-1-5-21-10-20-30-1002", u"DESK-07\\tomas"}})},
        // The CR of a CR LF line end is no part of the line.
        AccountFileCase{"LineAtTheBoundEndedByCrLf", Content([] {
                          return LineOfLength(Bound, "1001", "mika") + "\r\n" +
                                 "S-1-5-21-10-20-30-1002\tDESK-07\ttomas\t1\r\n";
                        }),
                        Shows({{u"S-1-5-18", u"NT AUTHORITY\\SYSTEM"},
                               {u"S-1-5-21-10-20-30-1001", u"DESK-07\\mika"},
                               {u"S-1-5-21-10-20-30-1002", u"DESK-07\\tomas"}})},
        AccountFileCase{"LineOneByteOverTheBoundEndedByCrLf", Content([] {
                          // One byte over the bound, with the CR still set aside, makes the whole
                          // file unusable.
                          return "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\r\n" +
                                 LineOfLength(Bound + 1, "1002", "tomas") + "\r\n";
                        }),
                        AllAsText},
        AccountFileCase{"LastLineAtTheBoundWithoutLineFeed", Content([] {
                          // The last line may end at the end of the file, with no line feed, and
                          // still be taken at the full bound.
                          return "S-1-5-21-10-20-30-1002\tDESK-07\ttomas\t1\n" +
                                 LineOfLength(Bound, "1001", "mika");
                        }),
                        Shows({{u"S-1-5-21-10-20-30-1001", u"DESK-07\\mika"},
                               {u"S-1-5-21-10-20-30-1002", u"DESK-07\\tomas"}})},
        AccountFileCase{"LineOneByteOverTheBound", Content([] {
                          return "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\n" +
                                 LineOfLength(Bound + 1, "1002", "tomas") + "\n";
                        }),
                        AllAsText},
        AccountFileCase{"LastLineOneByteOverTheBoundWithoutLineFeed", Content([] {
                          return "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\n" +
                                 LineOfLength(Bound + 1, "1002", "tomas");
                        }),
                        AllAsText},
        AccountFileCase{"CommentLineOneByteOverTheBound", Content([] {
                          // '#' plus Bound dashes is Bound + 1 bytes, so a comment line is held to
                          // the same bound.
                          return "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\n#" +
                                 std::string(Bound, '-') + "\n";
                        }),
                        AllAsText},
        // Lines of white space alone are blank, whatever their mix of spaces, tabs and CRs.
        AccountFileCase{"LinesOfWhiteSpaceAreBlank", Content([] {
                          // The file also ends in a blank line that has no line feed.
                          return " \n\t\r\n \t \t\r\n\r\n" +
                                 std::string("S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\r\n") +
                                 "   \r\n\t\t\n" + "S-1-5-21-10-20-30-1002\tDESK-07\ttomas\t1\n" +
                                 " \t ";
                        }),
                        Shows({{u"S-1-5-18", u"NT AUTHORITY\\SYSTEM"},
                               {u"S-1-5-21-10-20-30-1001", u"DESK-07\\mika"},
                               {u"S-1-5-21-10-20-30-1002", u"DESK-07\\tomas"}})},
        // Windows names hold no C0 control and nothing but Unicode text: a field that does is
        // no name, and the file is unusable.
        AccountFileCase{"EscapeInAName",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK-07\tto\x1B]0;x\x07mas\t1"),
                        AllAsText},
        AccountFileCase{
            "NulInADomain",
            AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK" + std::string(1, '\0') + "-07\ttomas\t1"),
            AllAsText},
        AccountFileCase{"CarriageReturnInsideAName",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK-07\tto\rmas\t1"), AllAsText},
        AccountFileCase{"CarriageReturnAtTheEndOfADomain",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK-07\r\ttomas\t1"), AllAsText},
        AccountFileCase{"LastC0ControlInAName",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK-07\ttomas\x1F\t1"), AllAsText},
        AccountFileCase{"LatinOneByteInAName",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK-07\tJos\xE9\t1"), AllAsText},
        AccountFileCase{"OverlongFormInAName",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK-07\t\xC0\xAFtomas\t1"),
                        AllAsText},
        AccountFileCase{"EncodedSurrogateInADomain",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK\xED\xA0\x80\ttomas\t1"),
                        AllAsText},
        AccountFileCase{"SequenceCutShortAtTheEndOfAName",
                        AfterAGoodLine("S-1-5-21-10-20-30-1002\tDESK-07\ttomas\xE4\xBD\t1"),
                        AllAsText},
        AccountFileCase{"ManyValidLines", Content(ManyValidLines), [] { return ManyShown(true); }},
        AccountFileCase{"InvalidLineAfterManyValidOnes", Content([] {
                          // A use of 12 is refused, so one bad last line discards the 20,000 good
                          // lines read before it.
                          return ManyValidLines() + "S-1-5-21-10-20-30-99999\tDESK-07\tlate\t12\n";
                        }),
                        [] { return ManyShown(false); }}),
    [](const ::testing::TestParamInfo<AccountFileCase>& info) { return info.param.label; });

// How often a file of a directory is opened, by its name there: inotify's IN_OPEN events. Two
// openings with no look between them may show as one, so look after each.
class Openings {
 public:
  // The descriptor is non-blocking so that Take stops once read finds no more events. The watch is
  // on the directory, so each event carries the name of the file opened in it.
  Openings(const std::filesystem::path& directory, std::string name)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
    EXPECT_GE(inotify_add_watch(fd_, directory.c_str(), IN_OPEN), 0);
  }
  ~Openings() { close(fd_); }

  // The openings since the last look.
  int Take() {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    // Each event is its header plus len bytes of name, so the loop steps over both to reach the
    // next one.
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events with no name, or for other files in the directory, are not counted.
        if (event->len > 0 && name_ == event->name) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  }

 private:
  int fd_;
  std::string name_;
};

// The name the program shows for the SID.
std::u16string Shown(AccountApi& api, const std::u16string& sid) {
  // Falls back to the SID text in the same way the parameterized test does.
  try {
    return ResolveAccountName(api, sid);
  } catch (const AccountLookupFailure&) {
    return sid;
  }
}

// accounts.tsv is read when a policy is opened, and again only when it has changed since.
TEST_F(PosixAccountApiTest, TheAccountFileIsReadAgainWhenItHasChangedAndOnlyThen) {
  const std::filesystem::path file = directory_.Path() / "accounts.tsv";
  const std::filesystem::path other = directory_.Path() / "accounts.new";
  struct Step {
    const char* name;
    std::function<void()> change;
    const char16_t* shown;
    int readings;  // openings of the file
  };
  const Step steps[] = {
      {"first opening", [&] { WriteFile(file, "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\n"); },
       u"DESK-07\\mika", 1},
      {"unchanged", [] {}, u"DESK-07\\mika", 0},
      {"rewritten in place",
       [&] { WriteFile(file, "S-1-5-21-10-20-30-1001\tDESK-07\ttomas\t1\n"); }, u"DESK-07\\tomas",
       1},
      {"replaced by another file",
       [&] {
         WriteFile(other, "S-1-5-21-10-20-30-1001\tDESK-08\tmika\t1\n");
         // A rename puts a different file under the same name, and it must be noticed as a change
         // just as a rewrite is.
         std::filesystem::rename(other, file);
       },
       u"DESK-08\\mika", 1},
      {"unchanged since it was replaced", [] {}, u"DESK-08\\mika", 0},
      {"removed", [&] { std::filesystem::remove(file); }, u"S-1-5-21-10-20-30-1001", 0},
      {"written again", [&] { WriteFile(file, "S-1-5-21-10-20-30-1001\tDESK-07\tmika\t1\n"); },
       u"DESK-07\\mika", 1},
  };
  Openings openings(directory_.Path(), "accounts.tsv");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // WriteFile opens the file itself, so draining here leaves each step's count with only the
    // lookup's readings.
    openings.Take();  // the change's own
    // A removed file is opened zero times because there is nothing to open, and the name then
    // falls back to the SID text.
    EXPECT_EQ(Shown(api_, u"S-1-5-21-10-20-30-1001"), step.shown);
    EXPECT_EQ(openings.Take(), step.readings) << "times accounts.tsv was read";
  }
}

// The stamp kept is that of the very file read, taken as it was opened: a file replaced while
// it is read is read again at the next opening, not taken for the one read.
TEST_F(PosixAccountApiTest, AFileReplacedWhileItIsReadIsReadAgainAtTheNextOpening) {
  const std::filesystem::path file = directory_.Path() / "accounts.tsv";
  const std::filesystem::path other = directory_.Path() / "accounts.new";
  // Long enough that its reading outlasts the replacement.
  WriteFile(file, ManyValidLines() + "S-1-5-21-10-20-30-1\tDESK-07\tmika\t1\n");
  WriteFile(other, "S-1-5-21-10-20-30-1\tDESK-08\ttomas\t1\n");
  // Replaces the file as soon as the policy's opening opens it.
  const int opened = inotify_init1(IN_CLOEXEC);
  // The watch is on the file itself, so the first IN_OPEN it reports is the policy's opening of
  // the long file.
  ASSERT_GE(inotify_add_watch(opened, file.c_str(), IN_OPEN), 0);
  // renamed starts as timed_out, so if no opening is seen within 10 seconds, the check after the
  // join fails.
  std::error_code renamed{std::make_error_code(std::errc::timed_out)};
  std::thread replacer([&] {
    pollfd ready{opened, POLLIN, 0};
    if (poll(&ready, 1, 10000) == 1) std::filesystem::rename(other, file, renamed);
  });
  LsaHandle policy = OpenPolicy();
  replacer.join();
  close(opened);
  ASSERT_FALSE(renamed) << renamed.message();
  EXPECT_EQ(api_.LsaClose(policy), StatusSuccess);
  // The policy read the old file but kept the stamp taken when it opened it. The next lookup
  // therefore sees the new file as changed and reads DESK-08\tomas.
  EXPECT_EQ(Shown(api_, u"S-1-5-21-10-20-30-1"), u"DESK-08\\tomas");
}

TEST_F(PosixAccountApiTest, MapsStatusesToWindowsErrors) {
  // A status not listed, like the one in the last pair, maps to 317.
  const std::pair<NtStatus, uint32_t> cases[] = {
      {StatusSuccess, 0},       {StatusSomeNotMapped, 1301},  {StatusNoneMapped, 1332},
      {StatusAccessDenied, 5},  {StatusNoMemory, 8},          {StatusInsufficientResources, 1450},
      {StatusInvalidHandle, 6}, {StatusInvalidParameter, 87}, {StatusInternalDbCorruption, 1358},
      {0xC0000001, 317},
  };
  for (const auto& [status, error] : cases) {
    EXPECT_EQ(api_.LsaNtStatusToWinError(status), error) << std::hex << status;
  }
}

}  // namespace
}  // namespace zandrel
