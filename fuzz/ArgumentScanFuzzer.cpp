// The argument scan agrees with a plain reference parse of the command line: options matched
// whole with only ASCII letters folded, every other argument a day count by the integer rule,
// the last valid number winning. The culture's signs come from a few real cultures or from the
// input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "fakes/TestCultures.h"
#include "platform/runtime/Utf.h"

namespace zandrel::fuzz {
namespace {

bool IsWhiteSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsMinusLike(char16_t c) {
  for (char16_t minus : u"\u2012\u207B\u208B\u2212\u2796\uFE63\uFF0D") {
    if (c == minus && c != u'\0') return true;
  }
  return false;
}

std::u16string FoldAsciiUpper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

// White space, a sign, ASCII digits, white space, NULs, in this order; the value in the signed
// 32-bit range.
std::optional<int32_t> ReferenceInteger(std::u16string_view text, const std::u16string& plus,
                                        const std::u16string& minus) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  bool negative = false;
  auto takes = [&text](std::u16string_view sign) {
    if (sign.empty() || !text.starts_with(sign)) return false;
    text.remove_prefix(sign.size());
    return true;
  };
  if (plus == u"+" && minus == u"-") {
    if (takes(u"-")) {
      negative = true;
    } else {
      takes(u"+");
    }
  } else if (minus.size() == 1 && IsMinusLike(minus[0]) && takes(u"-")) {
    negative = true;
  } else if (!text.empty() && !takes(plus) && takes(minus)) {
    negative = true;
  }
  std::string digits;
  while (!text.empty() && text.front() >= u'0' && text.front() <= u'9') {
    digits.push_back(static_cast<char>(text.front()));
    text.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && text.front() == u'\0') text.remove_prefix(1);
  if (!text.empty()) return std::nullopt;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (digits.size() > 10) return std::nullopt;
  const long long value = negative ? -std::stoll(digits) : std::stoll(digits);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

RunOptions ReferenceScan(const std::vector<std::u16string>& arguments, const std::u16string& plus,
                         const std::u16string& minus) {
  RunOptions options;
  for (const std::u16string& argument : arguments) {
    const std::u16string folded = FoldAsciiUpper(argument);
    if (folded == u"--help" || folded == u"-h") {
      options.HelpRequested = true;
    } else if (folded == u"--csv") {
      options.CsvRequested = true;
    } else if (folded == u"--json") {
      options.JsonRequested = true;
    } else if (auto days = ReferenceInteger(argument, plus, minus)) {
      options.Days = *days;
    }
  }
  return options;
}

// A sign of up to three code units from the input.
std::u16string SignText(FuzzInput& input) {
  std::u16string sign;
  for (int n = input.Byte() % 4; n > 0; --n) sign.push_back(static_cast<char16_t>(input.Number(2)));
  return sign;
}

}  // namespace
}  // namespace zandrel::fuzz

// The input: a culture choice, the way the arguments are encoded, then the arguments separated
// by NUL (which no command-line argument holds).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zandrel;
  using zandrel::fuzz::Require;
  fuzz::FuzzInput input(data, size);
  const uint8_t cultureChoice = input.Byte() % 4;
  const bool rawUtf16 = input.Byte() % 2 == 1;
  CultureData custom;
  if (cultureChoice == 3) {
    custom.positiveSign = fuzz::SignText(input);
    custom.negativeSign = fuzz::SignText(input);
  }
  const CultureInfo customCulture(custom);
  const CultureInfo& culture = cultureChoice == 0   ? CultureInfo::Invariant()
                               : cultureChoice == 1 ? JapanLike()
                               : cultureChoice == 2 ? MinusSignCulture()
                                                    : customCulture;
  const std::u16string plus = cultureChoice == 2 ? u"+" : custom.positiveSign;
  const std::u16string minus = cultureChoice == 2 ? u"\u2212" : custom.negativeSign;

  const std::u16string line = rawUtf16 ? input.RestAsUtf16() : Utf8ToUtf16(input.RestAsBytes());
  std::vector<std::u16string> arguments(1);
  for (char16_t c : line) {
    if (c == u'\0') {
      arguments.emplace_back();
    } else {
      arguments.back().push_back(c);
    }
  }

  const RunOptions scanned = ScanArguments(arguments, culture);
  const RunOptions expected = fuzz::ReferenceScan(arguments, plus, minus);
  Require(scanned.Days == expected.Days, "the day count agrees with the reference");
  Require(scanned.HelpRequested == expected.HelpRequested, "help agrees with the reference");
  Require(scanned.CsvRequested == expected.CsvRequested, "CSV agrees with the reference");
  Require(scanned.JsonRequested == expected.JsonRequested, "JSON agrees with the reference");
  Require(scanned.Form() == (scanned.JsonRequested  ? OutputForm::Json
                             : scanned.CsvRequested ? OutputForm::Csv
                                                    : OutputForm::Table),
          "JSON wins over CSV, CSV over the table");
  return 0;
}
