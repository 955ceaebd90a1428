/*
 * Renders voices sample by sample into float buffers and sets their loudness. Pluck and Bell build
 * notes from several tones. Buffer::Add turns each tone into samples by multiplying a wave by its
 * envelope and adding the result to what the buffer holds. Voices therefore sum and may pass full
 * scale until Scale or Level brings them down. Only Add can wrap round the end; AddNoise and Mix
 * grow the buffer instead.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace synth {

// Each stage subtracts its length from t, so the next one counts from zero. The strict comparisons
// skip a stage of zero length before its division is reached.
float Envelope::At(float t) const {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < decay) {
        // Exponential-looking fall: reads softer than a straight line.
        const float k = 1.0f - t / decay;
        // With sustain 0, halfway through the decay the level is 0.25, not 0.5.
        return sustain + (1.0f - sustain) * k * k;
    }
    t -= decay;
    if (t < hold) return sustain;
    t -= hold;
    if (t < release) {
        const float k = 1.0f - t / release;
        return sustain * k * k;
    }
    return 0.0f;
}

namespace {

// Phase counts cycles, not radians; only its fractional part matters, so callers may let it grow.
float WaveAt(Wave w, double phase) {
    const double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
    case Wave::Triangle:
        return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::SoftSquare: {
        // First three odd harmonics: a round, reedy tone without harsh edges.
        const double x = 2.0 * std::numbers::pi * p;
        // The sum peaks at about 0.93, so the factor 0.8 keeps this wave within about 0.75.
        return static_cast<float>((std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5) * 0.8);
    }
    }
    return 0.0f;
}

} // namespace

Buffer::Buffer(float seconds) : samples(static_cast<size_t>(std::max(0.0f, seconds) * SAMPLE_RATE), 0.0f) {}

void Buffer::Add(const Tone& tone, float start, bool wrap) {
    const float length = tone.env.Length();
    const size_t first = static_cast<size_t>(std::max(0.0f, start) * SAMPLE_RATE);
    const size_t count = static_cast<size_t>(length * SAMPLE_RATE);
    // Growing first means the modulo below never folds a tone that should not wrap.
    if (!wrap && first + count > samples.size()) samples.resize(first + count, 0.0f);
    // A wrapping tone cannot grow an empty buffer, and the modulo would divide by zero.
    if (samples.empty()) return;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        float f = tone.freq;
        if (tone.freqEnd > 0.0f && tone.glide > 0.0f) {
            const float k = std::min(1.0f, t / tone.glide);
            // Equal times give equal pitch ratios: from 440 to 880 Hz, half the glide reaches
            // about 622 Hz.
            f = tone.freq * std::pow(tone.freqEnd / tone.freq, k);
        }
        if (tone.vibratoHz > 0.0f)
            f *= 1.0f + tone.vibratoDepth * std::sin(2.0f * std::numbers::pi_v<float> * tone.vibratoHz * t);
        // Summing the frequency step by step keeps the wave continuous while glide or vibrato
        // changes it; computing f * t would make the phase jump.
        phase += f / SAMPLE_RATE;
        samples[(first + i) % samples.size()] += tone.gain * tone.env.At(t) * WaveAt(tone.wave, phase);
    }
}

void Buffer::AddNoise(float start, const Envelope& env, float cutoff, float gain, uint32_t seed) {
    const size_t first = static_cast<size_t>(std::max(0.0f, start) * SAMPLE_RATE);
    const size_t count = static_cast<size_t>(env.Length() * SAMPLE_RATE);
    if (first + count > samples.size()) samples.resize(first + count, 0.0f);
    // Share of the gap to the new input that the filter closes per sample; a higher cutoff brings
    // it nearer 1.
    const float a = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / SAMPLE_RATE);
    float lp = 0.0f;
    // The xorshift steps below would stay at 0 for ever from a zero state. The same seed repeats
    // the same noise.
    uint32_t s = seed ? seed : 1u;
    for (size_t i = 0; i < count; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const float white = static_cast<float>(s) / 2147483648.0f - 1.0f;
        lp += a * (white - lp);
        samples[first + i] += gain * env.At(static_cast<float>(i) / SAMPLE_RATE) * lp;
    }
}

void Buffer::Mix(const Buffer& other, float start, float gain) {
    const size_t first = static_cast<size_t>(std::max(0.0f, start) * SAMPLE_RATE);
    if (first + other.samples.size() > samples.size()) samples.resize(first + other.samples.size(), 0.0f);
    for (size_t i = 0; i < other.samples.size(); ++i) samples[first + i] += gain * other.samples[i];
}

void Buffer::FadeEdges(float seconds) {
    // Capping at half the samples keeps the two ramps from overlapping; if n is 0 the loop never
    // divides by it.
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * SAMPLE_RATE));
    for (size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= k;
        samples[samples.size() - 1 - i] *= k;
    }
}

float Buffer::Peak() const {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

float Buffer::Rms() const {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

void Buffer::Scale(float k) {
    for (float& s : samples) s *= k;
}

void Level(std::vector<float>& samples, float rms, float maxPeak) {
    // Loudness is judged on the loudest 50 ms, so a cue with a long quiet tail is not
    // pushed up to make up for its tail.
    const size_t window = SAMPLE_RATE / 20;
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // Silence has no level to scale from, and both divisions below would be by zero.
    if (samples.empty() || peak <= 0.0f) return;
    double loudest = 0.0;
    // Windows overlap by half, so a loud moment split by one window's edge falls more fully in the
    // next.
    for (size_t start = 0; start < samples.size(); start += window / 2) {
        const size_t end = std::min(samples.size(), start + window);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        // Dividing by the full window even at the cut-off end keeps a few loud last samples from
        // counting as a loud 50 ms.
        loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    const float current = static_cast<float>(std::sqrt(loudest));
    // The smaller factor wins: with rms 0.1 over 0.2 and maxPeak 0.4 over 0.9, 0.44 is taken
    // rather than 0.5.
    const float k = std::min(rms / current, maxPeak / peak);
    for (float& s : samples) s *= k;
}

// Sustain stays at 0, so the note has died away when its decay ends. The octave fades in half the
// time, leaving the plain fundamental.
void Pluck(Buffer& b, float freq, float start, float decay, float gain, bool wrap) {
    b.Add({.freq = freq, .gain = gain, .env = {.attack = 0.006f, .decay = decay, .release = 0.05f}}, start, wrap);
    b.Add({.freq = freq * 2.0f,
           .wave = Wave::Sine,
           .gain = gain * 0.25f,
           .env = {.attack = 0.006f, .decay = decay * 0.5f, .release = 0.03f}},
          start, wrap);
}

void Bell(Buffer& b, float freq, float start, float decay, float gain, bool wrap) {
    // Each row holds a frequency ratio, a gain ratio and a decay ratio. Higher partials die
    // sooner, and together they reach at most 1.87 times the gain.
    const std::array<std::array<float, 3>, 4> partials = {
        {{1.0f, 1.0f, 1.0f}, {2.0f, 0.45f, 0.7f}, {2.76f, 0.3f, 0.5f}, {5.4f, 0.12f, 0.3f}}};
    for (const auto& p : partials)
        b.Add({.freq = freq * p[0],
               .gain = gain * p[1],
               .env = {.attack = 0.006f, .decay = decay * p[2], .release = 0.05f}},
              start, wrap);
}

// Twelve steps double the frequency: note 60 gives about 261.6 Hz. Fractions of a note are valid.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

} // namespace synth
