/*
 * Tests EventLogReader, which reads one event at a time from an event log stored as XML in a
 * temporary log directory. The log is either a raw export of events or a saved log with one root
 * around them. Read writes the log as System.xml, opens it by name and calls Next until it stops,
 * gathering record numbers, event IDs and user values, with SIDs read back to text. The tests then
 * check what is read and which error ends the reading. The cases cover buffering across pieces,
 * UTF-8 and UTF-16, the DOCTYPE, references, namespaces, characters XML forbids and allocation
 * failure in the parser.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// Provider name passed to EventXml for every generated event.
constexpr const char* Winlogon = "Microsoft-Windows-Winlogon";
// The event schema namespace: elements must be in it to be read as events or system values, as
// NamespacesAreResolvedByScope shows.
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

// The bytes of UTF-16 text in either byte order, after a byte-order mark or not.
std::string Utf16(const std::u16string& units, bool little, bool mark) {
  // A byte-order mark is the bytes FF FE for little-endian and FE FF for big-endian.
  std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (char16_t unit : units) {
    // Each unit is split into its low and high byte and written low first for little-endian; the
    // units of a surrogate pair, or a lone surrogate, pass through unchanged.
    char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    out += little ? std::string{low, high} : std::string{high, low};
  }
  return out;
}

class EventLogReaderTest : public ::testing::Test {
 protected:
  Reading Read(const std::string& log) {
    // Every call rewrites the same file, so one fixture can read many logs in turn.
    directory_.Write("System.xml", log);
    Reading reading;
    std::unique_ptr<EventLogReader> reader;
    // Open is expected to succeed for every log here; faults in the content surface only from
    // Next.
    EXPECT_EQ(EventLogReader::Open(u"System", reader), 0u);
    LoggedEvent event;
    uint32_t result;
    // Next returns 0 for each event read and an error code otherwise; the loop stops at the first
    // nonzero result.
    while ((result = reader->Next(event)) == 0) {
      reading.records.push_back(event.system[SystemEventRecordId].number);
      reading.ids.push_back(event.system[SystemEventId].number);
      // User values are read only on request, after Next, into the event's own user list.
      reader->ReadUserValues(event.user);
      std::vector<std::u16string> values;
      for (const LoggedValue& value : event.user) {
        // A value of SID type arrives as bytes and is printed with a SID prefix, so a test can see
        // that the reader turned text such as S-1-5-18 into a SID.
        values.push_back(value.type == EvtVarTypeSid
                             ? u"SID " + SidText(SecurityIdentifier::FromBytes(value.bytes.data()))
                             : value.text);
      }
      reading.user.push_back(values);
    }
    // NoMoreItems is the clean end and stays 0, so error holds only a real failure.
    if (result != WindowsError::NoMoreItems) reading.error = result;
    // The size is taken after the last Next, to show whether any event or gap made the buffer
    // grow.
    reading.bufferSize = reader->BufferSize();
    return reading;
  }

  std::vector<std::string> Events(unsigned count, const std::vector<std::string>& data = {}) {
    std::vector<std::string> events;
    for (unsigned i = 1; i <= count; ++i) {
      // Events numbered 1 to count, all with ID 7001 and the same time, each with the same data
      // values.
      events.push_back(EventXml(i, Winlogon, 7001, "2026-11-24T08:00:00Z", data));
    }
    return events;
  }

  posix_test::TempEventLogDirectory directory_;
};

TEST_F(EventLogReaderTest, ReadsEventsAcrossPiecesAndEventsLargerThanAPiece) {
  // About 4 MiB of events, so that pieces of the file end inside events and inside tags.
  std::vector<std::string> many = Events(30000);
  // Records must come back in file order, numbered from 1 with no gap and no repeat.
  Reading reading = Read(RawExport(many));
  EXPECT_EQ(reading.error, 0u);
  ASSERT_EQ(reading.records.size(), 30000u);
  for (uint64_t i = 0; i < reading.records.size(); ++i) ASSERT_EQ(reading.records[i], i + 1);

  // 3 << 20 is 3 MiB of 'x' in one value, so the event is larger than a piece and the buffer must
  // grow past its first size.
  std::string large(3 << 20, 'x');
  Reading big = Read(SavedLog({EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {large}),
                               EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z", {"y"})}));
  EXPECT_EQ(big.error, 0u);
  EXPECT_THAT(big.records, ElementsAre(1, 2));
  ASSERT_EQ(big.user.size(), 2u);
  // The huge value must come through whole, and the event after it must still be read.
  EXPECT_EQ(big.user[0], std::vector<std::u16string>{Utf8ToUtf16(large)});
  EXPECT_EQ(big.user[1], std::vector<std::u16string>{u"y"});
  EXPECT_GT(big.bufferSize, EventLogReader::InitialBufferSize);
}

TEST_F(EventLogReaderTest, MarkupInsideAndBetweenEventsDoesNotEndThem) {
  // Every "</Event>" or "<Event>" inside this event sits in a comment, a processing instruction,
  // an attribute value, CDATA or an escaped reference. None of these may end or start an event, so
  // only the last tag closes it.
  std::string tricky = std::string("<Event xmlns='") + Namespace +
                       "'><!-- </Event> --><System><EventRecordID>7</EventRecordID>"
                       "<?pi </Event>?></System><EventData Note='a > b /> </Event>'>"
                       "<Data><![CDATA[</Event><Event>]]></Data><Data>&lt;/Event&gt;</Data>"
                       "</EventData></Event>";
  // The first log is a raw export behind a prolog with a declaration, a DOCTYPE holding '>' in a
  // notation literal, and a comment. The second is a saved log whose end tag has a blank before
  // '>' and a comment after it.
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
    // The CDATA section and the escaped reference each give their text literally as a value.
    EXPECT_THAT(reading.user[1], ElementsAre(u"</Event><Event>", u"</Event>"));
  }
}

TEST_F(EventLogReaderTest, EventsTakeTheNamespaceThatTheRootDeclares) {
  std::string plain = "<Event><System><EventRecordID>1</EventRecordID></System></Event>";
  std::string prefixed =
      "<e:Event><e:System><e:EventRecordID>2</e:EventRecordID></e:System></e:Event>";
  // The root declares both the default namespace and prefix e, so the plain and the prefixed
  // events are in the same namespace.
  Reading reading = Read(std::string("<Events xmlns='") + Namespace + "' xmlns:e='" + Namespace +
                         "'>" + plain + prefixed + "</Events>");
  EXPECT_EQ(reading.error, 0u);
  EXPECT_THAT(reading.records, ElementsAre(1, 2));

  // A declaration outside the event counts only where it encloses it.
  EXPECT_EQ(Read("<Events xmlns:e='urn:other'>" + prefixed + "</Events>").error,
            WindowsError::InvalidData);
  // With no declaration anywhere, the plain event is in no namespace and is refused.
  EXPECT_EQ(Read(plain).error, WindowsError::InvalidData);
}

TEST_F(EventLogReaderTest, ReadsUtf16InEitherByteOrder) {
  // The declaration names no encoding, so the bytes alone decide between UTF-8 and UTF-16 in every
  // variant below.
  std::u16string text = u"<?xml version='1.0'?>" +
                        Utf8ToUtf16(SavedLog(Events(2, {"\xF0\x9F\x94\x91 \xE4\xBD\x90"})));
  // Every combination of byte order and mark, including big-endian without a mark, must be
  // detected from the bytes alone.
  for (bool little : {true, false}) {
    for (bool mark : {true, false}) {
      SCOPED_TRACE(std::to_string(little) + std::to_string(mark));
      Reading reading = Read(Utf16(text, little, mark));
      EXPECT_EQ(reading.error, 0u);
      EXPECT_THAT(reading.records, ElementsAre(1, 2));
      ASSERT_EQ(reading.user.size(), 2u);
      // The character above U+FFFF becomes a surrogate pair in UTF-16 and must survive each byte
      // order, like the one below it.
      EXPECT_THAT(reading.user[1], ElementsAre(u"\U0001F511 \u4F50"));
    }
  }
}

TEST_F(EventLogReaderTest, ANulByteAnywhereIsInvalidDataNotTheEnd) {
  // A parser that stops at the NUL would drop every event after it and call the log read.
  std::vector<std::string> events = Events(1000);
  // The NUL ends the first event's text, so at most that event may be read before the error.
  events[0] += std::string(1, '\0');
  Reading reading = Read(RawExport(events));
  // InvalidData, not a clean end: stopping quietly here would drop the 999 events that follow.
  EXPECT_EQ(reading.error, WindowsError::InvalidData);
  EXPECT_LE(reading.records.size(), 1u);

  std::string inside = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {"a"});
  // Adding 6 skips "<Data>", so the NUL sits at the start of the value.
  inside.insert(inside.find("<Data>") + 6, 1, '\0');
  EXPECT_EQ(Read(inside).error, WindowsError::InvalidData);
  // A NUL inside a comment is refused too, although comments are otherwise skipped.
  EXPECT_EQ(Read("<!-- a" + std::string(1, '\0') + " -->" + events[1]).error,
            WindowsError::InvalidData);
}

TEST_F(EventLogReaderTest, DeepUserDataIsReadWithoutRecursion) {
  // 40000 levels deep; both the deep leaf and the sibling after it must still come out as the
  // event's values, in order.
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
    // Two copies check that the reader goes on to the next event after such a deep one.
    Reading reading = Read(RawExport({event, event}));
    EXPECT_EQ(reading.error, 0u);
    EXPECT_THAT(reading.records, ElementsAre(9, 9));
    ASSERT_EQ(reading.user.size(), 2u);
    EXPECT_THAT(reading.user[0], ElementsAre(u"SID S-1-5-18", u"end"));
  });
}

TEST_F(EventLogReaderTest, RefusesWhatIsNotAWellFormedLogOfEvents) {
  const std::string event = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z");
  // Each log is either malformed XML or no log of events. The cases include text, references or
  // CDATA outside elements, two roots, mismatched or missing end tags, unterminated markup, a
  // DOCTYPE after an event, a cut event, an unclosed attribute, a stray end tag and an event in
  // another namespace.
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
    // Every case ends in InvalidData, whether or not events were read before the fault.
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
  // Both events must be read: the '?>' of the instruction, not a quote or bracket count, ends it.
  EXPECT_EQ(reading.error, 0u);
  EXPECT_THAT(reading.records, ElementsAre(1, 2));

  struct Case {
    const char* name;
    std::string doctype;
  };
  // Quotes and "]>" inside literals, comments and processing instructions must not end the DOCTYPE
  // early, and declarations may span lines.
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
    // Each DOCTYPE is tried after an XML declaration before a raw export, and alone before a saved
    // log's root.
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
  // Entities, parameter entities, attribute defaults and references could change values or
  // namespaces; the other cases are malformed DOCTYPEs, from a missing name to an unknown
  // declaration.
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
    // The refusal comes before any event, so none is reported.
    EXPECT_THAT(reading.records, ElementsAre());
  }
}

TEST_F(EventLogReaderTest, AValueIsAllOfItsElementsCharacterData) {
  struct Case {
    const char* name;
    std::string data;
    std::u16string value;
  };
  // A value joins all the character data of its element. Comments and processing instructions drop
  // out, CDATA and references give their text, and white space is kept as it stands.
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
    // The value under test comes first and "x" second, so a value that swallowed or lost its
    // neighbour would show.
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
  // Split numbers are joined before they are read: 70 and 01 give 7001, and 1, 2 and 3 give 123;
  // in UserData, "S-1-" and "5-18" give a SID.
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
  // Each reference is tried in a Data value, in an attribute value and in the root's namespace
  // declaration. The list covers code points XML forbids, a number beyond 32 bits, malformed or
  // unterminated references, an uppercase X, an undeclared entity and a bare ampersand.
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
      // No record comes out in any of the three places: a bad first event is not reported, and the
      // logoff after it is never reached.
      EXPECT_EQ(reading.error, WindowsError::InvalidData);
      EXPECT_THAT(reading.records, ElementsAre());
    }
  }
}

// Where a character can stand in a log: the text before and after it (ASCII), so that the same
// place serves UTF-8 and UTF-16 files.
struct Place {
  const char* name;
  std::string before;
  std::string after;
};

// Each log holds one '@' that marks the place; the text around it becomes before and after, and
// any other '@' becomes 'x'.
std::vector<Place> Places() {
  // The logon's value ends in '@', so the "in a value" place has its marker there.
  const std::string logon = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {"S-1-5-18@"});
  const std::string logoff = EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z");
  std::string inAttribute = logon;
  inAttribute.replace(inAttribute.find("<Data>"), 6, "<Data Name='@'>");
  std::vector<std::pair<const char*, std::string>> logs = {
      {"in a value", RawExport({logon, logoff})},
      {"in an attribute", RawExport({inAttribute, logoff})},
      {"between events", "<Events>" + logon + "@" + logoff + "</Events>"},
      {"in a comment between events", RawExport({logon, "<!--@-->" + logoff})},
      {"in a processing instruction", RawExport({logon, "<?pi @?>" + logoff})},
      {"in the DOCTYPE", "<!DOCTYPE Events SYSTEM '@'>" + RawExport({logon, logoff})},
  };
  std::vector<Place> places;
  for (auto& [name, log] : logs) {
    // The logon's own marker stays where the place is elsewhere: it becomes an 'x'.
    const size_t at = name == std::string("in a value") ? log.find('@') : log.rfind('@');
    // The marker itself is dropped, so before + after with nothing between them is the log without
    // the place's character.
    std::string before = log.substr(0, at), after = log.substr(at + 1);
    for (std::string* part : {&before, &after}) std::replace(part->begin(), part->end(), '@', 'x');
    places.push_back({name, before, after});
  }
  return places;
}

TEST_F(EventLogReaderTest, TextThatXmlDoesNotAllowIsInvalidDataWhereverItStands) {
  // Text the parser would read as a value, or that the reader steps over unseen, changed or not:
  // a raw ESC in a user name let a log drive the terminal the table is written to.
  const std::vector<Place> places = Places();
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    // The place holds text: a character allowed there reads both events.
    Reading good = Read(place.before + "\t" + place.after);
    EXPECT_EQ(good.error, 0u);
    EXPECT_THAT(good.records, ElementsAre(1, 2));
    // The same place written in UTF-16 LE with a mark, to show that each place takes a character
    // in both encodings before the forbidden ones are tried.
    Reading good16 =
        Read(Utf16(Utf8ToUtf16(place.before) + u"\t" + Utf8ToUtf16(place.after), true, true));
    EXPECT_EQ(good16.error, 0u);
    EXPECT_THAT(good16.records, ElementsAre(1, 2));
  }

  // Characters outside XML's Char, raw, in UTF-8 and in UTF-16 of either byte order.
  const char16_t characters[] = {0x1, 0x8, 0xB, 0xC, 0xE, 0x1B, 0x1F, 0xFFFE, 0xFFFF};
  // Units that are no UTF-16 text: surrogates without their other half.
  const std::u16string surrogates[] = {
      {0xD800, u'x'}, {0xDBFF}, {0xDC00}, {0xDFFF, 0xD800}, {0xDBFF, 0xDBFF, 0xDFFF}};
  // Bytes that are no UTF-8 text.
  const char* const bytes[] = {
      "\xE9",              // Latin-1
      "\x80",              // a continuation byte alone
      "\xC0\xAF",          // an overlong '/'
      "\xC1\xBF",          // an overlong DEL
      "\xE0\x80\xAF",      // an overlong '/' of three bytes
      "\xF0\x8F\xBF\xBF",  // an overlong U+FFFF of four bytes
      "\xED\xA0\x80",      // an encoded surrogate
      "\xED\xBF\xBF",      // another
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",  // a lead byte above F4
      "\xFF",
      "\xE4\xBD",  // a sequence cut short
      "\xF0\x9F\x94",
  };
  for (const Place& place : places) {
    const std::u16string before = Utf8ToUtf16(place.before), after = Utf8ToUtf16(place.after);
    // Encoding 0 writes the whole log as UTF-8 through Utf16ToUtf8; encodings 1 and 2 write it as
    // UTF-16 with a mark in each byte order.
    for (char16_t character : characters) {
      for (int encoding = 0; encoding < 3; ++encoding) {
        SCOPED_TRACE(std::string(place.name) + ", U+" + std::to_string(character) + ", " +
                     (encoding == 0   ? "UTF-8"
                      : encoding == 1 ? "UTF-16 LE"
                                      : "UTF-16 BE"));
        const std::u16string units = before + character + after;
        EXPECT_EQ(
            Read(encoding == 0 ? Utf16ToUtf8(units) : Utf16(units, encoding == 1, true)).error,
            WindowsError::InvalidData);
      }
    }
    // Lone or misordered surrogates can be written only as UTF-16 units, so they are tried in both
    // byte orders; their UTF-8 forms are among the bad bytes.
    for (const std::u16string& units : surrogates) {
      for (bool little : {true, false}) {
        SCOPED_TRACE(std::string(place.name) + ", surrogates from " + std::to_string(units[0]) +
                     (little ? ", UTF-16 LE" : ", UTF-16 BE"));
        EXPECT_EQ(Read(Utf16(before + units + after, little, true)).error,
                  WindowsError::InvalidData);
      }
    }
    for (const char* sequence : bytes) {
      SCOPED_TRACE(std::string(place.name) + ", bytes " + ::testing::PrintToString(sequence));
      // The raw bytes go straight into the UTF-8 file, once bare and once after a UTF-8 byte-order
      // mark.
      EXPECT_EQ(Read(place.before + sequence + place.after).error, WindowsError::InvalidData);
      EXPECT_EQ(Read("\xEF\xBB\xBF" + place.before + sequence + place.after).error,
                WindowsError::InvalidData);
    }
  }
}

TEST_F(EventLogReaderTest, ACharacterSplitByTheBuffersFirstRefillIsCheckedWhole) {
  // A raw export whose logon's value is `text` after padding that puts it at byte `at` of the
  // file; with `units`, the same in UTF-16 LE after its byte-order mark, the text at byte `at`.
  const std::string logoff = EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z");
  const std::string log =
      RawExport({EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {"@"}), logoff});
  const size_t marker = log.find('@');
  auto utf8At = [&](size_t at, const std::string& text) {
    // The run of 'x' moves the text from the marker's offset to byte at of the file, so at must
    // not lie before the marker.
    return log.substr(0, marker) + std::string(at - marker, 'x') + text + log.substr(marker + 1);
  };
  auto utf16At = [&](size_t at, const std::u16string& text) {
    const std::u16string units = Utf8ToUtf16(log);
    // The mark takes 2 bytes and each unit 2 more, so text at unit (at - 2) / 2 starts at byte at.
    // For example, at = 1002 with the marker at unit 100 gives 500 - 100 = 400 units of padding.
    const size_t padding = (at - 2) / 2 - marker;
    return Utf16(
        units.substr(0, marker) + std::u16string(padding, u'x') + text + units.substr(marker + 1),
        true, true);
  };
  // The first refill comes after InitialBufferSize bytes, so text placed at boundary - split has
  // split bytes in the first piece and the rest in the next.
  const size_t boundary = EventLogReader::InitialBufferSize;

  // Well-formed sequences of two, three and four bytes, each split after every inner byte, must be
  // read whole.
  for (const char* character : {"\xC3\xA9", "\xE4\xBD\x90", "\xF0\x9F\x94\x91", "\xEF\xBF\xBD"}) {
    const std::string text = character;
    for (size_t split = 1; split < text.size(); ++split) {
      SCOPED_TRACE(::testing::PrintToString(text) + " split after byte " + std::to_string(split));
      const size_t at = boundary - split;
      Reading reading = Read(utf8At(at, text));
      EXPECT_EQ(reading.error, 0u);
      ASSERT_EQ(reading.user.size(), 2u);
      // The value is the padding followed by the character, so nothing was lost or doubled at the
      // split.
      EXPECT_EQ(reading.user[0],
                std::vector<std::u16string>{Utf8ToUtf16(std::string(at - marker, 'x') + text)});
    }
  }
  // Sequences UTF-8 or XML refuses, among them an encoded surrogate and one past U+10FFFF, must be
  // refused even when the split leaves neither piece with the whole sequence.
  for (const char* sequence :
       {"\xEF\xBF\xBF", "\xEF\xBF\xBE", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE0\x9F\xBF"}) {
    const std::string text = sequence;
    for (size_t split = 1; split < text.size(); ++split) {
      SCOPED_TRACE(::testing::PrintToString(text) + " split after byte " + std::to_string(split));
      EXPECT_EQ(Read(utf8At(boundary - split, text)).error, WindowsError::InvalidData);
    }
  }
  // A cut sequence whose first byte closes the first piece.
  EXPECT_EQ(Read(utf8At(boundary - 1, "\xE4x")).error, WindowsError::InvalidData);

  // In UTF-16, a surrogate pair split there, and a high surrogate whose low half is missing.
  const std::u16string key = u"\U0001F511";
  // At boundary - 4 the pair lies wholly in the first piece, at boundary - 2 it straddles the
  // refill, and at boundary it starts the second piece.
  for (size_t at : {boundary - 4, boundary - 2, boundary}) {
    SCOPED_TRACE("UTF-16 at byte " + std::to_string(at));
    Reading reading = Read(utf16At(at, key));
    EXPECT_EQ(reading.error, 0u);
    ASSERT_EQ(reading.user.size(), 2u);
    // The value must end in the pair, its last two units, joined across the split.
    EXPECT_EQ(reading.user[0][0].substr(reading.user[0][0].size() - 2), key);
    // Replacing the low half with 'x' leaves a lone high surrogate at the same place.
    EXPECT_EQ(Read(utf16At(at, key.substr(0, 1) + u"x")).error, WindowsError::InvalidData);
  }
}

TEST_F(EventLogReaderTest, WhiteSpaceBetweenASavedLogsEventsIsSteppedOverInEveryForm) {
  const std::string logon = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z");
  const std::string logoff = EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z");
  // Each between the events, and before and after them inside the root.
  const char* const between[] = {
      "&#10;",
      "&#x9;",
      "&#13;",
      "&#32;",
      "&#xA;",
      "&#xa;",
      "&#x20;",
      "&#000000010;",
      "&#x0000D;",
      "<![CDATA[]]>",
      "<![CDATA[ \t\r\n]]>",
      " &#10;<!-- c -->\n<![CDATA[ ]]><?pi ?>&#9;\r\n<![CDATA[\n]]>&#x20; ",
  };
  // References to tab, line feed, carriage return and space, with leading zeros or lowercase hex,
  // and CDATA holding only white space all count as white space in a saved log's root. Each text
  // goes before, between and after the events, in UTF-8 and in UTF-16.
  for (const char* text : between) {
    SCOPED_TRACE(text);
    const std::string log =
        std::string("<Events>") + text + logon + text + logoff + text + "</Events>";
    for (const std::string& file : {log, Utf16(Utf8ToUtf16(log), true, true)}) {
      Reading reading = Read(file);
      EXPECT_EQ(reading.error, 0u);
      EXPECT_THAT(reading.records, ElementsAre(1, 2));
    }
    // A root that holds only such text has no events and ends cleanly.
    Reading none = Read(std::string("<Events>") + text + "</Events>");
    EXPECT_EQ(none.error, 0u);
    EXPECT_THAT(none.records, ElementsAre());
  }
}

TEST_F(EventLogReaderTest, OtherTextBetweenEventsIsInvalidData) {
  const std::string logon = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z");
  const std::string logoff = EventXml(2, Winlogon, 7002, "2026-11-24T09:00:00Z");
  // A saved log's root holds events only: text that is not white space is refused, whether XML
  // allows it there (it is then no event) or not.
  const char* const inRoot[] = {
      "x",
      "&#65;",
      "&amp;",
      "&lt;",
      "&#xA0;",
      "&#x85;",
      "&#x3000;",
      "&#0;",
      "&#xD800;",
      "&#x110000;",
      "&#99999999999;",
      "&#X0A;",
      "&#10",
      "&#;",
      "&#x;",
      "&#-10;",
      "&name;",
      "&",
      "\xC2\xA0",
      "<![CDATA[x]]>",
      "<![CDATA[ x ]]>",
      "<![CDATA[\xC2\xA0]]>",
      "<![CDATA[ ]]",
      "<![CDATA[ ",
      "<![CDATA ]]>",
  };
  for (const char* text : inRoot) {
    SCOPED_TRACE(text);
    // The text comes after the logon, so exactly record 1 is read before the error.
    Reading reading = Read("<Events>" + logon + text + logoff + "</Events>");
    EXPECT_EQ(reading.error, WindowsError::InvalidData);
    EXPECT_THAT(reading.records, ElementsAre(1));
  }
  // Outside any element XML allows only raw white space, comments and processing instructions:
  // between a raw export's events, and before and after a saved log's root.
  for (const char* text : {"&#10;", "&#32;", "<![CDATA[ ]]>", "<![CDATA[]]>"}) {
    SCOPED_TRACE(text);
    for (const std::string& log : {logon + text + logoff, text + logon + logoff,
                                   std::string(text) + "<Events>" + logon + "</Events>",
                                   "<Events>" + logon + "</Events>" + text}) {
      EXPECT_EQ(Read(log).error, WindowsError::InvalidData);
    }
  }
}

TEST_F(EventLogReaderTest, AnEncodingDeclaredOtherThanUtf8OrUtf16IsInvalidData) {
  const std::string events = RawExport(Events(2, {"Jos\xC3\xA9"}));
  struct Case {
    const char* name;
    std::string declaration;
  };
  // The bytes' own encoding governs between these two, as a byte-order mark would.
  const Case read[] = {
      {"none", "<?xml version='1.0'?>"},
      {"UTF-8", "<?xml version='1.0' encoding='UTF-8'?>"},
      {"utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"},
      {"Utf-8 and standalone", "<?xml version='1.0' encoding='Utf-8' standalone='yes'?>"},
      {"UTF-16", "<?xml version='1.0' encoding='UTF-16'?>"},
      {"utf-16 with blanks around '='", "<?xml version = '1.0'\r\n\tencoding =\n\"utf-16\" ?>"},
      {"a processing instruction named like it", "<?xml-stylesheet encoding='latin1'?>"},
  };
  // Each accepted declaration is tried with no mark, with a UTF-8 mark, as UTF-16 LE with a mark
  // and as UTF-16 BE without; the value "José" must read the same in all.
  for (const Case& c : read) {
    SCOPED_TRACE(c.name);
    const std::string log = c.declaration + "\r\n" + events;
    for (const std::string& file : {log, "\xEF\xBB\xBF" + log, Utf16(Utf8ToUtf16(log), true, true),
                                    Utf16(Utf8ToUtf16(log), false, false)}) {
      Reading reading = Read(file);
      EXPECT_EQ(reading.error, 0u);
      EXPECT_THAT(reading.records, ElementsAre(1, 2));
      ASSERT_EQ(reading.user.size(), 2u);
      EXPECT_THAT(reading.user[1], ElementsAre(u"Jos\u00E9"));
    }
  }
  // Others are not followed, not even where the log's text would read alike (ASCII): reading
  // one as UTF-8 would change its values without a word.
  const Case refused[] = {
      {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?>"},
      {"windows-1252", "<?xml version='1.0' encoding='windows-1252'?>"},
      {"US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?>"},
      {"Shift_JIS", "<?xml version='1.0' encoding='Shift_JIS'?>"},
      {"UTF-16LE", "<?xml version='1.0' encoding='UTF-16LE'?>"},
      {"UTF-16BE", "<?xml version='1.0' encoding='UTF-16BE'?>"},
      {"UTF-32", "<?xml version='1.0' encoding='UTF-32'?>"},
      {"UTF8", "<?xml version='1.0' encoding='UTF8'?>"},
      {"UTF-8 and a blank", "<?xml version='1.0' encoding='UTF-8 '?>"},
      {"nothing", "<?xml version='1.0' encoding=''?>"},
      {"a name without its quote", "<?xml version='1.0' encoding='UTF-8?>"},
      {"a name without quotes", "<?xml version='1.0' encoding=UTF-8?>"},
      {"no '='", "<?xml version='1.0' encoding 'UTF-8'?>"},
      {"no blank before it", "<?xml version='1.0'encoding='UTF-8'?>"},
      {"unclosed", "<?xml version='1.0' encoding='UTF-8'"},
  };
  // Every refused declaration stops the log before any event, in every encoding.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const std::string log = c.declaration + "\r\n" + RawExport(Events(2));
    for (const std::string& file : {log, "\xEF\xBB\xBF" + log, Utf16(Utf8ToUtf16(log), true, true),
                                    Utf16(Utf8ToUtf16(log), false, false)}) {
      Reading reading = Read(file);
      EXPECT_EQ(reading.error, WindowsError::InvalidData);
      EXPECT_THAT(reading.records, ElementsAre());
    }
  }
}

TEST_F(EventLogReaderTest, WhatLiesBetweenEventsIsDroppedAsItIsPassed) {
  // Each stretch is 16 times the buffer's first size: a reader that held it would grow the buffer.
  const std::string blanks(16 * EventLogReader::InitialBufferSize, ' ');
  const std::string filler(16 * EventLogReader::InitialBufferSize, 'x');
  const std::string zeros(16 * EventLogReader::InitialBufferSize, '0');
  // Two references to white space, ten characters per pair, repeated until the text is at least as
  // long as blanks.
  std::string references;
  while (references.size() < blanks.size()) references += "&#10;&#x20;";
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
      {"references to white space in the root",
       "<Events>" + logon + references + logoff + "</Events>"},
      {"a reference's leading zeros",
       "<Events>" + logon + "&#" + zeros + "10;" + logoff + "</Events>"},
      {"a CDATA section of blanks in the root",
       "<Events>" + logon + "<![CDATA[" + blanks + "]]>" + logoff + "</Events>"},
      {"blanks in the XML declaration", "<?xml" + blanks + "version='1.0'" + blanks + "encoding" +
                                            blanks + "=" + blanks + "'UTF-8'" + blanks + "?>" +
                                            logon + logoff},
      {"a literal in the XML declaration", "<?xml version='" + filler + "'?>" + logon + logoff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading = Read(c.log);
    EXPECT_EQ(reading.error, 0u);
    EXPECT_THAT(reading.records, ElementsAre(1, 2));
    // The buffer still has its first size, so nothing between events was held.
    EXPECT_EQ(reading.bufferSize, EventLogReader::InitialBufferSize);
  }
}

TEST_F(EventLogReaderTest, NamespacesAreResolvedByScope) {
  const std::string ns = Namespace;
  // Builds a System element holding one EventRecordID, both under the given prefix, so a case can
  // place them in any namespace.
  auto system = [](const std::string& prefix, unsigned record) {
    return "<" + prefix + "System><" + prefix + "EventRecordID>" + std::to_string(record) + "</" +
           prefix + "EventRecordID></" + prefix + "System>";
  };
  std::string manyDeclarations;
  // A thousand prefix declarations come before the default one on the root, to check that the last
  // declaration is found among many.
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
  // Declarations reach down by scope and end with their element, and an event may declare the
  // namespace itself. An event or System moved into another namespace is refused. System values
  // and Data in another namespace, or EventData wholly in one, are skipped while the rest is read.
  // A system value with an undeclared prefix leaves the record number at 0 instead of failing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading reading = Read(c.log);
    // In "an event's declaration ends with it" the first event is read before the error stops the
    // second.
    EXPECT_EQ(reading.error, c.error);
    EXPECT_EQ(reading.records, c.records);
    // Events without values unless the case names them.
    EXPECT_EQ(reading.user, c.user.empty() ? decltype(c.user)(c.records.size()) : c.user);
  }
}

// Allocation that fails after a given number of calls, for the XML parser.
size_t allocationsLeft = 0;
// Returns memory from malloc while calls are left and null after that; pugi takes a null result as
// allocation failure.
void* CountedAllocate(size_t size) {
  if (allocationsLeft == 0) return nullptr;
  --allocationsLeft;
  return std::malloc(size);
}

TEST_F(EventLogReaderTest, ParserOutOfMemoryIsOutOfMemory) {
  // pugi's allocation functions are process-wide, so the previous pair is saved here and restored
  // at the end.
  auto allocate = pugi::get_memory_allocation_function();
  auto deallocate = pugi::get_memory_deallocation_function();
  pugi::set_memory_management_functions(CountedAllocate, std::free);
  // With no allocations left, the parser's very first request fails.
  allocationsLeft = 0;
  // The file is written and read here rather than through Read, since Read expects error codes
  // from Next, not an exception.
  directory_.Write("System.xml", RawExport(Events(3)));
  std::unique_ptr<EventLogReader> reader;
  // Open succeeds with no allocations left, so the parser first allocates inside Next.
  ASSERT_EQ(EventLogReader::Open(u"System", reader), 0u);
  LoggedEvent event;
  // Running out of memory surfaces as std::bad_alloc, not as an error code such as InvalidData
  // that would pass for a malformed log.
  EXPECT_THROW(static_cast<void>(reader->Next(event)), std::bad_alloc);
  pugi::set_memory_management_functions(allocate, deallocate);
}

}  // namespace
}  // namespace zandrel::posix
