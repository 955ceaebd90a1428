/*
 * Deals a repeatable sequence from four 32-bit words. Seed spreads a 64-bit seed over them,
 * NextU32 returns a mix of one word and advances the state, and Value and both Ranges build on its
 * draws, so the order and number of calls decide what each caller gets.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
} // namespace

void RandomSource::Seed(uint64_t seed) {
    uint64_t x = seed;
    for (int i = 0; i < 4; i += 2) {
        const uint64_t v = SplitMix(x);
        s_[i] = uint32_t(v);
        s_[i + 1] = uint32_t(v >> 32);
    }
}

uint32_t RandomSource::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomSource::Value() {
    // 2^23 + 1 equally likely values k / 2^23, k = 0 .. 2^23: both 0 and 1 can occur.
    constexpr uint32_t kSteps = 1u << 23;
    return float(NextU32() % (kSteps + 1)) / float(kSteps);
}

bool RandomSource::SetState(const State& state) {
    if (state == State{}) return false;
    s_ = state;
    return true;
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomSource::Range(int min, int maxExclusive) {
    // An empty range returns without a draw and leaves the sequence where it was.
    if (maxExclusive <= min) return min;
    // Subtracted in 64 bits because the span can exceed an int: -2000000000 to 2000000000 gives
    // 4000000000, which still fits uint32_t.
    const uint32_t span = uint32_t(int64_t(maxExclusive) - min);
    return int(int64_t(min) + NextU32() % span);
}

} // namespace engine
