#pragma once

#include <string_view>

#include "platform/culture/CultureData.h"

namespace zandrel {

// The calendar a POSIX locale name asks for with an ICU-style keyword after '@', as in
// "ja_JP.UTF-8@calendar=japanese" or "th_TH@calendar=buddhist;numbers=thai" (letter case does
// not matter): japanese, roc (Taiwan), dangi (the Korean Tangun era), buddhist (Thai),
// islamic, islamic-civil and islamic-tbla (the one tabular Hijri calendar Windows has),
// islamic-umalqura, hebrew, persian, gregorian. Any other name, or none, gives the Gregorian
// calendar.
CalendarId CalendarOfPosixLocale(std::string_view posixLocale);

}  // namespace zandrel
