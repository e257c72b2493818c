#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// An ICU date or time pattern in the custom date-time pattern form that CultureInfo formats:
// - every year field becomes "yyyy" (a two-digit year is widened to four);
// - month M/L: "M", "MM", "MMM", "MMMM" by length (narrow as "MMM"); day "d", "dd";
// - day of the week E (and c/e with three letters or more): "ddd", with four letters "dddd";
// - hour h/K as "h"/"hh", H/k as "H"/"HH"; minute, second as they are; fraction S as "f";
// - day period a/b/B: "tt"; era G: "g"; any zone field: "zzz"; other fields are dropped;
// - quoted text stays quoted ('' is an apostrophe, inside quotes too);
// - literal text stays literal: a '/' or ':' that is not the whole text between two fields,
//   and '"', '\' and '%', are escaped; U+202F (narrow no-break space) becomes a space.
std::u16string DatePatternFromIcu(std::u16string_view icuPattern);

}  // namespace zandrel
