/*
 * Tests command-line reading in four parts. Options match only when equal apart from ASCII letter
 * case. The table-or-not decision can be taken from unconverted narrow or 16-bit arguments. A full
 * scan lets the last valid number set the day count and JSON outrank CSV. The day count also reads
 * the culture's own signs. Each test is table-driven and labels a failure with its arguments.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace zandrel {
namespace {

TEST(CommandLineTest, MatchesOptionsFoldingAsciiLettersOnly) {
  struct Case {
    std::u16string argument;
    std::u16string option;
    bool matches;
  };
  const Case cases[] = {
      {u"--help", u"--help", true},
      {u"--HELP", u"--help", true},
      {u"-H", u"-h", true},
      {u"--Csv", u"--csv", true},
      {u"--JSON", u"--json", true},
      {u"--js", u"--json", false},
      {u"--jsonx", u"--json", false},
      {u"--help=1", u"--help", false},
      {u"-help", u"--help", false},
      {u"\u2010h", u"-h", false},  // a Unicode hyphen
      {u"\uFF0Dh", u"-h", false},
      {u"--\u0130elp", u"--help", false},
      {u"--\u212Asv", u"--csv", false},  // Kelvin sign never folds to k or c
      {u"", u"-h", false},
      {u"/h", u"-h", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesOption(c.argument, c.option), c.matches)
        << std::string(c.argument.begin(), c.argument.end());
  }
}

// Before the arguments are converted, the form is read from the process's own: UTF-8 bytes or
// 16-bit units, where a unit outside ASCII never matches an option.
TEST(CommandLineTest, TheUnconvertedArgumentsTellTheTableForm) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    bool table;
  };
  const Case cases[] = {
      {"none", {}, true},
      {"days and help", {"7", "-h"}, true},
      {"csv", {"7", "--CSV"}, false},
      {"json", {"--json", "3"}, false},
      {"csv with a letter outside ASCII", {"--cs\xC5\xBF"}, true},  // a long s
      {"only a prefix", {"--js"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> narrow = {"Zandrel"};
    std::vector<std::u16string> wideTexts = {u"Zandrel"};
    for (const char* argument : c.arguments) {
      narrow.push_back(argument);
      // Each byte becomes one unit, so the two bytes above 0x7F become two units, each outside
      // ASCII.
      wideTexts.emplace_back(argument, argument + std::char_traits<char>::length(argument));
    }
    std::vector<const char16_t*> wide;
    for (const std::u16string& text : wideTexts) wide.push_back(text.c_str());
    // The narrow and wide overloads must give the same answer for the same arguments.
    EXPECT_EQ(LeavesTableForm(static_cast<int>(narrow.size()), narrow.data()), c.table);
    EXPECT_EQ(LeavesTableForm(static_cast<int>(wide.size()), wide.data()), c.table);
  }
}

struct ScanCase {
  std::vector<std::u16string> arguments;
  int32_t days;
  bool help;
  OutputForm form;
};

TEST(CommandLineTest, ScansEveryArgumentLastNumberWins) {
  // The defaults are 30 days, no help and the table form. JSON wins over CSV in either order. A
  // number beyond the 32-bit range ("2147483648") is skipped and the earlier 9 kept. Surrounding
  // spaces, a leading plus and leading zeros are accepted. Group separators, decimals, hex,
  // exponents and fullwidth digits are ignored. Help combines freely with a count or a form.
  const ScanCase cases[] = {
      {{}, 30, false, OutputForm::Table},
      {{u"-H"}, 30, true, OutputForm::Table},
      {{u"--CSV", u"--json"}, 30, false, OutputForm::Json},
      {{u"--json", u"--csv"}, 30, false, OutputForm::Json},
      {{u"--csv"}, 30, false, OutputForm::Csv},
      {{u"7", u"3"}, 3, false, OutputForm::Table},
      {{u"-5"}, -5, false, OutputForm::Table},
      {{u" 12 "}, 12, false, OutputForm::Table},
      {{u"abc"}, 30, false, OutputForm::Table},
      {{u"+7"}, 7, false, OutputForm::Table},
      {{u"007"}, 7, false, OutputForm::Table},
      {{u"9", u"2147483648"}, 9, false, OutputForm::Table},
      {{u"1,000", u"1.5", u"0x1F", u"1e3", u"\uFF17"}, 30, false, OutputForm::Table},
      {{u"--help=1", u"-help", u"--h", u"--jsonx", u"/?", u"", u"5"}, 5, false, OutputForm::Table},
      {{u"-h", u"7"}, 7, true, OutputForm::Table},
      {{u"7", u"--help"}, 7, true, OutputForm::Table},
      {{u"--json", u"-h"}, 30, true, OutputForm::Json},
      {{u"--csv", u"--csv", u"1"}, 1, false, OutputForm::Csv},
  };
  for (const ScanCase& c : cases) {
    const RunOptions options = ScanArguments(c.arguments, CultureInfo::Invariant());
    std::string label;
    for (const auto& a : c.arguments) label += std::string(a.begin(), a.end()) + " ";
    EXPECT_EQ(options.Days, c.days) << label;
    EXPECT_EQ(options.HelpRequested, c.help) << label;
    EXPECT_EQ(options.Form(), c.form) << label;
  }
}

TEST(CommandLineTest, ReadsTheDayCountWithTheCulturesSigns) {
  CultureData data;
  data.name = u"xx-MINUS";
  data.negativeSign = u"\u2212";
  const CultureInfo minus(data);
  // With U+2212 as the culture's sign, the ASCII hyphen is still read as negative.
  EXPECT_EQ(ScanArguments({u"\u22124"}, minus).Days, -4);
  EXPECT_EQ(ScanArguments({u"-4"}, minus).Days, -4);

  data.name = u"xx-WORD";
  data.negativeSign = u"neg";
  data.positiveSign = u"pos";
  const CultureInfo words(data);
  EXPECT_EQ(ScanArguments({u"neg4"}, words).Days, -4);
  EXPECT_EQ(ScanArguments({u"pos4"}, words).Days, 4);
  // With word signs the ASCII hyphen is not accepted, so the count stays at the default 30.
  EXPECT_EQ(ScanArguments({u"-4"}, words).Days, 30);
}

}  // namespace
}  // namespace zandrel
