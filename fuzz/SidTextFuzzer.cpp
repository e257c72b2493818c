// SID text both ways: the stand-in's parse of any text agrees with a plain reference parse,
// and a text it accepts comes back, in canonical form, from the shared SID text writer and
// parses to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "logon_source/SecurityIdentifier.h"
#include "logon_source/SidToText.h"
#include "platform/os/WindowsError.h"
#include "platform/posix/PosixAccountApi.h"
#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::fuzz {
namespace {

// The fields between the hyphens.
std::vector<std::u16string> Split(const std::u16string& text) {
  std::vector<std::u16string> fields(1);
  for (char16_t c : text) {
    if (c == u'-') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

// The value of a non-empty run of digits of the base, none above the limit.
std::optional<uint64_t> Number(const std::u16string& digits, int base, uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : digits) {
    int digit = 99;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit >= base) return std::nullopt;
    if (value > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return std::nullopt;
    }
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  return value;
}

std::u16string Decimal(uint64_t value) {
  std::u16string text;
  for (char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
  return text;
}

// The canonical text of a SID text, or none: "S" in either case, revision 1, the authority in
// decimal or in hex after "0x", at most 15 sub-authorities of 32 bits.
std::optional<std::u16string> ReferenceCanonical(const std::u16string& text) {
  const std::vector<std::u16string> fields = Split(text);
  if (fields.size() < 3 || fields.size() > 3 + 15) return std::nullopt;
  if (fields[0] != u"S" && fields[0] != u"s") return std::nullopt;
  if (fields[1] != u"1") return std::nullopt;
  const std::u16string& authorityText = fields[2];
  constexpr uint64_t maxAuthority = (uint64_t{1} << 48) - 1;
  const bool hex = authorityText.size() > 2 && authorityText[0] == u'0' &&
                   (authorityText[1] == u'x' || authorityText[1] == u'X');
  const auto authority = hex ? Number(authorityText.substr(2), 16, maxAuthority)
                             : Number(authorityText, 10, maxAuthority);
  if (!authority) return std::nullopt;
  std::u16string canonical = u"S-1-" + Decimal(*authority);
  for (size_t i = 3; i < fields.size(); ++i) {
    const auto value = Number(fields[i], 10, UINT32_MAX);
    if (!value) return std::nullopt;
    canonical += u"-" + Decimal(*value);
  }
  return canonical;
}

}  // namespace
}  // namespace zandrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zandrel;
  using zandrel::fuzz::Require;
  const std::u16string text =
      Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));

  const auto bytes = posix::ParseSidText(text);
  const auto canonical = fuzz::ReferenceCanonical(text);
  Require(bytes.has_value() == canonical.has_value(), "the parse agrees with the reference");

  // The account API's conversion is the same parse, up to the terminator its text has.
  PosixAccountApi accounts;
  void* converted = nullptr;
  const std::u16string terminated = text.substr(0, text.find(u'\0'));
  const auto expected = posix::ParseSidText(terminated);
  const bool convertedOk = accounts.ConvertStringSidToSidW(terminated.c_str(), &converted);
  Require(convertedOk == expected.has_value(),
          "ConvertStringSidToSidW accepts what the parse does");
  if (convertedOk) {
    const auto* sid = static_cast<const uint8_t*>(converted);
    Require(posix::SidSize(sid) == expected->size() &&
                std::equal(expected->begin(), expected->end(), sid),
            "ConvertStringSidToSidW gives the parse's bytes");
    accounts.LocalFree(converted);
  } else {
    Require(accounts.GetLastError() == WindowsError::InvalidSid,
            "a refused SID text is ERROR_INVALID_SID");
  }

  if (!bytes) return 0;
  Require(bytes->size() >= 8 && posix::SidSize(bytes->data()) == bytes->size(),
          "the bytes are one whole SID");
  Require(SecurityIdentifier::IsAcceptable(bytes->data()), "the SID is of an accepted form");
  const SecurityIdentifier sid = SecurityIdentifier::FromBytes(bytes->data());
  Require(sid.Bytes() == *bytes, "the identifier keeps the bytes");
  const std::u16string written = SidText(sid);
  Require(written == *canonical, "the SID is written in canonical form");
  Require(posix::ParseSidText(written) == bytes, "the written text parses to the same bytes");
  return 0;
}
