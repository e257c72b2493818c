#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/WindowsError.h"
#include "platform/posix/EventLogReader.h"
#include "platform/posix/PosixEventLogApi.h"
#include "platform/posix/TempEventLogDirectory.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

using posix_test::EventXml;
using posix_test::RawExport;
using posix_test::SavedLog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* Namespace = "http://schemas.microsoft.com/win/2004/08/events/event";
constexpr const char* Winlogon = "Microsoft-Windows-Winlogon";

// An event told by its event ID, with `record` as its System element's last child (the
// EventRecordID element in whatever form, or nothing).
std::string Event(unsigned id, const std::string& record, const std::string& provider = Winlogon) {
  return std::string("<Event xmlns='") + Namespace + "' xmlns:e='" + Namespace +
         "'><System><Provider Name='" + provider + "'/><EventID>" + std::to_string(id) +
         "</EventID>" + record + "</System></Event>\r\n";
}

std::string Record(uint64_t number) {
  return "<EventRecordID>" + std::to_string(number) + "</EventRecordID>";
}

std::string Utf16(const std::string& text) {
  std::u16string wide = u"\uFEFF" + Utf8ToUtf16(text);
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

// The position of the descriptor open on the file, none when no descriptor of the process is.
std::optional<long long> OpenFilePosition(const std::filesystem::path& file) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != file) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    long long position = 0;
    info >> key >> position;
    return position;
  }
  return std::nullopt;
}

class PosixEventLogOrderTest : public ::testing::Test {
 protected:
  // The event IDs of what the query selects, in the order handed out in batches of 2, with the
  // error that ended the reading in error_ (259 at the end of the results); the query's when it
  // fails.
  std::vector<unsigned> Ids(const char16_t* query = nullptr, uint32_t flags = EvtQueryChannelPath) {
    error_ = 0;
    EvtHandle results = api_.EvtQuery(nullptr, u"System", query, flags);
    if (results == nullptr) {
      error_ = api_.GetLastError();
      return {};
    }
    std::vector<unsigned> ids = Drain(results);
    api_.EvtClose(results);
    return ids;
  }

  std::vector<unsigned> Drain(EvtHandle results) {
    constexpr uint32_t batch = 2;
    EvtHandle context = api_.EvtCreateRenderContext(0, nullptr, EvtRenderContextSystem);
    std::vector<unsigned> ids;
    std::vector<EvtHandle> events(batch);
    uint32_t returned = 0;
    while (api_.EvtNext(results, batch, events.data(), Infinite, 0, &returned)) {
      for (uint32_t i = 0; i < returned; ++i) {
        std::vector<uint64_t> buffer(256);
        uint32_t used = 0, count = 0;
        EXPECT_TRUE(api_.EvtRender(context, events[i], EvtRenderEventValues, 2048, buffer.data(),
                                   &used, &count));
        ids.push_back(reinterpret_cast<const EvtVariant*>(buffer.data())[2].uint16Val);
        api_.EvtClose(events[i]);
      }
    }
    error_ = api_.GetLastError();
    api_.EvtClose(context);
    return ids;
  }

  std::filesystem::path LogFile() const { return directory_.Path() / "System.xml"; }

  posix_test::TempEventLogDirectory directory_;
  PosixEventLogApi api_;
  uint32_t error_ = 0;
};

TEST_F(PosixEventLogOrderTest, HandsOutEventsByRecordNumberWhateverTheFileOrder) {
  struct Case {
    const char* name;
    std::string log;
    std::vector<unsigned> ids;  // forward; the reverse direction gives exactly the reverse
  };
  const std::string none;
  const std::vector<Case> cases = {
      {"in order",
       RawExport({Event(1, Record(7)), Event(2, Record(8)), Event(3, Record(9))}),
       {1, 2, 3}},
      {"newest first",
       SavedLog({Event(1, Record(9)), Event(2, Record(8)), Event(3, Record(7))}),
       {3, 2, 1}},
      {"shuffled",
       RawExport({Event(1, Record(20)), Event(2, Record(50)), Event(3, Record(10)),
                  Event(4, Record(40)), Event(5, Record(30))}),
       {3, 1, 5, 4, 2}},
      {"equal numbers keep the file order",
       RawExport(
           {Event(1, Record(5)), Event(2, Record(3)), Event(3, Record(5)), Event(4, Record(3))}),
       {2, 4, 1, 3}},
      {"no record numbers keep the file order",
       RawExport({Event(1, none), Event(2, none), Event(3, none)}),
       {1, 2, 3}},
      {"an event without a number stays after the one before it",
       RawExport({Event(1, Record(10)), Event(2, none), Event(3, Record(5)), Event(4, none),
                  Event(5, Record(7))}),
       {3, 4, 5, 1, 2}},
      {"events without a number at the start take 0",
       RawExport({Event(1, none), Event(2, Record(2)), Event(3, Record(0)), Event(4, Record(1))}),
       {1, 3, 4, 2}},
      {"prefixed record numbers",
       RawExport({Event(1, "<e:EventRecordID>9</e:EventRecordID>"),
                  Event(2, "<e:EventRecordID>8</e:EventRecordID>")}),
       {2, 1}},
      {"a record number across a comment",
       RawExport({Event(1, "<EventRecordID>1<!-- -->2</EventRecordID>"), Event(2, Record(5))}),
       {2, 1}},
      {"a record number in CDATA",
       RawExport({Event(1, "<EventRecordID><![CDATA[12]]></EventRecordID>"), Event(2, Record(5))}),
       {2, 1}},
      {"white space around the number",
       RawExport({Event(1, "<EventRecordID>\r\n 12\t</EventRecordID>"), Event(2, Record(5))}),
       {2, 1}},
      {"the largest number",
       RawExport({Event(1, Record(UINT64_MAX)), Event(2, Record(UINT64_MAX - 1))}),
       {2, 1}},
      {"UTF-16, newest first", Utf16(SavedLog({Event(1, Record(9)), Event(2, Record(8))})), {2, 1}},
      {"UTF-16, in order", Utf16(SavedLog({Event(1, Record(8)), Event(2, Record(9))})), {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    directory_.Write("System.xml", c.log);
    EXPECT_THAT(Ids(), ElementsAreArray(c.ids));
    EXPECT_EQ(error_, WindowsError::NoMoreItems);
    std::vector<unsigned> reversed(c.ids.rbegin(), c.ids.rend());
    EXPECT_THAT(Ids(nullptr, EvtQueryChannelPath | EvtQueryReverseDirection),
                ElementsAreArray(reversed));
    EXPECT_EQ(error_, WindowsError::NoMoreItems);
  }
}

TEST_F(PosixEventLogOrderTest, AnEventWithoutANumberTakesItFromTheEventBeforeItSelectedOrNot) {
  directory_.Write("System.xml", RawExport({Event(1, Record(5)), Event(2, Record(9), "EventLog"),
                                            Event(3, ""), Event(4, Record(7))}));
  EXPECT_THAT(Ids(u"*[System[Provider[@Name='Microsoft-Windows-Winlogon']]]"),
              ElementsAre(1, 4, 3));
}

TEST_F(PosixEventLogOrderTest, ALogInOrderIsReadAsItIsAskedFor) {
  // A fault late in a log in order is met by the batch that reaches it, after the events before
  // it; in a log out of order it fails the query, which reads the whole log first.
  const std::string broken = "<Event xmlns='" + std::string(Namespace) + "'><EventData/></Event>";
  directory_.Write("System.xml", RawExport({Event(1, Record(1)), Event(2, Record(2)), broken}));
  EvtHandle results = api_.EvtQuery(nullptr, u"System", nullptr, EvtQueryChannelPath);
  ASSERT_NE(results, nullptr);
  EXPECT_THAT(Drain(results), ElementsAre(1, 2));
  EXPECT_EQ(error_, WindowsError::InvalidData);
  api_.EvtClose(results);

  directory_.Write("System.xml", RawExport({Event(1, Record(2)), Event(2, Record(1)), broken}));
  EXPECT_EQ(api_.EvtQuery(nullptr, u"System", nullptr, EvtQueryChannelPath), nullptr);
  EXPECT_EQ(api_.GetLastError(), WindowsError::InvalidData);

  // About 4 MiB: a query on the log in order has read no more of it than its first pieces when
  // it hands out the first event; one out of order has read it all and let it go.
  std::vector<std::string> events;
  for (unsigned i = 0; i < 30000; ++i) events.push_back(Event(1, Record(i)));
  directory_.Write("System.xml", RawExport(events));
  results = api_.EvtQuery(nullptr, u"System", nullptr, EvtQueryChannelPath);
  EvtHandle first = nullptr;
  uint32_t returned = 0;
  ASSERT_TRUE(api_.EvtNext(results, 1, &first, Infinite, 0, &returned));
  std::optional<long long> position = OpenFilePosition(LogFile());
  ASSERT_TRUE(position.has_value());
  EXPECT_LE(*position, static_cast<long long>(2 * posix::EventLogReader::InitialBufferSize));
  api_.EvtClose(first);
  api_.EvtClose(results);

  std::swap(events.front(), events.back());
  directory_.Write("System.xml", RawExport(events));
  results = api_.EvtQuery(nullptr, u"System", nullptr, EvtQueryChannelPath);
  ASSERT_NE(results, nullptr);
  EXPECT_FALSE(OpenFilePosition(LogFile()).has_value());
  api_.EvtClose(results);
}

TEST_F(PosixEventLogOrderTest, ALogRewrittenOutOfOrderWhileReadIsStale) {
  // Events of one length, so that the rewrite keeps every event where it was: their record
  // numbers ascend in the log the query opens, and descend in the one it then reads on.
  auto log = [](bool descending) {
    std::vector<std::string> events;
    for (unsigned i = 0; i < 3000; ++i) {
      events.push_back(
          EventXml(100000 + (descending ? 3000 - i : i), Winlogon, 7001, "2026-11-24T08:00:00Z"));
    }
    return RawExport(events);
  };
  directory_.Write("System.xml", log(false));
  struct stat before {};
  ASSERT_EQ(stat(LogFile().c_str(), &before), 0);
  EvtHandle results = api_.EvtQuery(nullptr, u"System", nullptr, EvtQueryChannelPath);
  ASSERT_NE(results, nullptr);
  EvtHandle events[8];
  uint32_t returned = 0;
  ASSERT_TRUE(api_.EvtNext(results, 8, events, Infinite, 0, &returned));
  for (uint32_t i = 0; i < returned; ++i) api_.EvtClose(events[i]);

  directory_.Write("System.xml", log(true));  // in place: the query's descriptor reads it on
  struct stat after {};
  ASSERT_EQ(stat(LogFile().c_str(), &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino);
  while (api_.EvtNext(results, 8, events, Infinite, 0, &returned)) {
    for (uint32_t i = 0; i < returned; ++i) api_.EvtClose(events[i]);
  }
  EXPECT_EQ(api_.GetLastError(), WindowsError::EvtQueryResultStale);
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(api_.EvtNext(results, 8, events, Infinite, 0, &returned));
  EXPECT_EQ(api_.GetLastError(), WindowsError::EvtQueryResultStale);
  api_.EvtClose(results);
}

TEST_F(PosixEventLogOrderTest, ALogFromAFifoIsReadWholeAndSorted) {
  ASSERT_EQ(mkfifo(LogFile().c_str(), 0600), 0);
  const std::string log =
      RawExport({Event(1, Record(3)), Event(2, Record(1)), Event(3, Record(2))});
  std::thread writer([&] {
    int fd = open(LogFile().c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    ssize_t written = write(fd, log.data(), log.size());
    static_cast<void>(written);
    close(fd);
  });
  std::vector<unsigned> ids = Ids();
  writer.join();
  EXPECT_THAT(ids, ElementsAre(2, 3, 1));
  EXPECT_EQ(error_, WindowsError::NoMoreItems);
}

}  // namespace
}  // namespace zandrel
