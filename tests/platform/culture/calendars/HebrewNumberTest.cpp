/*
 * Checks HebrewNumber's letter numerals against expected UTF-16 text. A single letter takes a
 * trailing geresh, and several letters take gershayim before the last one. 15 and 16 are written
 * as 9 + 6 and 9 + 7. For year numbers the thousands are dropped, so 5784 is written from 784.
 */
#include <gtest/gtest.h>

#include "platform/culture/calendars/HebrewNumber.h"

namespace zandrel {
namespace {

TEST(HebrewNumberTest, WritesLettersWithGereshOrGershayim) {
  struct Case {
    int number;
    std::u16string text;
  };
  for (const Case& c : {
           // Hundreds above 400 repeat the 400: 815 in 5815 is 400 + 400 + 9 + 6, and 999 in 5999
           // is 400 + 400 + 100 + 90 + 9. 5700 and 5490 end in a hundred or ten, yet still take
           // gershayim before their last letter.
           Case{1, u"\u05D0'"},                              // א'
           Case{9, u"\u05D8'"},                              // ט'
           Case{10, u"\u05D9'"},                             // י'
           Case{11, u"\u05D9\"\u05D0"},                      // י"א
           Case{13, u"\u05D9\"\u05D2"},                      // י"ג
           Case{15, u"\u05D8\"\u05D5"},                      // ט"ו
           Case{16, u"\u05D8\"\u05D6"},                      // ט"ז
           Case{17, u"\u05D9\"\u05D6"},                      // י"ז
           Case{20, u"\u05DB'"},                             // כ'
           Case{29, u"\u05DB\"\u05D8"},                      // כ"ט
           Case{30, u"\u05DC'"},                             // ל'
           Case{5343, u"\u05E9\u05DE\"\u05D2"},              // שמ"ג
           Case{5700, u"\u05EA\"\u05E9"},                    // ת"ש
           Case{5784, u"\u05EA\u05E9\u05E4\"\u05D3"},        // תשפ"ד
           Case{5785, u"\u05EA\u05E9\u05E4\"\u05D4"},        // תשפ"ה
           Case{5815, u"\u05EA\u05EA\u05D8\"\u05D5"},        // תתט"ו
           Case{5999, u"\u05EA\u05EA\u05E7\u05E6\"\u05D8"},  // תתקצ"ט
           Case{5490, u"\u05EA\"\u05E6"},                    // ת"צ
       }) {
    EXPECT_EQ(HebrewNumber(c.number), c.text) << c.number;
  }
}

}  // namespace
}  // namespace zandrel
