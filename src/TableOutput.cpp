#include "TableOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Resources/AppStrings.h"

namespace zandrel {

namespace {

constexpr int LogonColor = 11;  // cyan
constexpr int OtherColor = 15;  // white
constexpr std::size_t ActionWidth = 6;

// Tab, hours, "h ", minutes, "m"; both parts carry the sign of the whole. Computed in 64 bits
// so that the most negative minute count cannot overflow.
std::u16string DurationText(const CultureInfo& culture, int32_t minutes) {
  const int64_t m = minutes;
  std::u16string text = u"\t";
  text += culture.FormatInteger(m / 60);
  text += u"h ";
  text += culture.FormatD2(m % 60);
  text += u"m";
  return text;
}

struct RowTexts {
  std::u16string day;  // the day of the month, compared from row to row
  std::u16string line;
};

RowTexts TextsOf(const CultureInfo& culture, const SessionEvent& row) {
  std::u16string day = culture.Format(row.Time(), u"dd");
  std::u16string line = culture.Format(row.Time(), u"MM/dd(ddd) HH:mm");
  line += u'\t';
  const std::u16string_view action = row.Action() ? std::u16string_view(*row.Action()) : u"";
  line += action;
  if (action.size() < ActionWidth) line.append(ActionWidth - action.size(), u' ');
  line += u'\t';
  if (row.UserName()) line += *row.UserName();
  if (row.DurationMinutes()) line += DurationText(culture, *row.DurationMinutes());
  return {std::move(day), std::move(line)};
}

}  // namespace

void WriteTable(Console& console, const CultureInfo& culture, const LocaleServices& locale,
                const SessionEventList& rows, const ProgramIdentity& identity) {
  // A date the culture's calendar cannot write fails the run, which must then leave standard
  // output empty: every row is formatted once before the first line is written. The texts are
  // made again for writing rather than kept, so memory stays with the rows.
  for (const auto& row : rows) TextsOf(culture, *row);

  std::u16string previousDay;
  for (const auto& row : rows) {
    RowTexts texts = TextsOf(culture, *row);
    // Only the day of the month is compared; the blank line keeps the default colours.
    if (!previousDay.empty() && previousDay != texts.day) console.WriteEmptyLine();
    previousDay = std::move(texts.day);

    const bool isLogon = row->Action() && *row->Action() == u"Logon";
    console.SetForegroundColor(isLogon ? LogonColor : OtherColor);
    console.WriteLine(texts.line);
    console.ResetColor();
  }

  console.WriteEmptyLine();
  console.WriteLine(identity.Company);
  console.WriteLine(identity.Name + u" Ver." + identity.Version);
  console.WriteLine(AppStrings::PressEnterToExit(locale));
  console.ReadLine();
}

}  // namespace zandrel
