/*
 * Checks the text and console attributes that WriteTable writes for a list of session events, then
 * its footer and the single read that waits for Enter. Each test builds a Console over a
 * FakeConsoleApi, whose transcript shows attribute changes as [attr XX] markers and whose output
 * holds only the written text. The culture passed in decides date, time and number formatting,
 * while the LocaleServices built over UiLanguageApi decides only the catalogue text of the closing
 * prompt.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "TableOutput.h"
#include "fakes/FakeConsoleApi.h"
#include "platform/console/Console.h"
#include "platform/culture/CultureData.h"
#include "platform/culture/CultureInfo.h"
#include "platform/culture/DateTime.h"
#include "platform/culture/LocaleServices.h"
#include "platform/os/LocaleApi.h"
#include "platform/runtime/Failures.h"
#include "report/SessionEvent.h"
#include "report/SessionEventList.h"

namespace zandrel {
namespace {

// Only the user-interface language matters to the table (the prompt's catalogue text).
class UiLanguageApi : public LocaleApi {
 public:
  explicit UiLanguageApi(std::u16string uiLanguage) : uiLanguage_(std::move(uiLanguage)) {}
  // With no user culture, nothing but the user-interface language can reach the table through this
  // fake.
  std::optional<CultureData> UserCulture() override { return std::nullopt; }
  std::optional<std::u16string> PreferredUiLanguage() override { return uiLanguage_; }
  // Fixed zero clock and offset keep the fake deterministic.
  int64_t UtcNowTicks() override { return 0; }
  int64_t UtcOffsetAt(int64_t) override { return 0; }

 private:
  std::u16string uiLanguage_;
};

// Local times with zero seconds and zero fraction, used as the rows' timestamps.
DateTime At(int year, int month, int day, int hour, int minute) {
  return DateTime::FromParts(year, month, day, hour, minute, 0, 0, DateTimeKind::Local);
}

// A shared immutable event; action and user may be absent, and minutes defaults to no duration
// column.
std::shared_ptr<const SessionEvent> Row(DateTime time, std::optional<std::u16string> action,
                                        std::optional<std::u16string> user,
                                        std::optional<int32_t> minutes = std::nullopt) {
  return std::make_shared<const SessionEvent>(time, std::move(action), std::move(user), minutes);
}

// A logoff at 17:40 on Friday 14 March 2025.
const DateTime FridayEvening = At(2025, 3, 14, 17, 40);

// Ends every expected output: a blank line, the identity's third field, then the name with "Ver."
// and the version, then the English prompt, each ending in CRLF.
const std::string Footer =
    "\r\n"
    "Ostrelle\r\n"
    "Zandrel Ver.1.2.3.4\r\n"
    "Press Enter to exit.\r\n";

class TableOutputTest : public ::testing::Test {
 protected:
  // Defaults to the invariant culture, whose date reads MM/dd with an English abbreviated day name
  // and whose time separator is a colon.
  void Write(const SessionEventList& rows, const CultureInfo& culture = CultureInfo::Invariant()) {
    Console console(fake_);
    WriteTable(console, culture, locale_, rows, identity_);
  }

  FakeConsoleApi fake_;
  UiLanguageApi localeApi_{u"en-US"};
  LocaleServices locale_{localeApi_};
  // Name, version and the text shown first in the footer.
  ProgramIdentity identity_{u"Zandrel", u"1.2.3.4", u"Ostrelle"};
};

TEST_F(TableOutputTest, EmptyListWritesOnlyTheFooterThenReadsOneLine) {
  // Two lines are supplied but a single read is expected, so the wait ends after the first line
  // and the second is left unread.
  fake_.SetInput("\r\nnot read\r\n");
  Write(SessionEventList());
  EXPECT_EQ(fake_.Transcript(), Footer);
  EXPECT_EQ(fake_.ReadFileCalls(), 1);
}

TEST_F(TableOutputTest, EndOfInputEndsTheWaitAtOnce) {
  // Empty input makes the one read return nothing, and the table returns instead of reading again.
  fake_.SetInput("");
  Write(SessionEventList());
  EXPECT_EQ(fake_.Output(), Footer);
  EXPECT_EQ(fake_.ReadFileCalls(), 1);
}

TEST_F(TableOutputTest, LogoffLineHasTimeActionUserAndDurationInWhite) {
  fake_.SetInput("\n");
  SessionEventList rows;
  rows.Add(Row(FridayEvening, u"Logoff", u"user", 515));
  Write(rows);
  // Logoff rows are bright white (0F) and the colour goes back to 07 after the line end; 515
  // minutes splits into 8 hours and 35 minutes.
  EXPECT_EQ(fake_.Transcript(),
            "[attr 0F]03/14(Fri) 17:40\tLogoff\tuser\t8h 35m\r\n[attr 07]" + Footer);
  EXPECT_EQ(fake_.ReadFileCalls(), 1);
}

TEST_F(TableOutputTest, DurationTextCarriesTheSignOnBothParts) {
  // Hours and two-digit minutes each keep the sign of truncating division: -75 gives -1 and -15,
  // -5 gives 0 and -05 with no sign on the zero hour. The int32 extremes do not overflow:
  // INT32_MIN is 35791394 hours and 8 minutes, both negative.
  const struct {
    int32_t minutes;
    const char* text;
  } cases[] = {
      {0, "0h 00m"},
      {5, "0h 05m"},
      {60, "1h 00m"},
      {515, "8h 35m"},
      {1500, "25h 00m"},
      {-5, "0h -05m"},
      {-60, "-1h 00m"},
      {-75, "-1h -15m"},
      {2147483647, "35791394h 07m"},
      {-2147483647 - 1, "-35791394h -08m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    FakeConsoleApi fake;
    Console console(fake);
    SessionEventList rows;
    rows.Add(Row(FridayEvening, u"Logoff", u"user", c.minutes));
    // A fresh fake per case keeps the outputs apart; Output omits the attribute markers.
    WriteTable(console, CultureInfo::Invariant(), locale_, rows, identity_);
    EXPECT_EQ(fake.Output(),
              "03/14(Fri) 17:40\tLogoff\tuser\t" + std::string(c.text) + "\r\n" + Footer);
  }
}

// The blank line compares only the two-digit day text, so 31 January to 31 March gets none, while
// a later row with an earlier date still gets one.
TEST_F(TableOutputTest, BlankLineOnlyWhereTheDayOfTheMonthChanges) {
  SessionEventList rows;
  rows.Add(Row(At(2025, 1, 31, 9, 0), u"Logon", u"a"));   // first row: no blank line before
  rows.Add(Row(At(2025, 3, 31, 9, 5), u"Logoff", u"a"));  // same day text "31": none
  rows.Add(Row(At(2025, 4, 1, 8, 0), u"Logon", u"a"));    // "01": one
  rows.Add(Row(At(2025, 4, 1, 8, 1), u"Logon", u"b"));    // same day: none
  rows.Add(Row(At(2025, 3, 28, 7, 0), u"Logon", u"c"));   // earlier day, later in the list: one
  Write(rows);
  EXPECT_EQ(fake_.Transcript(),
            "[attr 0B]01/31(Fri) 09:00\tLogon \ta\r\n[attr 07]"
            "[attr 0F]03/31(Mon) 09:05\tLogoff\ta\r\n[attr 07]"
            "\r\n"
            "[attr 0B]04/01(Tue) 08:00\tLogon \ta\r\n[attr 07]"
            "[attr 0B]04/01(Tue) 08:01\tLogon \tb\r\n[attr 07]"
            "\r\n"
            "[attr 0B]03/28(Fri) 07:00\tLogon \tc\r\n[attr 07]" +
                Footer);
}

// Cyan (0B) needs the action to be exactly Logon; a difference in case or a trailing space gives
// white. Actions are padded with spaces to six characters, so Logon gains one space, and longer
// ones such as Disconnect are not cut.
TEST_F(TableOutputTest, OnlyTheExactActionLogonIsCyan) {
  SessionEventList rows;
  rows.Add(Row(FridayEvening, u"Logon", u"u"));
  rows.Add(Row(FridayEvening, u"Logoff", u"u"));
  rows.Add(Row(FridayEvening, u"logon", u"u"));
  rows.Add(Row(FridayEvening, u"Logon ", u"u"));
  rows.Add(Row(FridayEvening, u"Disconnect", u"u"));  // longer than the field: written whole
  Write(rows);
  EXPECT_EQ(fake_.Transcript(),
            "[attr 0B]03/14(Fri) 17:40\tLogon \tu\r\n[attr 07]"
            "[attr 0F]03/14(Fri) 17:40\tLogoff\tu\r\n[attr 07]"
            "[attr 0F]03/14(Fri) 17:40\tlogon \tu\r\n[attr 07]"
            "[attr 0F]03/14(Fri) 17:40\tLogon \tu\r\n[attr 07]"
            "[attr 0F]03/14(Fri) 17:40\tDisconnect\tu\r\n[attr 07]" +
                Footer);
}

// A row with no minutes has no fourth tab, and an absent action is padded like an empty one to six
// spaces.
TEST_F(TableOutputTest, RowsWithoutDurationEndAtTheUserName) {
  SessionEventList rows;
  rows.Add(Row(FridayEvening, u"Logon", u"DOMAIN\\alice"));
  rows.Add(Row(FridayEvening, u"Logoff", u"S-1-5-21-1-2-3-1001"));
  rows.Add(Row(FridayEvening, std::nullopt, std::nullopt));  // absent texts write nothing
  Write(rows);
  EXPECT_EQ(fake_.Output(),
            "03/14(Fri) 17:40\tLogon \tDOMAIN\\alice\r\n"
            "03/14(Fri) 17:40\tLogoff\tS-1-5-21-1-2-3-1001\r\n"
            "03/14(Fri) 17:40\t      \t\r\n" +
                Footer);
}

// Separators, day names and the negative sign all come from the culture: -75 minutes becomes −1h
// −15m, and day names are indexed from Sunday, so Friday maps to 金; 14 to 15 March also adds the
// blank line.
TEST_F(TableOutputTest, TimeAndNumbersFollowTheCulture) {
  CultureData data;
  data.name = u"xx-XX";
  data.dateSeparator = u"-";
  data.timeSeparator = u".";
  data.abbreviatedDayNames = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  data.negativeSign = u"\u2212";  // MINUS SIGN, written "−" below
  const CultureInfo culture(data);
  SessionEventList rows;
  rows.Add(Row(FridayEvening, u"Logoff", u"user", -75));
  rows.Add(Row(At(2025, 3, 15, 6, 5), u"Logon", u"user"));
  Write(rows, culture);
  EXPECT_EQ(fake_.Output(),
            "03-14(金) 17.40\tLogoff\tuser\t−1h −15m\r\n"
            "\r\n"
            "03-15(土) 06.05\tLogon \tuser\r\n" +
                Footer);
}

// A date outside the culture's calendar fails the run before any console call, so nothing of
// the rows before it reaches standard output.
TEST_F(TableOutputTest, RowOutsideTheCalendarFailsBeforeAnythingIsWritten) {
  const struct {
    CalendarId calendar;
    DateTime outside;
  } cases[] = {
      {CalendarId::Japan, At(1867, 6, 1, 12, 0)},     // before Meiji
      {CalendarId::Taiwan, At(1911, 6, 1, 12, 0)},    // before 1912
      {CalendarId::UmAlQura, At(2100, 1, 1, 12, 0)},  // beyond its table
  };
  // Each calendar's range is passed at one end, while the first row stays in range, so the failure
  // shows that every row is formatted before anything is written.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.calendar));
    CultureData data;
    data.calendar = c.calendar;
    FakeConsoleApi fake;
    fake.SetInput("\n");
    Console console(fake);
    SessionEventList rows;
    rows.Add(Row(FridayEvening, u"Logon", u"a"));
    rows.Add(Row(c.outside, u"Logoff", u"a"));
    EXPECT_THROW(WriteTable(console, CultureInfo(data), locale_, rows, identity_), OutOfRangeError);
    // Once formatting fails, no console call happens at all, not even the read of the supplied
    // input.
    EXPECT_THAT(fake.Calls(), ::testing::IsEmpty());
  }
}

// A Japanese user-interface language changes only the prompt; the footer's other lines stay as
// given.
TEST_F(TableOutputTest, PromptComesFromTheUserInterfaceLanguage) {
  UiLanguageApi japaneseApi(u"ja-JP");
  LocaleServices japanese(japaneseApi);
  Console console(fake_);
  WriteTable(console, CultureInfo::Invariant(), japanese, SessionEventList(), identity_);
  EXPECT_EQ(fake_.Output(),
            "\r\n"
            "Ostrelle\r\n"
            "Zandrel Ver.1.2.3.4\r\n"
            "Enter キーを押すと終了します。\r\n");
}

}  // namespace
}  // namespace zandrel
