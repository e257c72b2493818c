#include "platform/culture/calendars/HebrewNumber.h"

namespace zandrel {

std::u16string HebrewNumber(int number) {
  static constexpr char16_t kTens[] = {0,         u'\u05D9', u'\u05DB', u'\u05DC', u'\u05DE',
                                       u'\u05E0', u'\u05E1', u'\u05E2', u'\u05E4', u'\u05E6'};
  number %= 1000;
  std::u16string text;
  int hundreds = number / 100;
  for (; hundreds >= 4; hundreds -= 4) text += u'\u05EA';                 // tav, 400
  if (hundreds > 0) text += static_cast<char16_t>(u'\u05E6' + hundreds);  // qof, resh, shin
  const int tens = number / 10 % 10;
  const int units = number % 10;
  if (tens == 1 && (units == 5 || units == 6)) {
    // Not yod-he and yod-vav, which spell the divine name, but 9 + 6 and 9 + 7.
    text += u'\u05D8';                           // tet
    text += units == 5 ? u'\u05D5' : u'\u05D6';  // vav, zayin
  } else {
    if (tens > 0) text += kTens[tens];
    if (units > 0) text += static_cast<char16_t>(u'\u05D0' + units - 1);  // alef to tet
  }
  if (text.size() == 1) {
    text += u'\'';
  } else if (text.size() > 1) {
    text.insert(text.size() - 1, 1, u'"');
  }
  return text;
}

}  // namespace zandrel
