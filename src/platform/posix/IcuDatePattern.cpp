/*
 * Converts an ICU date pattern into another pattern letter set, one run at a time. Each run of the
 * same ASCII letter becomes a field such as yyyy, MMM, dddd, tt, fff or zzz, and quoted ICU text
 * stays quoted. Other literal characters are copied, with backslash escapes where they would
 * otherwise be read as pattern marks. For example, "h:mm a" becomes "h:mm tt".
 */
#include "platform/posix/IcuDatePattern.h"

#include <algorithm>

namespace zandrel {

namespace {

constexpr char16_t kNarrowNoBreakSpace = u'\u202F';

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::u16string Repeat(char16_t letter, int count) {
  return std::u16string(static_cast<size_t>(count), letter);
}

std::u16string DayName(int count) {
  return count == 4 ? u"dddd" : u"ddd";
}

std::u16string Field(char16_t letter, int count) {
  switch (letter) {
    case u'y':
    case u'Y':
    case u'u':
    case u'U':
    case u'r':
      // Every year form becomes a four-digit year.
      return u"yyyy";
    case u'M':
    case u'L':
      // Counts above 4 are capped, except 5 (the narrow month), which becomes the abbreviation
      // MMM.
      return count == 5 ? u"MMM" : Repeat(u'M', std::min(count, 4));
    case u'd':
      return Repeat(u'd', std::min(count, 2));
    case u'E':
      return DayName(count);
    case u'c':
    case u'e':
      // Numeric weekday forms of one or two letters have no equivalent and are dropped.
      return count >= 3 ? DayName(count) : u"";
    case u'h':
    case u'K':
      return Repeat(u'h', std::min(count, 2));
    case u'H':
    case u'k':
      return Repeat(u'H', std::min(count, 2));
    case u'm':
    case u's':
      return Repeat(letter, std::min(count, 2));
    case u'S':
      return Repeat(u'f', std::min(count, 7));
    case u'a':
    case u'b':
    case u'B':
      return u"tt";
    case u'G':
      return u"g";
    case u'z':
    case u'Z':
    case u'O':
    case u'v':
    case u'V':
    case u'X':
    case u'x':
      return u"zzz";
    default:
      // Any other letter is dropped, not copied.
      return u"";
  }
}

char16_t Plain(char16_t c) {
  return c == kNarrowNoBreakSpace ? u' ' : c;
}

}  // namespace

std::u16string DatePatternFromIcu(std::u16string_view icu) {
  std::u16string out;
  size_t i = 0;
  while (i < icu.size()) {
    const char16_t c = icu[i];
    if (IsAsciiLetter(c)) {
      size_t j = i + 1;
      while (j < icu.size() && icu[j] == c) ++j;
      out += Field(c, static_cast<int>(j - i));
      i = j;
    } else if (c == u'\'') {
      if (i + 1 < icu.size() && icu[i + 1] == u'\'') {
        // Two apostrophes outside quotes stand for a literal apostrophe.
        out += u"\\'";
        i += 2;
        continue;
      }
      // Quoted text up to the closing apostrophe (to the end when there is none).
      std::u16string quoted = u"'";
      size_t j = i + 1;
      while (j < icu.size()) {
        if (icu[j] == u'\'') {
          if (j + 1 < icu.size() && icu[j + 1] == u'\'') {
            quoted += u"\\'";
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        // A backslash inside quotes is doubled so that it stays literal.
        if (icu[j] == u'\\') quoted += u'\\';
        quoted += Plain(icu[j]);
        ++j;
      }
      out += quoted + u"'";
      i = j;
    } else {
      size_t j = i;
      while (j < icu.size() && !IsAsciiLetter(icu[j]) && icu[j] != u'\'') ++j;
      const std::u16string_view run = icu.substr(i, j - i);
      // A lone '/' or ':' between fields stays the culture's separator mark.
      const bool separatorMark = run == u"/" || run == u":";
      for (const char16_t r : run) {
        if (((r == u'/' || r == u':') && !separatorMark) || r == u'"' || r == u'\\' || r == u'%') {
          out += u'\\';
        }
        out += Plain(r);
      }
      i = j;
    }
  }
  return out;
}

}  // namespace zandrel
