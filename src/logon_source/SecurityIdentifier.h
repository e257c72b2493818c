#pragma once

#include <cstdint>
#include <vector>

namespace zandrel {

// A security identifier in its byte form: revision, sub-authority count, the 48-bit
// identifier authority big-endian, then each sub-authority as a little-endian 32-bit number.
// Only revision 1 with at most 15 sub-authorities is accepted.
class SecurityIdentifier {
 public:
  static constexpr int MaxSubAuthorities = 15;

  // Whether the byte form at `bytes` is one this type accepts; reads only its first two bytes.
  static bool IsAcceptable(const uint8_t* bytes);
  // Copies the byte form at `bytes`; throws OutOfRangeError when it is not acceptable.
  static SecurityIdentifier FromBytes(const uint8_t* bytes);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  uint64_t Authority() const;
  int SubAuthorityCount() const { return bytes_[1]; }
  uint32_t SubAuthority(int index) const;

  friend bool operator==(const SecurityIdentifier&, const SecurityIdentifier&) = default;

 private:
  explicit SecurityIdentifier(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::vector<uint8_t> bytes_;
};

}  // namespace zandrel
