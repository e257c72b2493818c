/*
 * Compiles a select expression into a predicate over LoggedEvent by recursive descent. Or splits
 * on "or", And splits on "and", and Primary reads either a parenthesis or the test the current
 * Scope allows. Each test becomes a lambda that compares one system value. The parser consumes
 * `text_` from the front; each Take helper skips space first and removes only what matched.
 * Literals are converted or parsed during parsing, so the filter keeps no view into the
 * expression.
 */
#include "platform/posix/EventXPath.h"

#include <charconv>
#include <string>
#include <vector>

#include "logon_source/FileTime.h"
#include "platform/posix/EventTime.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {

namespace {

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

template <typename T>
bool Compare(const T& left, Comparison comparison, const T& right) {
  switch (comparison) {
    case Comparison::Equal:
      return left == right;
    case Comparison::NotEqual:
      return left != right;
    case Comparison::Less:
      return left < right;
    case Comparison::LessOrEqual:
      return left <= right;
    case Comparison::Greater:
      return left > right;
    case Comparison::GreaterOrEqual:
      return left >= right;
  }
  return false;
}

// What a bracket or parenthesis holds its tests on.
enum class Scope { Event, System, Provider, TimeCreated };

// Recursive descent over the expression; every method gives none when the text does not fit.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<EventFilter> Select() {
    // The expression must start with "*", and "*" alone selects every event.
    if (!Take("*")) return std::nullopt;
    EventFilter filter = [](const LoggedEvent&) { return true; };
    if (Take("[")) {
      auto condition = Or(Scope::Event);
      if (!condition || !Take("]")) return std::nullopt;
      filter = std::move(*condition);
    }
    SkipSpace();
    // Anything but space after the closing bracket, as in "*[...] x", rejects the whole
    // expression.
    if (!text_.empty()) return std::nullopt;
    return filter;
  }

 private:
  // A chain of terms is evaluated in a loop, not as nested calls, so that its length takes no
  // stack.
  std::optional<EventFilter> Or(Scope scope) {
    // Every bracket and parenthesis enters here, so depth_ counts their nesting, and the 65th open
    // level fails.
    if (++depth_ > MaxDepth) return std::nullopt;
    std::vector<EventFilter> terms;
    do {
      auto term = And(scope);
      if (!term) return std::nullopt;
      terms.push_back(std::move(*term));
    } while (TakeWord("or"));
    --depth_;
    if (terms.size() == 1) return std::move(terms[0]);
    return [terms = std::move(terms)](const LoggedEvent& e) {
      for (const EventFilter& term : terms) {
        if (term(e)) return true;
      }
      return false;
    };
  }

  std::optional<EventFilter> And(Scope scope) {
    std::vector<EventFilter> terms;
    do {
      auto term = Primary(scope);
      if (!term) return std::nullopt;
      terms.push_back(std::move(*term));
    } while (TakeWord("and"));
    if (terms.size() == 1) return std::move(terms[0]);
    return [terms = std::move(terms)](const LoggedEvent& e) {
      for (const EventFilter& term : terms) {
        if (!term(e)) return false;
      }
      return true;
    };
  }

  // A parenthesis keeps the current scope, so "System[(EventID=1 or EventID=2)]" still tests
  // System children. Otherwise the scope decides which names may follow, and any other name fails.
  std::optional<EventFilter> Primary(Scope scope) {
    if (Take("(")) {
      auto inner = Or(scope);
      if (!inner || !Take(")")) return std::nullopt;
      return inner;
    }
    switch (scope) {
      case Scope::Event:
        return TakeWord("System") ? Bracket(Scope::System) : std::nullopt;
      case Scope::System:
        if (TakeWord("Provider")) return Bracket(Scope::Provider);
        if (TakeWord("TimeCreated")) return Bracket(Scope::TimeCreated);
        if (TakeWord("EventID")) return EventIdTest();
        return std::nullopt;
      case Scope::Provider:
        // Provider and TimeCreated accept only their attribute test, written with "@" before the
        // name.
        return Take("@") && TakeWord("Name") ? ProviderNameTest() : std::nullopt;
      case Scope::TimeCreated:
        return Take("@") && TakeWord("SystemTime") ? SystemTimeTest() : std::nullopt;
    }
    return std::nullopt;
  }

  std::optional<EventFilter> Bracket(Scope scope) {
    if (!Take("[")) return std::nullopt;
    auto inner = Or(scope);
    if (!inner || !Take("]")) return std::nullopt;
    return inner;
  }

  std::optional<EventFilter> EventIdTest() {
    auto comparison = TakeComparison();
    auto number = TakeNumber();
    if (!comparison || !number) return std::nullopt;
    return [c = *comparison, n = *number](const LoggedEvent& e) {
      const LoggedValue& id = e.system[SystemEventId];
      // A value of type 0 (Null, which is how an absent system value stays) never matches, not
      // even for !=.
      return id.type != 0 && Compare(id.number, c, n);
    };
  }

  std::optional<EventFilter> ProviderNameTest() {
    auto comparison = TakeComparison();
    auto literal = TakeLiteral();
    if (!comparison || !literal ||
        (*comparison != Comparison::Equal && *comparison != Comparison::NotEqual)) {
      return std::nullopt;
    }
    // The literal is converted to UTF-16 once, here, and compared exactly with the provider's
    // text.
    return [c = *comparison, name = Utf8ToUtf16(*literal)](const LoggedEvent& e) {
      const LoggedValue& provider = e.system[SystemProviderName];
      return provider.type != 0 && Compare(provider.text, c, name);
    };
  }

  std::optional<EventFilter> SystemTimeTest() {
    auto comparison = TakeComparison();
    auto literal = TakeLiteral();
    std::optional<int64_t> instant;
    // A literal that ParseEventTime rejects fails the whole expression, just like a missing one.
    if (literal) instant = ParseEventTime(*literal);
    if (!comparison || !instant) return std::nullopt;
    // Both sides as ticks since 0001-01-01, so that an instant before the FILETIME origin still
    // compares.
    return [c = *comparison, t = *instant](const LoggedEvent& e) {
      const LoggedValue& created = e.system[SystemTimeCreated];
      return created.type != 0 &&
             Compare(static_cast<int64_t>(created.number) + FileTimeOriginTicks, c, t);
    };
  }

  std::optional<Comparison> TakeComparison() {
    // Two-character operators are tried first, so "<=" is not read as "<" followed by a stray "=".
    if (Take("!=")) return Comparison::NotEqual;
    if (Take("<=")) return Comparison::LessOrEqual;
    if (Take(">=")) return Comparison::GreaterOrEqual;
    if (Take("=")) return Comparison::Equal;
    if (Take("<")) return Comparison::Less;
    if (Take(">")) return Comparison::Greater;
    return std::nullopt;
  }

  std::optional<uint64_t> TakeNumber() {
    SkipSpace();
    uint64_t value = 0;
    // from_chars takes no sign and no leading space, and a value above UINT64_MAX gives an error.
    // A digit run followed by a name character, as in "12.5" or "4624a", is refused.
    auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    if (error != std::errc() || IsNameChar(end)) return std::nullopt;
    text_.remove_prefix(static_cast<size_t>(end - text_.data()));
    return value;
  }

  std::optional<std::string_view> TakeLiteral() {
    SkipSpace();
    if (text_.empty() || (text_[0] != '\'' && text_[0] != '"')) return std::nullopt;
    // The literal ends at the next quote of the same kind, with no escapes, so 'a"b' holds a"b and
    // a name cannot contain its own quote character.
    size_t close = text_.find(text_[0], 1);
    if (close == std::string_view::npos) return std::nullopt;
    // This is a view into the expression; callers convert or parse it before the expression goes
    // away.
    std::string_view literal = text_.substr(1, close - 1);
    text_.remove_prefix(close + 1);
    return literal;
  }

  bool Take(std::string_view token) {
    SkipSpace();
    // Punctuation is matched with no boundary check, unlike TakeWord.
    if (text_.substr(0, token.size()) != token) return false;
    text_.remove_prefix(token.size());
    return true;
  }

  // A name token: the word must not run on into a longer name.
  bool TakeWord(std::string_view word) {
    SkipSpace();
    // "Systemx" is not "System", and the end of the text counts as a boundary.
    if (text_.substr(0, word.size()) != word || IsNameChar(text_.data() + word.size())) {
      return false;
    }
    text_.remove_prefix(word.size());
    return true;
  }

  bool IsNameChar(const char* at) const {
    // The end of the text is no name character, so a word or number there ends cleanly.
    if (at == text_.data() + text_.size()) return false;
    char c = *at;
    // Because '-' and '.' count as name characters, "EventID=1-2" fails at the number rather than
    // reading 1.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  }

  void SkipSpace() {
    while (!text_.empty() &&
           (text_[0] == ' ' || text_[0] == '\t' || text_[0] == '\r' || text_[0] == '\n')) {
      text_.remove_prefix(1);
    }
  }

  // Nesting beyond any real query is refused rather than recursed into.
  static constexpr int MaxDepth = 64;
  std::string_view text_;
  int depth_ = 0;
};

}  // namespace

// A fresh Parser is built per call, so depth_ starts at 0 each time.
std::optional<EventFilter> ParseEventXPath(std::string_view expression) {
  return Parser(expression).Select();
}

}  // namespace zandrel::posix
