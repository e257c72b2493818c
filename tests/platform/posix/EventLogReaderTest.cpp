#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "logon_source/EventLogApi.h"
#include "logon_source/SecurityIdentifier.h"
#include "logon_source/SidToText.h"
#include "platform/os/WindowsError.h"
#include "platform/posix/EventLogReader.h"
#include "platform/posix/TempEventLogDirectory.h"
#include "platform/runtime/ThreadWithStack.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {
namespace {

using posix_test::EventXml;
using posix_test::RawExport;
using posix_test::SavedLog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* Winlogon = "Microsoft-Windows-Winlogon";
constexpr const char* Namespace = "http://schemas.microsoft.com/win/2004/08/events/event";

// What reading a log gives: the record numbers, event IDs and user values (a SID as "SID " and
// its text) of its events in order, the error that stopped it (0 at a clean end), and the size
// of the read buffer at the end.
struct Reading {
  std::vector<uint64_t> records;
  std::vector<uint64_t> ids;
  std::vector<std::vector<std::u16string>> user;
  uint32_t error = 0;
  size_t bufferSize = 0;
};

class EventLogReaderTest : public ::testing::Test {
 protected:
  Reading Read(const std::string& log) {
    directory_.Write("System.xml", log);
    Reading reading;
    std::unique_ptr<EventLogReader> reader;
    EXPECT_EQ(EventLogReader::Open(u"System", reader), 0u);
    LoggedEvent event;
    uint32_t result;
    while ((result = reader->Next(event)) == 0) {
      reading.records.push_back(event.system[SystemEventRecordId].number);
      reading.ids.push_back(event.system[SystemEventId].number);
      reader->ReadUserValues(event.user);
      std::vector<std::u16string> values;
      for (const LoggedValue& value : event.user) {
        values.push_back(value.type == EvtVarTypeSid
                             ? u"SID " + SidText(SecurityIdentifier::FromBytes(value.bytes.data()))
                             : value.text);
      }
      reading.user.push_back(values);
    }
    if (result != WindowsError::NoMoreItems) reading.error = result;
    reading.bufferSize = reader->BufferSize();
    return reading;
  }

  std::vector<std::string> Events(unsigned count, const std::vector<std::string>& data = {}) {
    std::vector<std::string> events;
    for (unsigned i = 1; i <= count; ++i) {
      events.push_back(EventXml(i, Winlogon, 7001, "2026-11-24T08:00:00Z", data));
    }
    return events;
  }

  posix_test::TempEventLogDirectory directory_;
};

TEST_F(EventLogReaderTest, ReadsEventsAcrossPiecesAndEventsLargerThanAPiece) {
  // About 4 MiB of events, so that pieces of the file end inside events and inside tags.
  std::vector<std::string> many = Events(30000);
  Reading reading = Read(RawExport(many));
  EXPECT_EQ(reading.error, 0u);
  ASSERT_EQ(reading.records.size(), 30000u);
  for (uint64_t i = 0; i < reading.records.size(); ++i) ASSERT_EQ(reading.records[i], i + 1);

  std::string large(3 << 20, 'x');
  Reading big = Read(SavedLog({EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {large}),
                               EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z", {"y"})}));
  EXPECT_EQ(big.error, 0u);
  EXPECT_THAT(big.records, ElementsAre(1, 2));
  ASSERT_EQ(big.user.size(), 2u);
  EXPECT_EQ(big.user[0], std::vector<std::u16string>{Utf8ToUtf16(large)});
  EXPECT_EQ(big.user[1], std::vector<std::u16string>{u"y"});
  EXPECT_GT(big.bufferSize, EventLogReader::InitialBufferSize);
}

TEST_F(EventLogReaderTest, MarkupInsideAndBetweenEventsDoesNotEndThem) {
  std::string tricky = std::string("<Event xmlns='") + Namespace +
                       "'><!-- </Event> --><System><EventRecordID>7</EventRecordID>"
                       "<?pi </Event>?></System><EventData Note='a > b /> </Event>'>"
                       "<Data><![CDATA[</Event><Event>]]></Data><Data>&lt;/Event&gt;</Data>"
                       "</EventData></Event>";
  const std::string logs[] = {
      "<?xml version='1.0'?>\n<!DOCTYPE Events [<!NOTATION x SYSTEM '>'>]>\n<!-- <Event> -->" +
          tricky + "<?pi?>\r\n" + tricky,
      "<Events>" + tricky + "<!-- x -->\n" + tricky + "</Events >\n<!-- end -->",
  };
  for (const std::string& log : logs) {
    SCOPED_TRACE(log);
    Reading reading = Read(log);
    EXPECT_EQ(reading.error, 0u);
    EXPECT_THAT(reading.records, ElementsAre(7, 7));
    ASSERT_EQ(reading.user.size(), 2u);
    EXPECT_THAT(reading.user[1], ElementsAre(u"</Event><Event>", u"</Event>"));
  }
}

TEST_F(EventLogReaderTest, EventsTakeTheNamespaceThatTheRootDeclares) {
  std::string plain = "<Event><System><EventRecordID>1</EventRecordID></System></Event>";
  std::string prefixed =
      "<e:Event><e:System><e:EventRecordID>2</e:EventRecordID></e:System></e:Event>";
  Reading reading = Read(std::string("<Events xmlns='") + Namespace + "' xmlns:e='" + Namespace +
                         "'>" + plain + prefixed + "</Events>");
  EXPECT_EQ(reading.error, 0u);
  EXPECT_THAT(reading.records, ElementsAre(1, 2));

  // A declaration outside the event counts only where it encloses it.
  EXPECT_EQ(Read("<Events xmlns:e='urn:other'>" + prefixed + "</Events>").error,
            WindowsError::InvalidData);
  EXPECT_EQ(Read(plain).error, WindowsError::InvalidData);
}

TEST_F(EventLogReaderTest, ReadsUtf16InEitherByteOrder) {
  std::u16string text = u"<?xml version='1.0'?>" +
                        Utf8ToUtf16(SavedLog(Events(2, {"\xF0\x9F\x94\x91 \xE4\xBD\x90"})));
  auto bytes = [](const std::u16string& units, bool little, bool mark) {
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char16_t unit : units) {
      char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      out += little ? std::string{low, high} : std::string{high, low};
    }
    return out;
  };
  for (bool little : {true, false}) {
    for (bool mark : {true, false}) {
      SCOPED_TRACE(std::to_string(little) + std::to_string(mark));
      Reading reading = Read(bytes(text, little, mark));
      EXPECT_EQ(reading.error, 0u);
      EXPECT_THAT(reading.records, ElementsAre(1, 2));
      ASSERT_EQ(reading.user.size(), 2u);
      EXPECT_THAT(reading.user[1], ElementsAre(u"\U0001F511 \u4F50"));
    }
  }
}

TEST_F(EventLogReaderTest, ANulByteAnywhereIsInvalidDataNotTheEnd) {
  // A parser that stops at the NUL would drop every event after it and call the log read.
  std::vector<std::string> events = Events(1000);
  events[0] += std::string(1, '\0');
  Reading reading = Read(RawExport(events));
  EXPECT_EQ(reading.error, WindowsError::InvalidData);
  EXPECT_LE(reading.records.size(), 1u);

  std::string inside = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {"a"});
  inside.insert(inside.find("<Data>") + 6, 1, '\0');
  EXPECT_EQ(Read(inside).error, WindowsError::InvalidData);
  EXPECT_EQ(Read("<!-- a" + std::string(1, '\0') + " -->" + events[1]).error,
            WindowsError::InvalidData);
}

TEST_F(EventLogReaderTest, DeepUserDataIsReadWithoutRecursion) {
  const size_t depth = 40000;
  std::string nested;
  for (size_t i = 0; i < depth; ++i) nested += "<n>";
  nested += "S-1-5-18";
  for (size_t i = 0; i < depth; ++i) nested += "</n>";
  std::string event = std::string("<Event xmlns='") + Namespace +
                      "'><System><EventRecordID>9</EventRecordID></System><UserData>" + nested +
                      "<last>end</last></UserData></Event>";
  // A small stack: a walk that recursed would run off its end long before the leaf.
  testing::RunOnThreadWithStack(256 * 1024, [&] {
    Reading reading = Read(RawExport({event, event}));
    EXPECT_EQ(reading.error, 0u);
    EXPECT_THAT(reading.records, ElementsAre(9, 9));
    ASSERT_EQ(reading.user.size(), 2u);
    EXPECT_THAT(reading.user[0], ElementsAre(u"SID S-1-5-18", u"end"));
  });
}

TEST_F(EventLogReaderTest, RefusesWhatIsNotAWellFormedLogOfEvents) {
  const std::string event = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z");
  const std::string cases[] = {
      "x",
      event + "&amp;",
      event + "<![CDATA[x]]>",
      "<Events>" + event + "</Events><Events/>",
      "<Events>" + event + "</Event>",
      // An end tag that is not the root's: shorter, of the same length, in another case.
      "<Events>" + event + "</Foo>",
      "<Events>" + event + "</Evenst>",
      "<Events>" + event + "</events>",
      "<Events>" + event,
      "<Events>" + event + "x</Events>",
      event + "<!DOCTYPE x>",
      event + "<!-- unclosed",
      event + "<?pi unclosed",
      event.substr(0, event.size() - 4),
      "<Events a='unclosed>" + event + "</Events>",
      event + "</Event>",
      "<Event xmlns='urn:other'><System/></Event>",
  };
  for (const std::string& log : cases) {
    SCOPED_TRACE(log);
    EXPECT_EQ(Read(log).error, WindowsError::InvalidData);
  }
}

TEST_F(EventLogReaderTest, TheDoctypeIsSteppedOverByItsOwnSyntax) {
  const std::string logon = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z");
  const std::string logoff = EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z");
  // Quotes and brackets in the internal subset's comment: a scan that counted them took the
  // text up to the processing instruction's "]>" for the prolog and dropped the logon.
  Reading reading = Read("<!DOCTYPE Events [<!-- it's -->]><Events>" + logon +
                         "<?x ']><Events><?y ?>" + logoff + "</Events>");
  EXPECT_EQ(reading.error, 0u);
  EXPECT_THAT(reading.records, ElementsAre(1, 2));

  struct Case {
    const char* name;
    std::string doctype;
  };
  const Case cases[] = {
      {"an apostrophe in a comment", "<!DOCTYPE Events [<!-- don't -->]>"},
      {"the name alone", "<!DOCTYPE Events>"},
      {"a system identifier", "<!DOCTYPE Events SYSTEM \"it's ]> here\">"},
      {"a public identifier", "<!DOCTYPE Events PUBLIC \"-//it's//EN\" 'a]>\"b' >"},
      {"an identifier and a subset", "<!DOCTYPE Events SYSTEM 'e.dtd' [ ]\n>"},
      {"a subset right after the name", "<!DOCTYPE Events[]>"},
      {"processing instructions", "<!DOCTYPE Events [<?a ]> ' \" ?><?b?>]>"},
      {"element declarations",
       "<!DOCTYPE Events [\n  <!ELEMENT Events (Event)*>\n  <!ELEMENT Event ANY>\n]>"},
      {"a notation with quoted markup", "<!DOCTYPE Events [<!NOTATION n PUBLIC 'a' \"c]>'d\">]>"},
      {"declarations in a comment", "<!DOCTYPE Events [<!-- <!ENTITY x 'y'> %p; ]> -->]>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& log : {"<?xml version='1.0'?>\n" + c.doctype + "\n" + logon + logoff,
                                   c.doctype + "<Events>" + logon + logoff + "</Events>"}) {
      Reading reading = Read(log);
      EXPECT_EQ(reading.error, 0u);
      EXPECT_THAT(reading.records, ElementsAre(1, 2));
    }
  }
}

TEST_F(EventLogReaderTest, ADoctypeThatCouldChangeTheEventsOrIsNotWellFormedIsRefused) {
  // No declaration is applied: where one could change what the events say, the log is refused
  // rather than read otherwise than XML reads it.
  struct Case {
    const char* name;
    std::string doctype;
  };
  const Case cases[] = {
      {"an entity", "<!DOCTYPE Events [<!ENTITY sid 'S-1-5-18'>]>"},
      {"a parameter entity", "<!DOCTYPE Events [<!ENTITY % p '<!ELEMENT x ANY>'>]>"},
      {"an attribute default", "<!DOCTYPE Events [<!ATTLIST Event xmlns CDATA 'urn:other'>]>"},
      {"a parameter-entity reference", "<!DOCTYPE Events [%p;]>"},
      {"a reference in a declaration", "<!DOCTYPE Events [<!ELEMENT Event %p;>]>"},
      {"no name", "<!DOCTYPE [<!ELEMENT Event ANY>]>"},
      {"no space before the name", "<!DOCTYPEEvents>"},
      {"a name that is none", "<!DOCTYPE 1Events>"},
      {"an unknown keyword", "<!DOCTYPE Events SYSTEMS 'x'>"},
      {"a system keyword without its literal", "<!DOCTYPE Events SYSTEM>"},
      {"a public keyword without its system literal", "<!DOCTYPE Events PUBLIC 'p'>"},
      {"a literal without quotes", "<!DOCTYPE Events SYSTEM x>"},
      {"an unclosed literal", "<!DOCTYPE Events SYSTEM 'x>"},
      {"a conditional section", "<!DOCTYPE Events [<![INCLUDE[<!ELEMENT Event ANY>]]>]>"},
      {"text in the subset", "<!DOCTYPE Events [x]>"},
      {"an unclosed subset", "<!DOCTYPE Events [<!ELEMENT Event ANY>"},
      {"no closing bracket", "<!DOCTYPE Events []"},
      {"a keyword run into the name", "<!DOCTYPE Events [<!ELEMENTEvent ANY>]>"},
      {"markup inside a declaration", "<!DOCTYPE Events [<!ELEMENT Event <!-- x --> ANY>]>"},
      {"an unknown declaration", "<!DOCTYPE Events [<!EVENT Event>]>"},
  };
  const std::string events = RawExport(Events(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading = Read("<?xml version='1.0'?>" + c.doctype + "<Events>" + events + "</Events>");
    EXPECT_EQ(reading.error, WindowsError::InvalidData);
    EXPECT_THAT(reading.records, ElementsAre());
  }
}

TEST_F(EventLogReaderTest, AValueIsAllOfItsElementsCharacterData) {
  struct Case {
    const char* name;
    std::string data;
    std::u16string value;
  };
  const Case cases[] = {
      {"split by a comment", "S-1-5-<!---->18", u"SID S-1-5-18"},
      {"split by a processing instruction", "S-1-5-<?pi x?>18", u"SID S-1-5-18"},
      {"text and CDATA", "a<![CDATA[<b>]]>c", u"a<b>c"},
      {"white space between comments", "a<!-- --> \t <?pi?>b", u"a \t b"},
      {"white space alone", " \n", u" \n"},
      {"references", "&lt;&gt;&amp;&apos;&quot;&#65;&#x1F600;&#9;", u"<>&'\"A\U0001F600\t"},
      {"ampersands in markup", "<!-- & --><?pi &?><![CDATA[&#0;]]>", u"&#0;"},
      {"nothing", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading = Read(EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {c.data, "x"}));
    EXPECT_EQ(reading.error, 0u);
    ASSERT_EQ(reading.user.size(), 1u);
    EXPECT_THAT(reading.user[0], ElementsAre(c.value, u"x"));
  }

  // System values and the leaves of UserData too.
  Reading reading = Read(std::string("<Event xmlns='") + Namespace +
                         "'><System><EventID>70<!-- -->01</EventID><EventRecordID>1<?pi?>2"
                         "<![CDATA[3]]></EventRecordID></System><UserData><a>S-1-<!---->5-18"
                         "</a><b><c>x<![CDATA[y]]></c></b></UserData></Event>");
  EXPECT_EQ(reading.error, 0u);
  EXPECT_THAT(reading.ids, ElementsAre(7001));
  EXPECT_THAT(reading.records, ElementsAre(123));
  ASSERT_EQ(reading.user.size(), 1u);
  EXPECT_THAT(reading.user[0], ElementsAre(u"SID S-1-5-18", u"xy"));
}

TEST_F(EventLogReaderTest, AReferenceThatXmlForbidsMakesTheLogInvalidData) {
  // The parser would cut the value at a NUL, or change it, and read the log on.
  const char* const references[] = {
      "&#0;",     "&#x0;",      "&#8;",       "&#xB;",         "&#xD800;", "&#xDFFF;", "&#xFFFE;",
      "&#xFFFF;", "&#x110000;", "&#1114112;", "&#4294967361;", "&#;",      "&#x;",     "&#X41;",
      "&#x4G;",   "&#65",       "&lt",        "&name;",        "a & b",    "&",
  };
  const std::string logoff = EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z");
  for (const char* reference : references) {
    SCOPED_TRACE(reference);
    const std::string inValue =
        EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {std::string("S-1-5-18") + reference});
    std::string inAttribute = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {"S-1-5-18"});
    inAttribute.replace(inAttribute.find("<Data>"), 6,
                        std::string("<Data Name='") + reference + "'>");
    const std::string inRoot = std::string("<Events xmlns='") + Namespace + reference + "'>";
    for (const std::string& log : {RawExport({inValue, logoff}), RawExport({inAttribute, logoff}),
                                   inRoot + logoff + "</Events>"}) {
      Reading reading = Read(log);
      EXPECT_EQ(reading.error, WindowsError::InvalidData);
      EXPECT_THAT(reading.records, ElementsAre());
    }
  }
}

TEST_F(EventLogReaderTest, WhatLiesBetweenEventsIsDroppedAsItIsPassed) {
  // Each stretch is 16 times the buffer's first size: a reader that held it would grow the buffer.
  const std::string blanks(16 * EventLogReader::InitialBufferSize, ' ');
  const std::string filler(16 * EventLogReader::InitialBufferSize, 'x');
  const std::string logon = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z");
  const std::string logoff = EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z");
  struct Case {
    const char* name;
    std::string log;
  };
  const Case cases[] = {
      {"blanks", logon + blanks + logoff},
      {"a comment", logon + "<!--" + filler + "-->" + logoff},
      {"a processing instruction", logon + "<?pi " + filler + "?>" + logoff},
      {"blanks and a comment before the first event",
       blanks + "<!--" + filler + "-->" + logon + logoff},
      {"a comment in the DOCTYPE", "<!DOCTYPE Events [<!--" + filler + "-->]>" + logon + logoff},
      {"a processing instruction in the DOCTYPE",
       "<!DOCTYPE Events [<?pi " + filler + "?>]>" + logon + logoff},
      {"a literal in the DOCTYPE", "<!DOCTYPE Events SYSTEM '" + filler + "'>" + logon + logoff},
      {"a declaration in the DOCTYPE", "<!DOCTYPE Events [<!ELEMENT Events" + blanks + "ANY>" +
                                           blanks + "]" + blanks + ">" + logon + logoff},
      {"blanks in and after the root", "<Events>" + blanks + logon + blanks + logoff + "</Events" +
                                           blanks + ">" + blanks + "<!--" + filler + "-->"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading = Read(c.log);
    EXPECT_EQ(reading.error, 0u);
    EXPECT_THAT(reading.records, ElementsAre(1, 2));
    EXPECT_EQ(reading.bufferSize, EventLogReader::InitialBufferSize);
  }
}

TEST_F(EventLogReaderTest, NamespacesAreResolvedByScope) {
  const std::string ns = Namespace;
  auto system = [](const std::string& prefix, unsigned record) {
    return "<" + prefix + "System><" + prefix + "EventRecordID>" + std::to_string(record) + "</" +
           prefix + "EventRecordID></" + prefix + "System>";
  };
  std::string manyDeclarations;
  for (int i = 1; i <= 1000; ++i) {
    manyDeclarations += " xmlns:p" + std::to_string(i) + "='urn:p" + std::to_string(i) + "'";
  }
  struct Case {
    const char* name;
    std::string log;
    std::vector<uint64_t> records;
    uint32_t error;
    std::vector<std::vector<std::u16string>> user = {};
  };
  const Case cases[] = {
      {"the default namespace", "<Event xmlns='" + ns + "'>" + system("", 1) + "</Event>", {1}, 0},
      {"a prefix", "<e:Event xmlns:e='" + ns + "'>" + system("e:", 2) + "</e:Event>", {2}, 0},
      {"the root's default namespace",
       "<Events xmlns='" + ns + "'><Event>" + system("", 3) + "</Event></Events>",
       {3},
       0},
      {"the root's prefix",
       "<Events xmlns:e='" + ns + "'><e:Event>" + system("e:", 4) + "</e:Event></Events>",
       {4},
       0},
      {"the root's last of many declarations",
       "<Events" + manyDeclarations + " xmlns='" + ns + "'><Event>" + system("", 5) +
           "</Event><Event>" + system("", 6) + "</Event></Events>",
       {5, 6},
       0},
      {"the event redeclares the default namespace",
       "<Events xmlns='" + ns + "'><Event xmlns='urn:other'>" + system("", 1) + "</Event></Events>",
       {},
       WindowsError::InvalidData},
      {"the event undeclares the default namespace",
       "<Events xmlns='" + ns + "'><Event xmlns=''>" + system("", 1) + "</Event></Events>",
       {},
       WindowsError::InvalidData},
      {"the event redeclares the prefix",
       "<Events xmlns:e='" + ns + "'><e:Event xmlns:e='urn:other'>" + system("e:", 1) +
           "</e:Event></Events>",
       {},
       WindowsError::InvalidData},
      {"the event declares what the root does not",
       "<Events xmlns='urn:other'><Event xmlns='" + ns + "'>" + system("", 7) + "</Event></Events>",
       {7},
       0},
      {"System redeclares the default namespace",
       "<Event xmlns='" + ns +
           "'><System xmlns='urn:other'><EventRecordID>1</EventRecordID>"
           "</System></Event>",
       {},
       WindowsError::InvalidData},
      {"a system value in another namespace",
       "<Event xmlns='" + ns +
           "' xmlns:o='urn:other'><System><EventRecordID xmlns='urn:other'>1"
           "</EventRecordID><o:EventRecordID>2</o:EventRecordID><EventRecordID>8</EventRecordID>"
           "</System></Event>",
       {8},
       0},
      {"a system value of an undeclared prefix",
       "<Event xmlns='" + ns + "'><System><x:EventRecordID>1</x:EventRecordID></System></Event>",
       {0},
       0},
      {"an event of an undeclared prefix",
       "<x:Event>" + system("x:", 1) + "</x:Event>",
       {},
       WindowsError::InvalidData},
      {"an event's declaration ends with it",
       "<e:Event xmlns:e='" + ns + "'>" + system("e:", 9) + "</e:Event><e:Event>" +
           system("e:", 10) + "</e:Event>",
       {9},
       WindowsError::InvalidData},
      {"values in another namespace",
       "<Event xmlns='" + ns + "' xmlns:e='" + ns + "'>" + system("", 11) +
           "<EventData><Data>a</Data><Data xmlns='urn:other'>b</Data><e:Data>c</e:Data>"
           "<Data xmlns:e='urn:other'>d</Data></EventData></Event>",
       {11},
       0,
       {{u"a", u"c", u"d"}}},
      {"EventData in another namespace",
       "<Event xmlns='" + ns + "'>" + system("", 12) +
           "<EventData xmlns='urn:other'><Data>a</Data></EventData><UserData><x>b</x></UserData>"
           "</Event>",
       {12},
       0,
       {{u"b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading = Read(c.log);
    EXPECT_EQ(reading.error, c.error);
    EXPECT_EQ(reading.records, c.records);
    // Events without values unless the case names them.
    EXPECT_EQ(reading.user, c.user.empty() ? decltype(c.user)(c.records.size()) : c.user);
  }
}

// Allocation that fails after a given number of calls, for the XML parser.
size_t allocationsLeft = 0;
void* CountedAllocate(size_t size) {
  if (allocationsLeft == 0) return nullptr;
  --allocationsLeft;
  return std::malloc(size);
}

TEST_F(EventLogReaderTest, ParserOutOfMemoryIsOutOfMemory) {
  auto allocate = pugi::get_memory_allocation_function();
  auto deallocate = pugi::get_memory_deallocation_function();
  pugi::set_memory_management_functions(CountedAllocate, std::free);
  allocationsLeft = 0;
  directory_.Write("System.xml", RawExport(Events(3)));
  std::unique_ptr<EventLogReader> reader;
  ASSERT_EQ(EventLogReader::Open(u"System", reader), 0u);
  LoggedEvent event;
  EXPECT_THROW(static_cast<void>(reader->Next(event)), std::bad_alloc);
  pugi::set_memory_management_functions(allocate, deallocate);
}

}  // namespace
}  // namespace zandrel::posix
