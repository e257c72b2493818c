/*
 * Tests when the record-order scan reports an event log as certainly in record order. Each case is
 * written to System.xml in a temporary event-log directory, opened read-only and wrapped in an
 * XmlTextStream for IsCertainlyInRecordOrder. A second test makes the log large enough to cross
 * the scan's pieces. A third calls ScanRecordOrder on a descriptor and checks its result, its
 * answer and the file offset it leaves.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/RecordOrderScan.h"
#include "platform/posix/TempEventLogDirectory.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {
namespace {

// The text goes in exactly as given and need not be digits, so cases can put blanks, signs,
// references or markup inside the element.
std::string Record(const std::string& number) {
  return "<EventRecordID>" + number + "</EventRecordID>";
}

// Events holding only what the scan looks at: each `record` (an EventRecordID element in any
// form, or other text) in an event of its own.
std::string Log(const std::vector<std::string>& records) {
  // Every event sits inside one Events root and ends in CR LF, and each carries a Provider element
  // besides the given record text.
  std::string log = "<?xml version='1.0'?>\n<Events>";
  for (const std::string& record : records) {
    log +=
        "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
        "<Provider Name='Microsoft-Windows-Winlogon'/>" +
        record + "</System></Event>\r\n";
  }
  return log + "</Events>";
}

class RecordOrderScanTest : public ::testing::Test {
 protected:
  // Every call overwrites the same System.xml, so cases in a loop never see each other's text; the
  // stream is built on the descriptor that Open returns.
  bool InOrder(const std::string& text) {
    directory_.Write("System.xml", text);
    XmlTextStream stream(Open());
    return IsCertainlyInRecordOrder(stream);
  }

  FileDescriptor Open() const {
    return FileDescriptor(open((directory_.Path() / "System.xml").c_str(), O_RDONLY | O_CLOEXEC));
  }

  // For the fixture's life ZANDREL_EVENTLOG_DIR names this directory.
  posix_test::TempEventLogDirectory directory_;
};

TEST_F(RecordOrderScanTest, TellsALogCertainlyInOrderFromOneItIsUnsureOf) {
  struct Case {
    const char* name;
    std::string text;
    bool inOrder;
  };
  const std::string longName(100000, 'n');  // longer than the scan's buffer
  std::u16string utf16 = u"\uFEFF" + Utf8ToUtf16(Log({Record("2"), Record("1")}));
  // Cases marked false either drop in number, hold an EventRecordID in a form the scan does not
  // take as a bare decimal number, or have a DOCTYPE. Cases marked true may hide lower numbers
  // inside comments, CDATA, processing instructions, attribute values or elements with other
  // names, which the scan must pass over. A file cut off inside a comment or a number still counts
  // as in order.
  const Case cases[] = {
      {"empty", "", true},
      {"ascending", Log({Record("1"), Record("2"), Record("10")}), true},
      {"equal numbers", Log({Record("4"), Record("4")}), true},
      {"no record numbers", Log({"", "<Level>4</Level>", ""}), true},
      {"some without a number", Log({Record("3"), "", Record("5")}), true},
      {"descending", Log({Record("10"), Record("9")}), false},
      {"descending far apart", Log({Record("7"), "", "", Record("6")}), false},
      {"white space around the number", Log({Record("\r\n 1\t"), Record(" 2 ")}), true},
      {"leading zeros", Log({Record("0000000000000000000000000000005"), Record("6")}), true},
      {"the largest number", Log({Record("1"), Record("18446744073709551615")}), true},
      {"past 64 bits", Log({Record("18446744073709551616")}), false},
      {"no digits", Log({Record("")}), false},
      {"blanks only", Log({Record("  ")}), false},
      {"a sign", Log({Record("+1")}), false},
      {"a reference", Log({Record("&#49;")}), false},
      {"two numbers", Log({Record("1 2")}), false},
      {"a comment in the number", Log({Record("1<!---->2")}), false},
      {"CDATA in the number", Log({Record("<![CDATA[1]]>")}), false},
      {"prefixed", Log({"<e:EventRecordID>1</e:EventRecordID>"}), false},
      {"an attribute", Log({"<EventRecordID a='1'>1</EventRecordID>"}), false},
      {"white space in the start tag", Log({"<EventRecordID >1</EventRecordID>"}), false},
      {"white space in the end tag", Log({"<EventRecordID>1</EventRecordID >"}), false},
      {"empty element", Log({"<EventRecordID/>"}), false},
      {"another element in it", Log({"<EventRecordID><x/>1</EventRecordID>"}), false},
      {"a long prefixed name", Log({"<" + longName + ":EventRecordID>1</x>"}), false},
      {"a long other name", Log({Record("2"), "<" + longName + "/>", Record("3")}), true},
      {"a name that only ends alike",
       Log({Record("2"), "<MyEventRecordID>1</MyEventRecordID>", Record("3")}), true},
      {"a DOCTYPE", "<!DOCTYPE Events>" + Log({Record("1")}), false},
      {"a comment holding a lower number",
       Log({Record("2"), "<!-- " + Record("1") + " -->", Record("3")}), true},
      {"a CDATA section holding a lower number",
       Log({Record("2"), "<Data><![CDATA[" + Record("1") + "]]></Data>", Record("3")}), true},
      {"a processing instruction holding a lower number",
       Log({Record("2"), "<?pi " + Record("1") + "?>", Record("3")}), true},
      {"an attribute value holding a lower number",
       Log({Record("2"), "<Data a='>" + Record("1") + "' b=\"x>y\"/>", Record("3")}), true},
      {"an attribute value holding a comment's start",
       Log({"<Data a='><!--'/>", Record("2"), Record("1"), "<Data a='-->'/>"}), false},
      {"UTF-16, descending",
       std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2), false},
      {"ends in a comment", Log({Record("2")}) + "<!-- " + Record("1"), true},
      {"ends in the number", Log({Record("2")}) + "<EventRecordID>1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InOrder(c.text), c.inOrder);
  }
}

// The records run 1000000 to 1011999, seven digits each, so every step rises; the appended 999999
// is the only drop, and the scan meets it only after reading every piece.
TEST_F(RecordOrderScanTest, ReadsAcrossItsPieces) {
  // About 2 MiB, so that pieces end inside tags and numbers; one step down at the end.
  std::vector<std::string> records;
  for (int i = 0; i < 12000; ++i) records.push_back(Record(std::to_string(1000000 + i)));
  EXPECT_TRUE(InOrder(Log(records)));
  records.push_back(Record("999999"));
  EXPECT_FALSE(InOrder(Log(records)));
}

// A result of 0u with inOrder set is the success path, and the offset check shows the scan leaves
// the descriptor where it began, so the caller can read the file again from the start.
TEST_F(RecordOrderScanTest, ScansARegularFileAndPutsItsOffsetBack) {
  const std::string log = Log({Record("1"), Record("2")});
  directory_.Write("System.xml", log);
  FileDescriptor file = Open();
  bool inOrder = false;
  EXPECT_EQ(ScanRecordOrder(file, inOrder), 0u);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(lseek(file.Get(), 0, SEEK_CUR), 0);

  // Write truncates and rewrites the same file, so the descriptor still open sees the descending
  // log.
  directory_.Write("System.xml", Log({Record("2"), Record("1")}));
  EXPECT_EQ(ScanRecordOrder(file, inOrder), 0u);
  EXPECT_FALSE(inOrder);
  EXPECT_EQ(lseek(file.Get(), 0, SEEK_CUR), 0);

  // A FIFO is not read: it could not be read twice.
  const auto fifo = directory_.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // O_NONBLOCK lets the open return without a writer at the other end.
  FileDescriptor pipe(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(pipe);
  // inOrder starts true so the check shows the scan clears it for a FIFO while still returning 0.
  inOrder = true;
  EXPECT_EQ(ScanRecordOrder(pipe, inOrder), 0u);
  EXPECT_FALSE(inOrder);
}

}  // namespace
}  // namespace zandrel::posix
