// Seeded random inputs. Every test draws from a generator seeded with a fixed
// number, so a failure reproduces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

#include "bits.hpp"

namespace rgx::test {

using Rng = std::mt19937_64;

// Any float, all bit patterns alike (NaN and infinities included).
inline float anyFloat(Rng& rng) { return fromBits(static_cast<uint32_t>(rng())); }
inline int32_t anyInt(Rng& rng) { return static_cast<int32_t>(static_cast<uint32_t>(rng())); }
inline float uniform(Rng& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
inline int32_t uniformInt(Rng& rng, int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
// One of the items, each as likely.
template <class T, std::size_t N>
T pick(Rng& rng, const T (&items)[N]) {
  return items[rng() % N];
}

// Floats that sit on rule boundaries more often than chance would have them.
float specialFloat(Rng& rng);

}  // namespace rgx::test
