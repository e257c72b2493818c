/*
 * Hashes UTF-16 text with SipHash-2-4 under a key drawn once per process, then folds the 64-bit
 * result to 32 bits. The key comes from std::random_device through SplitMix64 on first use.
 */
#include "platform/runtime/TextHash.h"

#include <random>

namespace zandrel {

namespace {

struct SipKey {
  uint64_t k0;
  uint64_t k1;
};

uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The per-process key: 64 random bits, spread over SipHash's two key halves.
const SipKey& ProcessKey() {
  // A function-local static, so the key is drawn once even when threads race to the first hash.
  static const SipKey key = [] {
    std::random_device device;
    // Two draws make the seed, and two SplitMix64 steps derive both key halves from it.
    uint64_t state = (static_cast<uint64_t>(device()) << 32) ^ device();
    const uint64_t k0 = SplitMix64(state);
    const uint64_t k1 = SplitMix64(state);
    return SipKey{k0, k1};
  }();
  return key;
}

// Here b is only 13, 16, 17, 21 or 32, so neither shift reaches 64.
constexpr uint64_t Rotl(uint64_t x, int b) {
  return (x << b) | (x >> (64 - b));
}

struct SipState {
  uint64_t v0, v1, v2, v3;

  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }

  // Two rounds for each message word, the "2" of SipHash-2-4.
  void Absorb(uint64_t m) {
    v3 ^= m;
    Round();
    Round();
    v0 ^= m;
  }
};

}  // namespace

int32_t TextHash(std::u16string_view text) {
  const SipKey& key = ProcessKey();
  SipState s{key.k0 ^ 0x736F6D6570736575ull, key.k1 ^ 0x646F72616E646F6Dull,
             key.k0 ^ 0x6C7967656E657261ull, key.k1 ^ 0x7465646279746573ull};

  // The code units as little-endian bytes, eight bytes (four code units) per word.
  const size_t byteCount = text.size() * 2;
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    uint64_t m = 0;
    for (size_t j = 0; j < 4; ++j) m |= static_cast<uint64_t>(text[i + j]) << (16 * j);
    s.Absorb(m);
  }
  // The top byte holds the byte count's low eight bits, and the 0 to 3 leftover code units sit
  // below it. For five code units, the first four fill one word, and this word holds 10 on top and
  // the fifth unit in its lowest 16 bits.
  uint64_t last = static_cast<uint64_t>(byteCount & 0xFF) << 56;
  for (size_t j = 0; i + j < text.size(); ++j) {
    last |= static_cast<uint64_t>(text[i + j]) << (16 * j);
  }
  s.Absorb(last);

  // Finalization flips v2 and runs four rounds, the "4" of SipHash-2-4.
  s.v2 ^= 0xFF;
  for (int r = 0; r < 4; ++r) s.Round();
  const uint64_t h = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
  return static_cast<int32_t>(static_cast<uint32_t>(h ^ (h >> 32)));
}

int32_t OptionalTextHash(const std::optional<std::u16string>& text) {
  return text ? TextHash(std::u16string_view(*text)) : 0;
}

}  // namespace zandrel
