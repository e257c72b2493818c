#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// One piece of a custom date-time pattern.
struct DatePatternToken {
  enum class Kind {
    Field,          // a pattern letter, repeated `count` times ("yyyy", "dd", "%d")
    Literal,        // text written as it stands (quoted, escaped or any other character)
    DateSeparator,  // '/': the culture's date separator
    TimeSeparator,  // ':': the culture's time separator
  };
  Kind kind = Kind::Literal;
  char16_t letter = 0;
  int count = 0;
  std::u16string text;

  friend bool operator==(const DatePatternToken&, const DatePatternToken&) = default;
};

// Splits a custom date-time pattern into its pieces. The field letters are d M y h H m s f F
// t g z K; a run of one letter is one field, except K, ':' and '/', which stand alone. Text
// inside '...' or "..." is literal (a backslash there escapes the next character), a
// backslash escapes the next character, and '%' makes the next character a pattern of its
// own ("%d"). Adjacent literal characters form one token.
// Throws InvalidDataError for an unclosed quote, or a '\' or '%' with nothing usable after it.
std::vector<DatePatternToken> TokenizeDatePattern(std::u16string_view pattern);

// The separators a culture's own patterns imply, for the '/' and ':' of other patterns.
// Date: the literal text between the first two date fields next to each other (day "d"/"dd",
// month, year) of a short date pattern; "/" when there are no such fields.
// Time: the literal text after the hour field, up to the next field, of a long time pattern;
// ":" when there is no hour field with a field after it.
// A pattern TokenizeDatePattern rejects gives "/" and ":": a user's malformed format must not
// stop every run, since the separators serve only dates written in other patterns.
std::u16string DateSeparatorOf(std::u16string_view shortDatePattern);
std::u16string TimeSeparatorOf(std::u16string_view longTimePattern);

}  // namespace zandrel
