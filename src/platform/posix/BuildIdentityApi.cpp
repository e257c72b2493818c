/*
 * Fills the metadata from the build macros. Name and company are always set; the version is set
 * only when ZANDREL_VERSION is exactly four dot-separated numbers that each fit in 16 bits.
 */
#include "platform/posix/BuildIdentityApi.h"

#include <charconv>
#include <string_view>

#include "platform/runtime/Utf.h"

namespace zandrel {

VersionMetadata BuildIdentityApi::ReadVersionMetadata() {
  VersionMetadata metadata;
  metadata.name = Utf8ToUtf16(ZANDREL_NAME);
  metadata.company = Utf8ToUtf16(ZANDREL_COMPANY);
  std::array<uint16_t, 4> parts{};
  std::string_view text = ZANDREL_VERSION;
  for (size_t i = 0; i < parts.size(); ++i) {
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, parts[i]);
    if (error != std::errc()) return metadata;
    text.remove_prefix(static_cast<size_t>(next - text.data()));
    if (i + 1 < parts.size()) {
      if (text.empty() || text.front() != '.') return metadata;
      text.remove_prefix(1);
    }
  }
  if (text.empty()) metadata.version = parts;
  return metadata;
}

}  // namespace zandrel
