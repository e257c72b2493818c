/*
 * Parses a whole JSON text into a tree of JsonValue nodes and throws std::runtime_error with the
 * byte offset at the first thing the grammar does not allow. Parse is the only entry point: it
 * reads one value with optional whitespace around it and fails if any text is left. ParseValue
 * dispatches on the first character and recurses into arrays and objects while counting depth.
 * ParseString and ParseNumber each consume their token by advancing the shared pos_ cursor.
 * Strings are decoded from escapes and UTF-8 into UTF-16 code units, numbers stay as their source
 * text, and object members keep document order, duplicate names included.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zandrel::jsontest {

// A small strict JSON parser (RFC 8259) for checking documents in tests: it rejects anything
// a conforming parser would reject and keeps object members in their order.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  // Kind says which of the fields below is meaningful; the default is Null, so "null" is parsed by
  // returning an untouched JsonValue.
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string number;   // the number's text as written
  std::u16string text;  // decoded, surrogate escapes as code units
  std::vector<JsonValue> elements;
  // A type of its own, not std::pair: a pair's traits need the whole JsonValue, which is not
  // complete yet here.
  struct Member;
  // Members stay in the order they were read, and a duplicate name is kept as a second entry.
  std::vector<Member> members;

  // Scans members in order and returns the first one with this name; it throws std::out_of_range
  // if there is none, which is always the case for a non-object.
  const JsonValue& operator[](std::u16string_view name) const;
  // std::stoll reads only the leading integer part, so "1.5" and "1e3" both give 1; an empty or
  // out-of-range number makes it throw.
  int64_t Integer() const { return std::stoll(number); }
};

struct JsonValue::Member {
  std::u16string name;
  JsonValue value;
};

inline const JsonValue& JsonValue::operator[](std::u16string_view name) const {
  for (const Member& member : members) {
    if (member.name == name) return member.value;
  }
  throw std::out_of_range("no such member");
}

class StrictJsonParser {
 public:
  // For example "1 2" reads the number 1, skips the space and then fails with "text after the
  // document" at offset 2.
  static JsonValue Parse(std::string_view document) {
    StrictJsonParser parser(document);
    parser.SkipWhitespace();
    JsonValue value = parser.ParseValue(0);
    parser.SkipWhitespace();
    if (parser.pos_ != document.size()) parser.Fail("text after the document");
    return value;
  }

 private:
  explicit StrictJsonParser(std::string_view text) : text_(text) {}

  // The offset is pos_ at the moment of failure, which is after any characters already consumed.
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(pos_));
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // At the end Peek yields '\0', which matches no token; an empty document therefore reaches
  // ParseNumber and fails with "bad number".
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  void SkipWhitespace() {
    // Only space, tab, line feed and carriage return count as whitespace in JSON; other characters
    // stop the skip.
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
      ++pos_;
    }
  }
  void ExpectWord(std::string_view word) {
    // substr stops at the end of the text, so a truncated literal such as "tru" compares unequal
    // and fails.
    if (text_.substr(pos_, word.size()) != word) Fail("bad literal");
    pos_ += word.size();
  }

  JsonValue ParseValue(int depth) {
    // depth is 0 at the top and grows by one per container, so a value nested more than 512
    // containers deep fails; this also bounds the recursion.
    if (depth > 512) Fail("too deep");
    JsonValue value;
    switch (Peek()) {
      case '{':
        value.kind = JsonValue::Kind::Object;
        ++pos_;
        SkipWhitespace();
        // The empty object is handled before the loop because the loop demands a member name, so
        // "{ }" parses but "{,}" does not.
        if (Peek() == '}') {
          ++pos_;
          return value;
        }
        for (;;) {
          SkipWhitespace();
          if (Peek() != '"') Fail("expected a member name");
          std::u16string name = ParseString();
          SkipWhitespace();
          Expect(':');
          SkipWhitespace();
          value.members.push_back({std::move(name), ParseValue(depth + 1)});
          SkipWhitespace();
          // After a comma the loop again demands a quoted name, so a trailing comma as in {"a":1,}
          // fails.
          if (Peek() == ',') {
            ++pos_;
            continue;
          }
          // Anything other than ',' or '}' after a member value fails here.
          Expect('}');
          return value;
        }
      case '[':
        value.kind = JsonValue::Kind::Array;
        ++pos_;
        SkipWhitespace();
        if (Peek() == ']') {
          ++pos_;
          return value;
        }
        for (;;) {
          SkipWhitespace();
          // After a comma a value is required; in "[1,]" the ']' reaches ParseNumber and fails
          // with "bad number".
          value.elements.push_back(ParseValue(depth + 1));
          SkipWhitespace();
          if (Peek() == ',') {
            ++pos_;
            continue;
          }
          Expect(']');
          return value;
        }
      case '"':
        value.kind = JsonValue::Kind::String;
        value.text = ParseString();
        return value;
      case 't':
        ExpectWord("true");
        value.kind = JsonValue::Kind::Bool;
        value.boolean = true;
        return value;
      case 'f':
        ExpectWord("false");
        value.kind = JsonValue::Kind::Bool;
        return value;
      case 'n':
        ExpectWord("null");
        return value;
      default:
        // Every character that starts no other token goes here, so stray characters are reported
        // as "bad number".
        value.kind = JsonValue::Kind::Number;
        value.number = ParseNumber();
        return value;
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Follows the JSON number grammar: an optional minus, then a lone 0 or digits, an optional
  // fraction with at least one digit, and an optional signed exponent with at least one digit;
  // "-", "1." and "1e" each fail.
  std::string ParseNumber() {
    const size_t start = pos_;
    if (Peek() == '-') ++pos_;
    // A leading zero ends the integer part, so in "01" only "0" is read and the '1' is left over
    // and fails later.
    if (Peek() == '0') {
      ++pos_;
    } else if (IsDigit(Peek())) {
      while (IsDigit(Peek())) ++pos_;
    } else {
      Fail("bad number");
    }
    if (Peek() == '.') {
      ++pos_;
      if (!IsDigit(Peek())) Fail("bad fraction");
      while (IsDigit(Peek())) ++pos_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (!IsDigit(Peek())) Fail("bad exponent");
      while (IsDigit(Peek())) ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  char16_t ParseHex4() {
    // All four characters are checked as present before any is read, so the indexing below stays
    // in range.
    if (pos_ + 4 > text_.size()) Fail("short \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      // Each digit fills the next four bits; "0041" builds 0x41.
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        Fail("bad hex digit");
      }
    }
    return static_cast<char16_t>(value);
  }

  std::u16string ParseString() {
    Expect('"');
    std::u16string out;
    for (;;) {
      if (AtEnd()) Fail("unterminated string");
      // The byte is taken as unsigned so that bytes of 0x80 and above compare as large values, not
      // as negative ones.
      const auto c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return out;
      // JSON forbids unescaped bytes below 0x20, and that includes raw tabs and line breaks.
      if (c < 0x20) Fail("raw control character in a string");
      if (c == '\\') {
        // A backslash at the end of the text peeks '\0', which falls to the default case and fails
        // with "bad escape".
        const char e = Peek();
        ++pos_;
        switch (e) {
          case '"':
            out += u'"';
            break;
          case '\\':
            out += u'\\';
            break;
          case '/':
            out += u'/';
            break;
          case 'b':
            out += u'\b';
            break;
          case 'f':
            out += u'\f';
            break;
          case 'n':
            out += u'\n';
            break;
          case 'r':
            out += u'\r';
            break;
          case 't':
            out += u'\t';
            break;
          case 'u':
            out += ParseHex4();
            break;
          default:
            Fail("bad escape");
        }
        continue;
      }
      if (c >= 0x80) {
        // UTF-8 sequence.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0) Fail("bad UTF-8");
        // The mask keeps the lead byte's payload bits (0x1F, 0x0F or 0x07); for bytes C3 A9 this
        // gives 0x03, and then (0x03<<6)|0x29 = 0xE9.
        uint32_t cp = c & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) {
          // Each continuation byte must have the form 10xxxxxx and is checked before it is
          // consumed.
          if (AtEnd() || (static_cast<unsigned char>(Peek()) & 0xC0) != 0x80) Fail("bad UTF-8");
          cp = (cp << 6) | (static_cast<unsigned char>(text_[pos_++]) & 0x3F);
        }
        // Code points above the BMP become a surrogate pair: for U+1F600, 0xF600>>10 = 0x3D gives
        // 0xD83D and 0xF600&0x3FF = 0x200 gives 0xDE00.
        if (cp >= 0x10000) {
          cp -= 0x10000;
          out += static_cast<char16_t>(0xD800 + (cp >> 10));
          out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
          out += static_cast<char16_t>(cp);
        }
        continue;
      }
      // An ASCII byte becomes one code unit unchanged.
      out += static_cast<char16_t>(c);
    }
  }

  // The parser only views the caller's text, and that text stays alive because Parse builds and
  // drops the parser within one call.
  std::string_view text_;
  // pos_ is the byte offset shared by all the methods; each one consumes input by advancing it.
  size_t pos_ = 0;
};

}  // namespace zandrel::jsontest
