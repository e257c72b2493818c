#include "CsvOutput.h"

#include <string>

namespace zandrel {

namespace {

std::u16string RowLine(const CultureInfo& culture, const SessionEvent& row) {
  std::u16string line = culture.Format(row.Time(), u"yyyy-MM-dd HH:mm:ss");
  line += u',';
  if (row.Action()) line += *row.Action();
  line += u",\"";
  if (row.UserName()) line += *row.UserName();
  line += u"\",";
  if (row.DurationMinutes()) line += culture.FormatInteger(*row.DurationMinutes());
  return line;
}

}  // namespace

void WriteCsv(Console& console, const CultureInfo& culture, const SessionEventList& rows) {
  // A date the culture's calendar cannot write fails the run, which must then leave standard
  // output empty: every row is formatted once before the header is written. The lines are
  // made again for writing rather than kept, so memory stays with the rows.
  for (const auto& row : rows) RowLine(culture, *row);

  console.WriteLine(u"Time,Action,UserName,DurationMinutes");
  for (const auto& row : rows) console.WriteLine(RowLine(culture, *row));
}

}  // namespace zandrel
