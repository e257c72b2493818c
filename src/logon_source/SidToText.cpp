/*
 * Builds the "S-1-..." text of a security identifier, writing its authority and each sub-authority
 * in plain decimal without any culture.
 */
#include "logon_source/SidToText.h"

namespace zandrel {

namespace {

void AppendDecimal(std::u16string& text, uint64_t value) {
  // Twenty digits are enough for the largest 64-bit value, 18446744073709551615.
  char16_t digits[20];
  int n = 0;
  // The do-while writes "0" for zero; digits are gathered least significant first and then pushed
  // in reverse order.
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) text.push_back(digits[--n]);
}

}  // namespace

std::u16string SidText(const SecurityIdentifier& sid) {
  std::u16string text = u"S-1-";
  AppendDecimal(text, sid.Authority());
  for (int i = 0; i < sid.SubAuthorityCount(); ++i) {
    text.push_back(u'-');
    AppendDecimal(text, sid.SubAuthority(i));
  }
  return text;
}

}  // namespace zandrel
