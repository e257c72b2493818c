/*
 * Finds the calendar keyword in the part of a POSIX locale name after '@'. That text is lowercased
 * and split at ';'. The first item that begins "calendar=" has its value looked up in a fixed name
 * table. A name with no '@', with no such item, or with an unlisted value gives Gregorian.
 */
#include "platform/posix/LocaleCalendarKeyword.h"

#include <algorithm>
#include <string>

namespace zandrel {
namespace {

// Only ASCII letters are lowered; every other byte, UTF-8 included, passes through unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

CalendarId CalendarNamed(const std::string& name) {
  struct Entry {
    const char* name;
    CalendarId id;
  };
  static constexpr Entry kNames[] = {
      {"japanese", CalendarId::Japan},     {"roc", CalendarId::Taiwan},
      {"dangi", CalendarId::Korea},        {"buddhist", CalendarId::Thai},
      {"islamic", CalendarId::Hijri},      {"islamic-civil", CalendarId::Hijri},
      {"islamic-tbla", CalendarId::Hijri}, {"islamic-umalqura", CalendarId::UmAlQura},
      {"hebrew", CalendarId::Hebrew},      {"persian", CalendarId::Persian},
  };
  for (const Entry& entry : kNames) {
    if (name == entry.name) return entry.id;
  }
  return CalendarId::Gregorian;
}

}  // namespace

CalendarId CalendarOfPosixLocale(std::string_view posixLocale) {
  const size_t at = posixLocale.find('@');
  if (at == std::string_view::npos) return CalendarId::Gregorian;
  const std::string keywords = Lower(posixLocale.substr(at + 1));
  constexpr std::string_view kKey = "calendar=";
  for (size_t start = 0; start < keywords.size();) {
    // When no ';' is left, find returns npos and min clamps end to the size, so the last keyword
    // runs to the end. An empty item from ";;" fails the prefix test and is skipped.
    const size_t end = std::min(keywords.find(';', start), keywords.size());
    const std::string_view keyword = std::string_view(keywords).substr(start, end - start);
    if (keyword.substr(0, kKey.size()) == kKey) {
      return CalendarNamed(std::string(keyword.substr(kKey.size())));
    }
    start = end + 1;
  }
  return CalendarId::Gregorian;
}

}  // namespace zandrel
