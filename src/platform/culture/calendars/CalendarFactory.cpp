/*
 * Maps a CalendarId to a function-local static calendar. Each one is built on its first request,
 * and the returned reference stays valid for the rest of the run. The era calendars come from
 * EraCalendar's own statics. Every Gregorian variant has its own instance, so Id() reports the
 * identifier that was asked for.
 */
#include "platform/culture/calendars/CalendarFactory.h"

#include "platform/culture/calendars/EraCalendar.h"
#include "platform/culture/calendars/GregorianCalendar.h"
#include "platform/culture/calendars/HebrewCalendar.h"
#include "platform/culture/calendars/HijriCalendar.h"
#include "platform/culture/calendars/PersianCalendar.h"
#include "platform/culture/calendars/UmAlQuraCalendar.h"

namespace zandrel {

const Calendar& GetCalendar(CalendarId id) {
  switch (id) {
    case CalendarId::Japan:
      return EraCalendar::Japanese();
    case CalendarId::Taiwan:
      return EraCalendar::Taiwan();
    case CalendarId::Korea:
      return EraCalendar::Korean();
    case CalendarId::Thai:
      return EraCalendar::ThaiBuddhist();
    case CalendarId::Hijri: {
      // The language guarantees that a function-local static is initialized once, even with
      // concurrent first callers.
      static const HijriCalendar calendar;
      return calendar;
    }
    case CalendarId::UmAlQura: {
      static const UmAlQuraCalendar calendar;
      return calendar;
    }
    case CalendarId::Hebrew: {
      static const HebrewCalendar calendar;
      return calendar;
    }
    case CalendarId::Persian: {
      static const PersianCalendar calendar;
      return calendar;
    }
    case CalendarId::GregorianUS: {
      static const GregorianCalendar calendar(CalendarId::GregorianUS);
      return calendar;
    }
    case CalendarId::GregorianMeFrench: {
      static const GregorianCalendar calendar(CalendarId::GregorianMeFrench);
      return calendar;
    }
    case CalendarId::GregorianArabic: {
      static const GregorianCalendar calendar(CalendarId::GregorianArabic);
      return calendar;
    }
    case CalendarId::GregorianXlitEnglish: {
      static const GregorianCalendar calendar(CalendarId::GregorianXlitEnglish);
      return calendar;
    }
    case CalendarId::GregorianXlitFrench: {
      static const GregorianCalendar calendar(CalendarId::GregorianXlitFrench);
      return calendar;
    }
    // Gregorian breaks out to the instance below. That instance also serves any value not named in
    // the switch, since there is no default case.
    case CalendarId::Gregorian:
      break;
  }
  static const GregorianCalendar calendar(CalendarId::Gregorian);
  return calendar;
}

}  // namespace zandrel
