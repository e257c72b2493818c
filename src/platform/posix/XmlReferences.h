#pragma once

#include <string_view>

namespace zandrel::posix {

// Whether every reference in the XML text (an element, or a start tag) is one that XML defines
// without a declaration: one of the five predefined entities, or a character reference to a
// character that XML allows. In comments, processing instructions and CDATA sections a '&' is
// only a character. A parser that takes any other '&' as it comes cuts or changes the value.
bool HasOnlyPredefinedReferences(std::string_view text);

}  // namespace zandrel::posix
