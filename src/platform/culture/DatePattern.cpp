/*
 * Splits custom date-time patterns into tokens: literal text, date and time separator marks, and
 * runs of one field letter with their count. Tokenize reports a problem as a string rather than
 * throwing. That lets TokenizeDatePattern throw InvalidDataError, while DateSeparatorOf and
 * TimeSeparatorOf fall back to "/" and ":" for unreadable patterns. Adjacent literal pieces are
 * merged into one token. The separator finders read the marks back as "/" and ":".
 */
#include "platform/culture/DatePattern.h"

#include "platform/runtime/Failures.h"

namespace zandrel {

namespace {

bool IsFieldLetter(char16_t c) {
  switch (c) {
    case u'd':
    case u'M':
    case u'y':
    case u'h':
    case u'H':
    case u'm':
    case u's':
    case u'f':
    case u'F':
    case u't':
    case u'g':
    case u'z':
    case u'K':
      return true;
    default:
      return false;
  }
}

void AddLiteral(std::vector<DatePatternToken>& tokens, std::u16string_view text) {
  // Merging keeps "'at'" followed by " " as the single literal "at ".
  if (!tokens.empty() && tokens.back().kind == DatePatternToken::Kind::Literal) {
    tokens.back().text += text;
    return;
  }
  DatePatternToken token;
  token.kind = DatePatternToken::Kind::Literal;
  token.text = text;
  tokens.push_back(std::move(token));
}

void AddMark(std::vector<DatePatternToken>& tokens, DatePatternToken::Kind kind) {
  DatePatternToken token;
  token.kind = kind;
  tokens.push_back(std::move(token));
}

void AddField(std::vector<DatePatternToken>& tokens, char16_t letter, int count) {
  DatePatternToken token;
  token.kind = DatePatternToken::Kind::Field;
  token.letter = letter;
  token.count = count;
  tokens.push_back(std::move(token));
}

// The literal text a token stands for when separators are derived: the separator marks are
// read as the characters they are written with.
std::u16string_view LiteralText(const DatePatternToken& token) {
  switch (token.kind) {
    case DatePatternToken::Kind::DateSeparator:
      return u"/";
    case DatePatternToken::Kind::TimeSeparator:
      return u":";
    default:
      return token.text;
  }
}

// The literal text from tokens[from] up to the next field, and that field's index.
std::u16string LiteralUpToField(const std::vector<DatePatternToken>& tokens, size_t from,
                                size_t& fieldIndex) {
  std::u16string text;
  size_t i = from;
  while (i < tokens.size() && tokens[i].kind != DatePatternToken::Kind::Field) {
    text += LiteralText(tokens[i]);
    ++i;
  }
  // Equals tokens.size() when no field follows.
  fieldIndex = i;
  return text;
}

bool IsNumericDateField(const DatePatternToken& token) {
  if (token.kind != DatePatternToken::Kind::Field) return false;
  // Any count of M or y counts as numeric, so "dd MMM yyyy" still gives " " as its separator.
  return (token.letter == u'd' && token.count <= 2) || token.letter == u'M' || token.letter == u'y';
}

// Appends the pieces of a pattern to `tokens`; gives what makes it unreadable, else nothing.
const char* Tokenize(std::u16string_view pattern, std::vector<DatePatternToken>& tokens) {
  size_t i = 0;
  while (i < pattern.size()) {
    const char16_t c = pattern[i];
    // Text inside ' or " is literal up to the same quote, and a backslash inside it takes the next
    // character as it is. An empty pair of quotes adds nothing.
    if (c == u'\'' || c == u'"') {
      std::u16string text;
      size_t j = i + 1;
      bool closed = false;
      while (j < pattern.size()) {
        if (pattern[j] == c) {
          closed = true;
          break;
        }
        if (pattern[j] == u'\\') {
          if (j + 1 >= pattern.size()) return "backslash at the end";
          ++j;
        }
        text += pattern[j];
        ++j;
      }
      if (!closed) return "unclosed quote";
      if (!text.empty()) AddLiteral(tokens, text);
      i = j + 1;
    } else if (c == u'\\') {
      if (i + 1 >= pattern.size()) return "backslash at the end";
      AddLiteral(tokens, pattern.substr(i + 1, 1));
      i += 2;
    } else if (c == u'%') {
      // The following character is tokenized alone, so "%d" is a d field of count 1 and "%/" the
      // date separator mark.
      if (i + 1 >= pattern.size() || pattern[i + 1] == u'%') return "'%' without a letter";
      // The next character on its own, as a pattern of one character.
      std::vector<DatePatternToken> single;
      if (const char* problem = Tokenize(pattern.substr(i + 1, 1), single)) return problem;
      for (auto& token : single) {
        if (token.kind == DatePatternToken::Kind::Literal) {
          AddLiteral(tokens, token.text);
        } else {
          tokens.push_back(std::move(token));
        }
      }
      // Only '%' and its one character are consumed: "%dd" gives two d fields of count 1.
      i += 2;
    } else if (c == u'/') {
      AddMark(tokens, DatePatternToken::Kind::DateSeparator);
      ++i;
    } else if (c == u':') {
      AddMark(tokens, DatePatternToken::Kind::TimeSeparator);
      ++i;
    } else if (c == u'K') {
      // K never forms a run: "KK" gives two K fields.
      AddField(tokens, c, 1);
      ++i;
    } else if (IsFieldLetter(c)) {
      size_t j = i + 1;
      while (j < pattern.size() && pattern[j] == c) ++j;
      // A run of one letter is a single field, as "yyyy" is y with count 4, while "dM" is two
      // fields.
      AddField(tokens, c, static_cast<int>(j - i));
      i = j;
    } else {
      // Every other character is literal, such as a space, '.', ',' or 'T'.
      AddLiteral(tokens, pattern.substr(i, 1));
      ++i;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<DatePatternToken> TokenizeDatePattern(std::u16string_view pattern) {
  std::vector<DatePatternToken> tokens;
  if (const char* problem = Tokenize(pattern, tokens)) {
    throw InvalidDataError(std::string("Invalid date-time pattern: ") + problem);
  }
  return tokens;
}

// The text between the first two adjacent numeric date fields: "yyyy-MM-dd" gives "-" and "MM/dd"
// gives "/". "dddd" has no such pair and gives "/".
std::u16string DateSeparatorOf(std::u16string_view shortDatePattern) {
  std::vector<DatePatternToken> tokens;
  if (Tokenize(shortDatePattern, tokens)) return u"/";
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!IsNumericDateField(tokens[i])) continue;
    size_t next = 0;
    std::u16string text = LiteralUpToField(tokens, i + 1, next);
    if (next < tokens.size() && IsNumericDateField(tokens[next])) return text;
  }
  return u"/";
}

// Only the first h or H field decides: "HH.mm" gives "." and "HH:mm" gives ":". An hour with no
// field after it gives ":".
std::u16string TimeSeparatorOf(std::u16string_view longTimePattern) {
  std::vector<DatePatternToken> tokens;
  if (Tokenize(longTimePattern, tokens)) return u":";
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto& token = tokens[i];
    if (token.kind != DatePatternToken::Kind::Field ||
        (token.letter != u'h' && token.letter != u'H')) {
      continue;
    }
    size_t next = 0;
    std::u16string text = LiteralUpToField(tokens, i + 1, next);
    return next < tokens.size() ? text : std::u16string(u":");
  }
  return u":";
}

}  // namespace zandrel
