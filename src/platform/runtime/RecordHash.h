#pragma once

#include <cstdint>
#include <typeindex>

#include "platform/culture/DateTime.h"

namespace zandrel {

// Combines a record's member hashes in member order, in wrapping 32-bit arithmetic, starting
// from the hash of the record's exact type.
class RecordHash {
 public:
  explicit RecordHash(std::type_index type)
      : value_(static_cast<uint32_t>(static_cast<uint64_t>(type.hash_code()))) {}

  void Add(int32_t memberHash) {
    value_ = value_ * kMultiplier + static_cast<uint32_t>(memberHash);
  }
  // The tick count alone: the kind takes no part.
  void Add(const DateTime& time) {
    const auto ticks = static_cast<uint64_t>(time.Ticks());
    Add(static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32)));
  }

  int32_t Value() const { return static_cast<int32_t>(value_); }

 private:
  static constexpr uint32_t kMultiplier = 0xA5555529;  // -1521134295
  uint32_t value_;
};

}  // namespace zandrel
