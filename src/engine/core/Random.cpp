#include "engine/core/Random.h"

namespace engine {
namespace {
uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
inline uint32_t rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

Random g_builtin;
Random* g_current = nullptr;
}  // namespace

Random::Random(uint64_t seed) {
  reseed(seed);
}

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  uint64_t a = splitmix64(x);
  uint64_t b = splitmix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::nextUInt() {
  const uint32_t result = rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

int Random::rangeInt(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Multiply-shift maps 32 random bits onto the span without a division; the bias is below
  // 2^-32 per value for every span an int range can have here.
  const uint64_t r = (static_cast<uint64_t>(nextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

float Random::value01() {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes 1.0 reachable.
  return static_cast<float>(nextUInt() >> 8) / 16777215.0f;
}

float Random::rangeFloat(float min, float maxInclusive) {
  if (maxInclusive <= min) return min;
  return min + (maxInclusive - min) * value01();
}

Random& Random::global() {
  return g_current ? *g_current : g_builtin;
}

void Random::setGlobal(Random* random) {
  g_current = random;
}

}  // namespace engine
