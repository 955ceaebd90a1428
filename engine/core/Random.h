#pragma once
// Seeded random source (xoshiro128**). The engine owns one; the same seed gives the same
// sequence on every machine.

#include <cstdint>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    /// Uniform float from 0 to 1, both ends included.
    float Value();
    /// Uniform float in [min, max] (both ends can occur).
    float Range(float min, float max);
    /// Uniform int in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);

private:
    uint32_t s_[4];
};

/// Static view of the current engine's random source.
class Random {
public:
    static float Value();
    static float Range(float min, float max);
    static int Range(int min, int maxExclusive);
    static void InitState(uint64_t seed);
};

} // namespace engine
