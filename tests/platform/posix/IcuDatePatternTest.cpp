/*
 * Checks DatePatternFromIcu, which rewrites an ICU date pattern into the program's own pattern
 * letters, against a table of pairs. The table shows the rules: y widens to yyyy, a and B become
 * tt, K and k become h and H, S becomes f, E, c and e become day names, Q and w drop out, and a
 * doubled quote becomes \'.
 */
#include <gtest/gtest.h>

#include "platform/posix/IcuDatePattern.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

TEST(IcuDatePatternTest, Conversions) {
  struct Case {
    std::u16string_view icu;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {u"M/d/yy", u"M/d/yyyy"},
      {u"y/MM/dd", u"yyyy/MM/dd"},
      {u"d.M.y", u"d.M.yyyy"},
      {u"dd.MM.yyyy", u"dd.MM.yyyy"},
      {u"h:mm:ss\u202Fa", u"h:mm:ss tt"},
      {u"H:mm:ss", u"H:mm:ss"},
      {u"Bh:mm:ss", u"tth:mm:ss"},
      {u"K:mm a", u"h:mm tt"},
      {u"kk:mm", u"HH:mm"},
      {u"H:mm:ss.SSS", u"H:mm:ss.fff"},
      {u"EEEE, MMMM d, y G", u"dddd, MMMM d, yyyy g"},
      {u"EEE LLL LLLL MMMMM", u"ddd MMM MMMM MMM"},
      {u"ccc eeee e", u"ddd dddd "},
      {u"HH:mm:ss zzzz", u"HH:mm:ss zzz"},
      {u"y QQQ w", u"yyyy  "},
      {u"HH 'h' mm 'min' ss 's'", u"HH 'h' mm 'min' ss 's'"},
      {u"h 'o''clock' a", u"h 'o\\'clock' tt"},
      {u"HH''mm", u"HH\\'mm"},
      {u"'a\\b", u"'a\\\\b'"},
      {u"d\u200F/M\u200F/y", u"d\u200F\\/M\u200F\\/yyyy"},
      {u"HH: mm", u"HH\\: mm"},
      {u"dd\"MM%\\", u"dd\\\"MM\\%\\\\"},
  };
  for (const auto& c : cases) {
    // Both sides are turned to UTF-8 so that a mismatch prints readably, tagged with the ICU
    // pattern it came from.
    EXPECT_EQ(Utf16ToUtf8(DatePatternFromIcu(c.icu)), Utf16ToUtf8(c.expected))
        << Utf16ToUtf8(c.icu);
  }
}

}  // namespace
}  // namespace zandrel
