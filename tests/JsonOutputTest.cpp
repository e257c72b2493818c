#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "JsonOutput.h"
#include "fakes/FakeConsoleApi.h"
#include "platform/console/Console.h"
#include "platform/culture/DateTime.h"
#include "report/SessionEvent.h"
#include "report/SessionEventList.h"
#include "report/json/StrictJsonParser.h"

namespace zandrel {
namespace {

using jsontest::JsonValue;
using jsontest::StrictJsonParser;

// Ticks in one hour, used as the fixed UTC offset that the expected texts show as +01:00.
constexpr int64_t kHour = DateTime::TicksPerHour;

// Builds an immutable row; each std::nullopt argument is expected to come out as JSON null.
std::shared_ptr<const SessionEvent> Row(DateTime time, std::optional<std::u16string> action,
                                        std::optional<std::u16string> user,
                                        std::optional<int32_t> minutes) {
  return std::make_shared<const SessionEvent>(time, std::move(action), std::move(user), minutes);
}

// A local time one hour east of UTC on 14 March 2025.
DateTime March14(int hour, int minute, int second, int64_t ticksInSecond) {
  const DateTime wall =
      DateTime::FromParts(2025, 3, 14, hour, minute, second, ticksInSecond, DateTimeKind::Local);
  // Reuses the wall-clock ticks as local ticks and attaches an explicit offset of kHour, so the
  // expected texts carry +01:00.
  return DateTime::Local(wall.Ticks(), kHour);
}

class JsonOutputTest : public ::testing::Test {
 protected:
  // Each call wraps the fixture's fake in a new Console, so the tests that write more than once
  // use their own FakeConsoleApi.
  std::string Write(const SessionEventList* rows) {
    Console console(fake_);
    WriteJson(console, rows);
    return fake_.Output();
  }

  FakeConsoleApi fake_;
};

TEST_F(JsonOutputTest, WritesTheLogonAndLogoffExampleByteForByte) {
  SessionEventList rows;
  // 5327044 ticks of 100 ns give the seven-digit fraction .5327044.
  rows.Add(Row(March14(8, 2, 11, 5327044), u"Logon", u"DESK-01\\user01", std::nullopt));
  // 2500000 ticks would be .2500000; the expected text trims the trailing zeros to .25.
  rows.Add(Row(March14(17, 45, 30, 2500000), u"Logoff", u"DESK-01\\user01", 583));
  // A line is ready on input, so the ReadFileCalls check below shows the JSON writer does not ask
  // for Enter.
  fake_.SetInput("\r\n");

  EXPECT_EQ(Write(&rows),
            "[\r\n"
            "  {\r\n"
            "    \"Time\": \"2025-03-14T08:02:11.5327044+01:00\",\r\n"
            "    \"Action\": \"Logon\",\r\n"
            "    \"UserName\": \"DESK-01\\\\user01\",\r\n"
            "    \"DurationMinutes\": null\r\n"
            "  },\r\n"
            "  {\r\n"
            "    \"Time\": \"2025-03-14T17:45:30.25+01:00\",\r\n"
            "    \"Action\": \"Logoff\",\r\n"
            "    \"UserName\": \"DESK-01\\\\user01\",\r\n"
            "    \"DurationMinutes\": 583\r\n"
            "  }\r\n"
            "]\r\n");
  // No colour, and no line read.
  EXPECT_EQ(fake_.Transcript(), fake_.Output());
  EXPECT_EQ(fake_.ReadFileCalls(), 0);
}

TEST_F(JsonOutputTest, EmptyListGivesAnEmptyArray) {
  SessionEventList rows;
  // An empty list stays on one line as [] instead of brackets on separate lines.
  EXPECT_EQ(Write(&rows), "[]\r\n");
  EXPECT_EQ(fake_.ReadFileCalls(), 0);
}

TEST_F(JsonOutputTest, AbsentListAndAbsentRowsAndTextsAreNull) {
  EXPECT_EQ(Write(nullptr), "null\r\n");

  // A separate fake keeps the "null" written above out of this output.
  FakeConsoleApi fake;
  Console console(fake);
  SessionEventList rows;
  rows.Add(nullptr);
  // A whole second gives no fractional part, and the absent action, user and duration each give
  // null.
  rows.Add(Row(March14(9, 0, 0, 0), std::nullopt, std::nullopt, std::nullopt));
  WriteJson(console, &rows);
  EXPECT_EQ(fake.Output(),
            "[\r\n"
            "  null,\r\n"
            "  {\r\n"
            "    \"Time\": \"2025-03-14T09:00:00+01:00\",\r\n"
            "    \"Action\": null,\r\n"
            "    \"UserName\": null,\r\n"
            "    \"DurationMinutes\": null\r\n"
            "  }\r\n"
            "]\r\n");
}

TEST_F(JsonOutputTest, DurationIsNullOrAPlainDecimalNumber) {
  const struct {
    std::optional<int32_t> minutes;
    const char* line;
  } cases[] = {
      {std::nullopt, "    \"DurationMinutes\": null\r\n"},
      {0, "    \"DurationMinutes\": 0\r\n"},
      {-3, "    \"DurationMinutes\": -3\r\n"},
      {1440, "    \"DurationMinutes\": 1440\r\n"},
      {std::numeric_limits<int32_t>::min(), "    \"DurationMinutes\": -2147483648\r\n"},
      {std::numeric_limits<int32_t>::max(), "    \"DurationMinutes\": 2147483647\r\n"},
  };
  // Each case gets its own fake, so one case's output cannot satisfy another case's search.
  for (const auto& c : cases) {
    FakeConsoleApi fake;
    Console console(fake);
    SessionEventList rows;
    rows.Add(Row(March14(9, 0, 0, 0), u"Logoff", u"u", c.minutes));
    WriteJson(console, &rows);
    // The duration line must be followed directly by the closing brace and bracket, so it is the
    // last member and has no trailing comma; int32 min and max confirm neither end overflows.
    EXPECT_NE(fake.Output().find(std::string(c.line) + "  }\r\n]\r\n"), std::string::npos)
        << fake.Output();
  }
}

TEST_F(JsonOutputTest, UserNamesAreEscapedSoTheDocumentIsAscii) {
  SessionEventList rows;
  rows.Add(Row(March14(9, 0, 0, 0), u"Logon",
               u"CORP\\J\u00E9r\u00F4me \"J\" O'Neil & <co>+`\U0001F600", std::nullopt));
  const std::string output = Write(&rows);
  EXPECT_NE(output.find("\"UserName\": \"CORP\\\\J\\u00E9r\\u00F4me \\u0022J\\u0022 O\\u0027Neil "
                        "\\u0026 \\u003Cco\\u003E\\u002B\\u0060\\uD83D\\uDE00\",\r\n"),
            std::string::npos)
      << output;
}

// --- A random set of rows read back with a strict parser ------------------------------------

std::u16string RandomText(std::mt19937& random) {
  // Covers JSON-special characters, control characters, DEL, Latin-1, other BMP characters, U+FFFD
  // and U+FFFF.
  static const std::u16string pool =
      u"abcXYZ019 -_.\\/\"&'+<>`\b\t\n\f\r\x01\x1F\x7F\u00E9\u00FF\u0100\u3042\uFFFD\uFFFF";
  std::uniform_int_distribution<int> length(0, 12);
  // The range runs two past the pool's last index; those two picks add whole surrogate pairs,
  // which a single char16_t pool entry cannot hold.
  std::uniform_int_distribution<size_t> pick(0, pool.size() + 1);
  std::u16string text;
  for (int n = length(random); n > 0; --n) {
    const size_t i = pick(random);
    if (i == pool.size()) {
      text += u"\U0001F600";  // a surrogate pair
    } else if (i == pool.size() + 1) {
      text += u"\U00010437";
    } else {
      text += pool[i];
    }
  }
  return text;
}

// The date-time text back to its fields, independently of the writer.
struct ParsedTime {
  // Ticks of the wall-clock fields as written, so for Local times they match the row's local
  // ticks.
  int64_t ticks;
  DateTimeKind kind;
  // Stays 0 unless a ±hh:mm suffix is present.
  int64_t offsetMinutes;
};

ParsedTime ParseTime(const std::u16string& text) {
  // Narrowing each unit to char only works because the test has already checked that the output is
  // ASCII.
  const std::string s(text.begin(), text.end());
  auto number = [&](size_t at, size_t n) { return std::stoi(s.substr(at, n)); };
  // Requires the yyyy-MM-ddTHH:mm:ss layout in the first 19 characters.
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') {
    throw std::runtime_error("bad date-time text " + s);
  }
  size_t pos = 19;
  int64_t fraction = 0;
  if (pos < s.size() && s[pos] == '.') {
    size_t digits = 0;
    ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      fraction = fraction * 10 + (s[pos++] - '0');
      ++digits;
    }
    // A trailing zero means the writer did not trim, and more than seven digits exceed tick
    // precision. For ".25", digits is 2 and fraction is 25, which is padded below to 2500000.
    if (digits == 0 || digits > 7 || fraction % 10 == 0) {
      throw std::runtime_error("bad fraction " + s);
    }
    for (; digits < 7; ++digits) fraction *= 10;
  }
  ParsedTime parsed{
      DateTime::FromParts(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2),
                          number(17, 2), fraction, DateTimeKind::Unspecified)
          .Ticks(),
      DateTimeKind::Unspecified, 0};
  // No suffix means the writer marked the time as Unspecified.
  if (pos == s.size()) return parsed;
  if (s.substr(pos) == "Z") {
    parsed.kind = DateTimeKind::Utc;
    return parsed;
  }
  // The zone must be exactly six characters: "+05:45" gives 345 minutes, and "-03:30" gives -210.
  if (s.size() != pos + 6 || (s[pos] != '+' && s[pos] != '-') || s[pos + 3] != ':') {
    throw std::runtime_error("bad zone " + s);
  }
  parsed.kind = DateTimeKind::Local;
  const int64_t minutes = number(pos + 1, 2) * 60 + number(pos + 4, 2);
  parsed.offsetMinutes = s[pos] == '-' ? -minutes : minutes;
  return parsed;
}

// Builds the text a strict parser should return: valid high-low pairs are kept, and any other
// surrogate unit becomes U+FFFD.
std::u16string WithoutLoneSurrogates(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      out += c;
      out += text[++i];
    } else {
      out += (c >= 0xD800 && c <= 0xDFFF) ? u'\xFFFD' : c;
    }
  }
  return out;
}

TEST_F(JsonOutputTest, RandomRowsReadBackWithAStrictParser) {
  // A fixed seed makes any failure repeatable.
  std::mt19937 random(20250314);
  // Ticks span the whole DateTime range, so the earliest and latest years are written too.
  std::uniform_int_distribution<int64_t> ticks(0, DateTime::MaxTicks);
  // 0 picks Utc, 1 picks Unspecified, and 2 to 9 pick Local, so about 80% of rows carry an offset.
  std::uniform_int_distribution<int> kind(0, 9);
  // Offsets run from -14:00 to +14:00 in quarter hours; for example, -23 quarters times 15 is -345
  // minutes, written as -05:45.
  std::uniform_int_distribution<int> offsetQuarters(-14 * 4, 14 * 4);
  // A draw of 0, one chance in six, makes a value absent.
  std::uniform_int_distribution<int> presence(0, 5);
  std::uniform_int_distribution<int32_t> minutes(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());

  SessionEventList rows;
  for (int i = 0; i < 300; ++i) {
    // Null rows appear only at indexes that are multiples of 7, and then only on a one-in-six
    // draw.
    if (presence(random) == 0 && i % 7 == 0) {
      rows.Add(nullptr);
      continue;
    }
    DateTime time;
    switch (const int k = kind(random); k) {
      case 0:
        time = DateTime(ticks(random), DateTimeKind::Utc);
        break;
      case 1:
        time = DateTime(ticks(random), DateTimeKind::Unspecified);
        break;
      default:
        time =
            DateTime::Local(ticks(random), offsetQuarters(random) * 15 * DateTime::TicksPerMinute);
        break;
    }
    auto text = [&]() -> std::optional<std::u16string> {
      if (presence(random) == 0) return std::nullopt;
      std::u16string value = RandomText(random);
      // Appended at the end, the high surrogate has nothing after it, so it is unpaired.
      if (presence(random) == 0) value += u'\xD800';  // an unpaired surrogate
      return value;
    };
    std::optional<std::u16string> action = text();
    std::optional<std::u16string> user = text();
    std::optional<int32_t> duration;
    if (presence(random) != 0) duration = minutes(random);
    rows.Add(Row(time, action, user, duration));
  }

  const std::string output = Write(&rows);
  ASSERT_GE(output.size(), 2u);
  ASSERT_EQ(output.substr(output.size() - 2), "\r\n");
  // Any byte outside printable ASCII would mean a character was written without escaping.
  for (const char c : output) {
    ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c <= 0x7E)) << "not printable ASCII";
  }
  // Only the final CRLF is removed; the inner line breaks stay as whitespace between tokens.
  const JsonValue document = StrictJsonParser::Parse(output.substr(0, output.size() - 2));

  ASSERT_EQ(document.kind, JsonValue::Kind::Array);
  ASSERT_EQ(document.elements.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const JsonValue& element = document.elements[i];
    if (!rows[i]) {
      EXPECT_EQ(element.kind, JsonValue::Kind::Null);
      continue;
    }
    const SessionEvent& row = *rows[i];
    ASSERT_EQ(element.kind, JsonValue::Kind::Object);
    // Exactly four members, in the order checked by name below.
    ASSERT_EQ(element.members.size(), 4u);
    EXPECT_EQ(element.members[0].name, u"Time");
    EXPECT_EQ(element.members[1].name, u"Action");
    EXPECT_EQ(element.members[2].name, u"UserName");
    EXPECT_EQ(element.members[3].name, u"DurationMinutes");

    const ParsedTime time = ParseTime(element[u"Time"].text);
    EXPECT_EQ(time.ticks, row.Time().Ticks());
    EXPECT_EQ(time.kind, row.Time().Kind());
    // Utc and Unspecified rows must report a zero offset, since the parser leaves offsetMinutes at
    // 0 for them.
    EXPECT_EQ(time.offsetMinutes, row.Time().UtcOffsetTicks() / DateTime::TicksPerMinute);

    // Pointers to the row's optionals let one loop check both text fields.
    const std::pair<std::u16string, const std::optional<std::u16string>*> texts[] = {
        {u"Action", &row.Action()}, {u"UserName", &row.UserName()}};
    for (const auto& [name, value] : texts) {
      if (*value) {
        ASSERT_EQ(element[name].kind, JsonValue::Kind::String);
        EXPECT_EQ(element[name].text, WithoutLoneSurrogates(**value));
      } else {
        EXPECT_EQ(element[name].kind, JsonValue::Kind::Null);
      }
    }
    if (row.DurationMinutes()) {
      ASSERT_EQ(element[u"DurationMinutes"].kind, JsonValue::Kind::Number);
      EXPECT_EQ(element[u"DurationMinutes"].Integer(), *row.DurationMinutes());
    } else {
      EXPECT_EQ(element[u"DurationMinutes"].kind, JsonValue::Kind::Null);
    }
  }
}

}  // namespace
}  // namespace zandrel
