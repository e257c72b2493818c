// The table and CSV lines of one row under cultures whose calendar is not the Gregorian one.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CsvOutput.h"
#include "TableOutput.h"
#include "fakes/FakeConsoleApi.h"
#include "platform/console/Console.h"
#include "platform/culture/CultureData.h"
#include "platform/culture/CultureInfo.h"
#include "platform/culture/DateTime.h"
#include "platform/culture/LocaleServices.h"
#include "platform/os/LocaleApi.h"
#include "report/SessionEvent.h"
#include "report/SessionEventList.h"

namespace zandrel {
namespace {

// Fixes the UI language to en-US and puts the clock and its offset at zero, so only the culture
// under test varies.
class EnglishUiApi : public LocaleApi {
 public:
  std::optional<CultureData> UserCulture() override { return std::nullopt; }
  std::optional<std::u16string> PreferredUiLanguage() override { return u"en-US"; }
  int64_t UtcNowTicks() override { return 0; }
  int64_t UtcOffsetAt(int64_t) override { return 0; }
};

CultureInfo Japanese() {
  CultureData data;
  data.name = u"ja-JP";
  data.calendar = CalendarId::Japan;
  // The names run from Sunday, so Friday is the sixth, "金", the one the table line shows.
  data.abbreviatedDayNames = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  return CultureInfo(data);
}

CultureInfo Thai() {
  CultureData data;
  data.name = u"th-TH";
  data.calendar = CalendarId::Thai;
  data.abbreviatedDayNames = {u"อา.", u"จ.", u"อ.", u"พ.", u"พฤ.", u"ศ.", u"ส."};
  return CultureInfo(data);
}

// A logoff at 17:40:05 on Friday 14 March 2025 (Reiwa 7, Buddhist Era 2568), 515 minutes after
// the logon.
SessionEventList OneRow() {
  SessionEventList rows;
  rows.Add(std::make_shared<const SessionEvent>(
      DateTime::FromParts(2025, 3, 14, 17, 40, 5, 0, DateTimeKind::Local), u"Logoff", u"HOST\\user",
      515));
  return rows;
}

class CalendarCultureOutputTest : public ::testing::Test {
 protected:
  // The table gets the English-language locale services and the program identity, which produce
  // the footer.
  std::string Table(const CultureInfo& culture) {
    FakeConsoleApi fake;
    Console console(fake);
    WriteTable(console, culture, locale_, OneRow(), identity_);
    return fake.Output();
  }

  std::string Csv(const CultureInfo& culture) {
    FakeConsoleApi fake;
    Console console(fake);
    WriteCsv(console, culture, OneRow());
    return fake.Output();
  }

  EnglishUiApi api_;
  LocaleServices locale_{api_};
  ProgramIdentity identity_{u"Zandrel", u"1.2.3.4", u"Ostrelle"};
};

// Built from identity_: the last two fields, then the first with "Ver." and the version.
const std::string Footer = "\r\nOstrelle\r\nZandrel Ver.1.2.3.4\r\nPress Enter to exit.\r\n";
const std::string Header = "Time,Action,UserName,DurationMinutes\r\n";

TEST_F(CalendarCultureOutputTest, JapaneseEra) {
  // The table keeps month and day only, so the calendar appears just in the CSV year: "07" for
  // Reiwa 7.
  EXPECT_EQ(Table(Japanese()), "03/14(金) 17:40\tLogoff\tHOST\\user\t8h 35m\r\n" + Footer);
  EXPECT_EQ(Csv(Japanese()), Header + "07-03-14 17:40:05,Logoff,\"HOST\\user\",515\r\n");
}

TEST_F(CalendarCultureOutputTest, ThaiBuddhist) {
  EXPECT_EQ(Table(Thai()), "03/14(ศ.) 17:40\tLogoff\tHOST\\user\t8h 35m\r\n" + Footer);
  // 2025 plus 543 gives Buddhist Era 2568.
  EXPECT_EQ(Csv(Thai()), Header + "2568-03-14 17:40:05,Logoff,\"HOST\\user\",515\r\n");
}

}  // namespace
}  // namespace zandrel
