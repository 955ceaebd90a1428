#pragma once
// Seeded random source (xoshiro128**). The engine owns one; the same seed gives the same
// sequence on every machine.

#include <array>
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

    /// The whole state: a source given it again goes on with the same sequence (a game kept
    /// to disk deals on as it would have).
    using State = std::array<uint32_t, 4>;
    State state() const { return s_; }
    /// False, and nothing changed, for the all-zero state, which no seed gives and which
    /// would deal zeros for ever.
    bool SetState(const State& state);

private:
    State s_;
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
