/*
 * Checks that ParseSidText gives the same binary SID, or none, for a text passed as UTF-8 and as
 * UTF-16. The cases cover a lowercase prefix, a hexadecimal authority, leading zeros, a missing or
 * trailing part, non-ASCII digits, a stray byte and a subauthority past 32 bits.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {
namespace {

TEST(SidFromTextTest, ReadsUtf8TextAsItsUtf16Form) {
  struct Case {
    std::string text;
    // nullopt marks text the parser must refuse.
    std::optional<std::vector<uint8_t>> sid;
  };
  const Case cases[] = {
      {"S-1-5-18", std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}},
      {"s-1-0x10-0", std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0}},
      {"S-1-0005-00018", std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}},
      {"S-1-5-", std::nullopt},
      {"S-1-5-18 ", std::nullopt},
      {"S-1-5-\xD9\xA1\xD9\xA8", std::nullopt},  // Arabic-Indic digits
      {"S-1-5-1\xFF", std::nullopt},             // a byte that is no UTF-8
      {"S-1-5-4294967296", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSidText(c.text), c.sid);
    // In the UTF-16 pass the stray 0xFF byte has already become U+FFFD through Utf8ToUtf16, and
    // the text must still be refused.
    EXPECT_EQ(ParseSidText(Utf8ToUtf16(c.text)), c.sid);
  }
}

}  // namespace
}  // namespace zandrel::posix
