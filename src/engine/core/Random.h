#pragma once
#include <cstdint>

namespace engine {

// Seeded generator behind every random draw of the game, so that a seed replays a battle.
// The algorithm is xoshiro128** seeded through splitmix64; its output is pinned by golden
// tests and must never change, or stored replays stop matching.
//
// Range semantics:
//  - Range(int min, int max): uniform integer in [min, max) — max is exclusive; min when
//    max <= min.
//  - Range(float min, float max): uniform float in [min, max] — both ends inclusive; min when
//    max <= min.
//  - value(): uniform float in [0, 1].
class Random {
 public:
  explicit Random(uint64_t seed = 0x4B52u);

  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  uint32_t nextUInt();
  int rangeInt(int min, int maxExclusive);
  float rangeFloat(float min, float maxInclusive);
  float value01();

  // The generator the game draws from. Injectable: tests and the headless runner set it.
  static Random& global();
  static void setGlobal(Random* random);  // nullptr restores the built-in one

  static int Range(int min, int maxExclusive) { return global().rangeInt(min, maxExclusive); }
  static float Range(float min, float maxInclusive) {
    return global().rangeFloat(min, maxInclusive);
  }
  static float value() { return global().value01(); }
  static void InitState(uint64_t seed) { global().reseed(seed); }

 private:
  uint64_t seed_ = 0;
  uint32_t s_[4] = {};
};

}  // namespace engine
