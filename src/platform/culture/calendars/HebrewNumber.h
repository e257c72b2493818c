#pragma once

#include <string>

namespace zandrel {

// A number in Hebrew letters as the Hebrew calendar writes its years, months and days:
// thousands left out (5785 is written as 785), hundreds from tav (400) down to qof (100), then
// the tens and units letters, with 15 and 16 as tet-vav and tet-zayin. A single letter is
// followed by an apostrophe (U+0027, for the geresh), a longer text has a quotation mark
// (U+0022, for the gershayim) before its last letter: 5785 gives תשפ"ה, 1 gives א'.
// For numbers from 1 whose remainder of 1000 is not 0.
std::u16string HebrewNumber(int number);

}  // namespace zandrel
