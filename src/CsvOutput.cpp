#include "CsvOutput.h"

#include <string>

namespace zandrel {

void WriteCsv(Console& console, const CultureInfo& culture, const SessionEventList& rows) {
  console.WriteLine(u"Time,Action,UserName,DurationMinutes");
  for (const auto& row : rows) {
    std::u16string line = culture.Format(row->Time(), u"yyyy-MM-dd HH:mm:ss");
    line += u',';
    if (row->Action()) line += *row->Action();
    line += u",\"";
    if (row->UserName()) line += *row->UserName();
    line += u"\",";
    if (row->DurationMinutes()) line += culture.FormatInteger(*row->DurationMinutes());
    console.WriteLine(line);
  }
}

}  // namespace zandrel
