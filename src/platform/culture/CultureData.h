#pragma once

#include <array>
#include <string>

namespace zandrel {

// Calendar identifiers as Windows numbers them (CALID).
enum class CalendarId : int {
  Gregorian = 1,
  GregorianUS = 2,
  Japan = 3,
  Taiwan = 4,
  Korea = 5,
  Hijri = 6,
  Thai = 7,
  Hebrew = 8,
  GregorianMeFrench = 9,
  GregorianArabic = 10,
  GregorianXlitEnglish = 11,
  GregorianXlitFrench = 12,
  Persian = 22,
  UmAlQura = 23,
};

// What a culture needs to format dates and numbers and to parse the day count. The default
// values are the invariant culture's.
struct CultureData {
  std::u16string name;  // "" for the invariant culture
  CalendarId calendar = CalendarId::Gregorian;
  std::u16string shortDatePattern = u"MM/dd/yyyy";
  std::u16string longTimePattern = u"HH:mm:ss";
  std::u16string dateSeparator = u"/";
  std::u16string timeSeparator = u":";
  std::array<std::u16string, 7> dayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};
  std::array<std::u16string, 7> abbreviatedDayNames{u"Sun", u"Mon", u"Tue", u"Wed",
                                                    u"Thu", u"Fri", u"Sat"};
  std::array<std::u16string, 12> monthNames{u"January",   u"February", u"March",    u"April",
                                            u"May",       u"June",     u"July",     u"August",
                                            u"September", u"October",  u"November", u"December"};
  std::array<std::u16string, 12> abbreviatedMonthNames{u"Jan", u"Feb", u"Mar", u"Apr",
                                                       u"May", u"Jun", u"Jul", u"Aug",
                                                       u"Sep", u"Oct", u"Nov", u"Dec"};
  std::u16string amDesignator = u"AM";
  std::u16string pmDesignator = u"PM";
  std::u16string positiveSign = u"+";
  std::u16string negativeSign = u"-";
};

}  // namespace zandrel
