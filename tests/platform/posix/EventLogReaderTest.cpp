#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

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

constexpr uint32_t ErrorInvalidData = 13;
constexpr const char* Winlogon = "Microsoft-Windows-Winlogon";
constexpr const char* Namespace = "http://schemas.microsoft.com/win/2004/08/events/event";

// What reading a log gives: the record numbers and user values of its events in order, and the
// error that stopped it (0 at a clean end).
struct Reading {
  std::vector<uint64_t> records;
  std::vector<std::vector<std::u16string>> user;
  uint32_t error = 0;
};

class EventLogReaderTest : public ::testing::Test {
 protected:
  Reading Read(const std::string& log) {
    directory_.Write("System.xml", log);
    Reading reading;
    std::unique_ptr<EventLogReader> reader;
    EXPECT_EQ(EventLogReader::Open(u"System", reader), 0u);
    LoggedEvent event;
    try {
      while (reader->Next(event)) {
        reading.records.push_back(event.system[SystemEventRecordId].number);
        reader->ReadUserValues(event.user);
        std::vector<std::u16string> values;
        for (const EventValue& value : event.user) values.push_back(value.text);
        reading.user.push_back(values);
      }
    } catch (const EventLogReader::Failure& failure) {
      reading.error = failure.error;
    }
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
}

TEST_F(EventLogReaderTest, MarkupInsideAndBetweenEventsDoesNotEndThem) {
  std::string tricky = std::string("<Event xmlns='") + Namespace +
                       "'><!-- </Event> --><System><EventRecordID>7</EventRecordID>"
                       "<?pi </Event>?></System><EventData Note='a > b /> </Event>'>"
                       "<Data><![CDATA[</Event><Event>]]></Data><Data>&lt;/Event&gt;</Data>"
                       "</EventData></Event>";
  const std::string logs[] = {
      "<?xml version='1.0'?>\n<!DOCTYPE Events [<!ENTITY x '>'>]>\n<!-- <Event> -->" + tricky +
          "<?pi?>\r\n" + tricky,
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
  EXPECT_EQ(Read("<Events xmlns:e='urn:other'>" + prefixed + "</Events>").error, ErrorInvalidData);
  EXPECT_EQ(Read(plain).error, ErrorInvalidData);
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
  EXPECT_EQ(reading.error, ErrorInvalidData);
  EXPECT_LE(reading.records.size(), 1u);

  std::string inside = EventXml(1, Winlogon, 7001, "2026-11-24T08:00:00Z", {"a"});
  inside.insert(inside.find("<Data>") + 6, 1, '\0');
  EXPECT_EQ(Read(inside).error, ErrorInvalidData);
  EXPECT_EQ(Read("<!-- a" + std::string(1, '\0') + " -->" + events[1]).error, ErrorInvalidData);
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
    // The SID leaf renders as a SID, so its text is empty here.
    EXPECT_THAT(reading.user[0], ElementsAre(u"", u"end"));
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
    EXPECT_EQ(Read(log).error, ErrorInvalidData);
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
  EXPECT_THROW(reader->Next(event), std::bad_alloc);
  pugi::set_memory_management_functions(allocate, deallocate);
}

}  // namespace
}  // namespace zandrel::posix
