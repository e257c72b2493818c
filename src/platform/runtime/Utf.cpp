#include "platform/runtime/Utf.h"

#include <cstdint>

namespace zandrel {

namespace {

// The code point of the sequence at `i`, and in `i` the index past it; -1 for a broken sequence,
// and `i` then at the byte that broke it (past the lead byte at least).
int32_t Decode(std::string_view bytes, size_t& i) {
  const size_t n = bytes.size();
  const auto b0 = static_cast<uint8_t>(bytes[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07;
  } else {
    return -1;
  }
  // Each continuation byte must lie in its range; the first one's range depends on the lead
  // byte (no overlong forms, no surrogates, nothing above U+10FFFF).
  uint8_t low = 0x80, high = 0xBF;
  if (b0 == 0xE0) low = 0xA0;
  if (b0 == 0xED) high = 0x9F;
  if (b0 == 0xF0) low = 0x90;
  if (b0 == 0xF4) high = 0x8F;
  for (int k = 0; k < extra; ++k, ++i) {
    const auto b = i < n ? static_cast<uint8_t>(bytes[i]) : 0;
    if (i >= n || b < (k == 0 ? low : 0x80) || b > (k == 0 ? high : 0xBF)) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  return static_cast<int32_t>(cp);
}

// Decodes UTF-8, handing each UTF-16 code unit to `put`; the one decoder of every conversion
// below, so that a length counted and a text written agree. A broken sequence gives one U+FFFD
// for the bytes read so far, and decoding resumes at the offending byte.
template <typename Put>
void DecodeUtf8(std::string_view bytes, Put put) {
  size_t i = 0;
  while (i < bytes.size()) {
    const int32_t decoded = Decode(bytes, i);
    if (decoded < 0) {
      put(u'\uFFFD');
      continue;
    }
    uint32_t cp = static_cast<uint32_t>(decoded);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (Decode(bytes, i) < 0) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  // No byte gives more than one code unit (a four-byte sequence gives two).
  std::u16string out(bytes.size(), u'\0');
  out.resize(static_cast<size_t>(Utf8ToUtf16(bytes, out.data()) - out.data()));
  return out;
}

size_t Utf16Length(std::string_view bytes) {
  size_t length = 0;
  DecodeUtf8(bytes, [&length](char16_t) { ++length; });
  return length;
}

char16_t* Utf8ToUtf16(std::string_view bytes, char16_t* out) {
  DecodeUtf8(bytes, [&out](char16_t unit) { *out++ = unit; });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace zandrel
