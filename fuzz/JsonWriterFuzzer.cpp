// The JSON form of any rows: the document is plain ASCII, it is exactly the layout and the
// escaping that the output form fixes (checked against a plain reference writer), and a strict
// parser reads back every text, with each unpaired surrogate as U+FFFD, and every time and
// duration.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "JsonOutput.h"
#include "fakes/FakeConsoleApi.h"
#include "platform/console/Console.h"
#include "report/json/StrictJsonParser.h"

namespace zandrel::fuzz {
namespace {

// One expected row, kept for the reference writer; an absent text or duration is written as null.
struct Row {
  int64_t ticks;
  DateTimeKind kind;
  int64_t offsetMinutes;
  std::optional<std::u16string> action;
  std::optional<std::u16string> userName;
  std::optional<int32_t> duration;
};

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The text with each unpaired surrogate replaced by U+FFFD.
std::u16string Paired(const std::u16string& text) {
  // A high surrogate directly followed by a low one is copied as a pair; any other surrogate unit
  // becomes U+FFFD, so U+D800 then A gives U+FFFD then A, and a low unit before a high one gives
  // two U+FFFD.
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      out += text[i];
      out += text[++i];
    } else if (IsHigh(text[i]) || IsLow(text[i])) {
      out += u'\uFFFD';
    } else {
      out += text[i];
    }
  }
  return out;
}

void AppendUnitEscape(std::string& out, char16_t c) {
  static const char hex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
}

// The escaping table of the JSON form, character by character.
std::string ReferenceEscaped(const std::u16string& text) {
  std::string out;
  for (char16_t c : Paired(text)) {
    switch (c) {
      case u'\b':
        out += "\\b";
        break;
      case u'\t':
        out += "\\t";
        break;
      case u'\n':
        out += "\\n";
        break;
      case u'\f':
        out += "\\f";
        break;
      case u'\r':
        out += "\\r";
        break;
      case u'\\':
        out += "\\\\";
        break;
      case u'"':
      case u'&':
      case u'\'':
      case u'+':
      case u'<':
      case u'>':
      case u'`':
        AppendUnitEscape(out, c);
        break;
      default:
        if (c >= 0x20 && c <= 0x7E) {
          out += static_cast<char>(c);
        } else {
          AppendUnitEscape(out, c);
        }
    }
  }
  return out;
}

std::string Digits(int64_t value, int width) {
  std::string text = std::to_string(value);
  // Pads with zeros up to the width and never cuts: Digits(7, 2) is 07 and Digits(12345, 4) is
  // 12345.
  return std::string(static_cast<size_t>(width) - std::min<size_t>(text.size(), width), '0') + text;
}

// The time in ISO 8601 extended form, from the civil date of the tick count (days counted from
// 0001-01-01, by the proleptic Gregorian rules).
std::string ReferenceTime(const Row& row) {
  constexpr int64_t ticksPerSecond = 10'000'000;
  // The harness gives ticks from 0 up, so plain division and remainder split them into whole days,
  // the second of the day and the 100-nanosecond ticks left over.
  const int64_t days = row.ticks / (86400 * ticksPerSecond);
  const int64_t secondOfDay = row.ticks / ticksPerSecond % 86400;
  int64_t fraction = row.ticks % ticksPerSecond;
  // Civil date from days since 0000-03-01 (Hinnant's algorithm).
  const int64_t z = days + 306;  // 0001-01-01 is day 306 after 0000-03-01
  const int64_t era = z / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // The computed year starts in March, so January and February belong to the next calendar year.
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  std::string text = Digits(year, 4) + "-" + Digits(month, 2) + "-" + Digits(day, 2) + "T" +
                     Digits(secondOfDay / 3600, 2) + ":" + Digits(secondOfDay / 60 % 60, 2) + ":" +
                     Digits(secondOfDay % 60, 2);
  // Trailing zeros of the seven digits are dropped: a fraction of 1500000 ticks gives .15, and a
  // fraction of zero writes no point at all.
  if (fraction != 0) {
    std::string digits = Digits(fraction, 7);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  // A Utc time ends in Z and a Local one in its signed, zero-padded offset, so -330 minutes gives
  // -05:30; the remaining kind gets no suffix.
  if (row.kind == DateTimeKind::Utc) text += "Z";
  if (row.kind == DateTimeKind::Local) {
    const int64_t magnitude = row.offsetMinutes < 0 ? -row.offsetMinutes : row.offsetMinutes;
    text += (row.offsetMinutes < 0 ? "-" : "+") + Digits(magnitude / 60, 2) + ":" +
            Digits(magnitude % 60, 2);
  }
  return text;
}

std::string ReferenceText(const std::optional<std::u16string>& text) {
  return text ? "\"" + ReferenceEscaped(*text) + "\"" : "null";
}

// The whole document as the JSON form lays it out, followed by the line's CR LF.
std::string ReferenceDocument(const std::vector<std::optional<Row>>& rows) {
  // An empty list is the two brackets alone, with no line between them.
  if (rows.empty()) return "[]\r\n";
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each element starts on its own line indented two spaces, with the comma ending the line
    // before it; an absent row is the word null.
    out += i == 0 ? "\r\n  " : ",\r\n  ";
    if (!rows[i]) {
      out += "null";
      continue;
    }
    const Row& row = *rows[i];
    out += "{\r\n    \"Time\": \"" + ReferenceTime(row) +
           "\",\r\n    \"Action\": " + ReferenceText(row.action) +
           ",\r\n    \"UserName\": " + ReferenceText(row.userName) +
           ",\r\n    \"DurationMinutes\": " +
           (row.duration ? std::to_string(*row.duration) : std::string("null")) + "\r\n  }";
  }
  return out + "\r\n]\r\n";
}

std::optional<std::u16string> Text(FuzzInput& input, bool present) {
  // The length byte is read even for an absent text, so later fields sit at the same input
  // positions whatever the presence bits; Utf16 may return fewer units once the input runs out.
  const size_t length = input.Byte();
  if (!present) return std::nullopt;
  return input.Utf16(length);
}

}  // namespace
}  // namespace zandrel::fuzz

// The input: up to three rows, each a presence byte, the kind, ticks, offset, duration, and its
// two texts, each a length in code units and the units.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zandrel;
  using zandrel::fuzz::Require;
  fuzz::FuzzInput input(data, size);
  std::vector<std::optional<fuzz::Row>> rows(input.Byte() % 4);
  SessionEventList list;
  for (auto& row : rows) {
    // Presence bits: 1 action, 2 user name, 4 duration, 8 a null entry in place of the row.
    const uint8_t presence = input.Byte();
    fuzz::Row made;
    made.kind = static_cast<DateTimeKind>(input.Byte() % 3);
    made.ticks = static_cast<int64_t>(input.Number(8) % (uint64_t{DateTime::MaxTicks} + 1));
    // Offsets run from -840 to 840 minutes, the 1681 values of a remainder by 2*14*60+1 shifted
    // down by 840.
    made.offsetMinutes = static_cast<int64_t>(input.Number(2) % (2 * 14 * 60 + 1)) - 14 * 60;
    if (made.kind != DateTimeKind::Local) made.offsetMinutes = 0;
    const auto duration = static_cast<int32_t>(input.Number(4));
    if (presence & 4) made.duration = duration;
    made.action = fuzz::Text(input, presence & 1);
    made.userName = fuzz::Text(input, presence & 2);
    // A null entry still consumes all its fields, and the continue leaves this row empty so the
    // reference writes null for it.
    if (presence & 8) {
      list.Add(nullptr);
      continue;
    }
    // DateTime::Local takes the offset in ticks, hence the conversion from minutes.
    const DateTime time =
        made.kind == DateTimeKind::Local
            ? DateTime::Local(made.ticks, made.offsetMinutes * DateTime::TicksPerMinute)
            : DateTime(made.ticks, made.kind);
    list.Add(std::make_shared<SessionEvent>(time, made.action, made.userName, made.duration));
    row = made;
  }

  FakeConsoleApi fake;
  Console console(fake);
  WriteJson(console, &list);
  const std::string output = fake.Output();

  for (char c : output) Require(static_cast<unsigned char>(c) < 0x80, "the document is ASCII");
  Require(output == fuzz::ReferenceDocument(rows), "the document is the reference document");

  Require(output.ends_with("\r\n"), "the document ends its line");
  // The strict parser gets the array without the CR LF that ends the line.
  const jsontest::JsonValue document =
      jsontest::StrictJsonParser::Parse(std::string_view(output).substr(0, output.size() - 2));
  Require(
      document.kind == jsontest::JsonValue::Kind::Array && document.elements.size() == rows.size(),
      "the document is an array of the rows");
  for (size_t i = 0; i < rows.size(); ++i) {
    const jsontest::JsonValue& element = document.elements[i];
    if (!rows[i]) {
      Require(element.kind == jsontest::JsonValue::Kind::Null, "an absent row is null");
      continue;
    }
    Require(element.members.size() == 4 && element.members[0].name == u"Time" &&
                element.members[1].name == u"Action" && element.members[2].name == u"UserName" &&
                element.members[3].name == u"DurationMinutes",
            "a row has its four members in order");
    const auto readsBack = [](const jsontest::JsonValue& value,
                              const std::optional<std::u16string>& text) {
      // The written text is the paired one, so a present text must read back as Paired(text), not
      // as its raw units.
      return text ? value.kind == jsontest::JsonValue::Kind::String &&
                        value.text == fuzz::Paired(*text)
                  : value.kind == jsontest::JsonValue::Kind::Null;
    };
    Require(readsBack(element[u"Action"], rows[i]->action), "the action reads back");
    Require(readsBack(element[u"UserName"], rows[i]->userName), "the user name reads back");
    const jsontest::JsonValue& duration = element[u"DurationMinutes"];
    Require(rows[i]->duration ? duration.kind == jsontest::JsonValue::Kind::Number &&
                                    duration.Integer() == *rows[i]->duration
                              : duration.kind == jsontest::JsonValue::Kind::Null,
            "the duration reads back");
  }
  return 0;
}
