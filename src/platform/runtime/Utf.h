#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zandrel {

// Whether the bytes are UTF-8 text: no overlong form, no surrogate, nothing above U+10FFFF, no
// sequence cut short.
bool IsUtf8(std::string_view bytes);
// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);
// The number of UTF-16 code units that Utf8ToUtf16 gives for the bytes.
size_t Utf16Length(std::string_view bytes);
// The same conversion written to `out`, which has room for Utf16Length(bytes) units; gives the
// end of what it wrote.
char16_t* Utf8ToUtf16(std::string_view bytes, char16_t* out);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace zandrel
