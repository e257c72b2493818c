/*
 * Validates and reads the byte form of a security identifier. IsAcceptable and FromBytes apply the
 * same revision and count rules to the first two bytes, and FromBytes copies exactly the length
 * those two bytes imply. Authority and SubAuthority then decode their fields from that copy.
 */
#include "logon_source/SecurityIdentifier.h"

#include <string>

#include "platform/runtime/Failures.h"

namespace zandrel {

bool SecurityIdentifier::IsAcceptable(const uint8_t* bytes) {
  return bytes[0] == 1 && bytes[1] <= MaxSubAuthorities;
}

SecurityIdentifier SecurityIdentifier::FromBytes(const uint8_t* bytes) {
  if (bytes[0] != 1) {
    throw OutOfRangeError("Security identifier of revision " + std::to_string(bytes[0]));
  }
  if (bytes[1] > MaxSubAuthorities) {
    throw OutOfRangeError("Security identifier with " + std::to_string(bytes[1]) +
                          " sub-authorities");
  }
  // For example, 5 sub-authorities give 8 + 4 × 5 = 28 bytes.
  const size_t length = 8 + 4 * size_t{bytes[1]};
  return SecurityIdentifier(std::vector<uint8_t>(bytes, bytes + length));
}

uint64_t SecurityIdentifier::Authority() const {
  uint64_t value = 0;
  // Bytes 2 to 7 are read most significant first: 00 00 00 00 00 05 gives 5.
  for (int i = 2; i < 8; ++i) value = value << 8 | bytes_[i];
  return value;
}

uint32_t SecurityIdentifier::SubAuthority(int index) const {
  // Sub-authority i starts at byte 8 + 4i; index 1 reads bytes 12 to 15, least significant byte
  // first.
  const uint8_t* p = bytes_.data() + 8 + 4 * index;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace zandrel
