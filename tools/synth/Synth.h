#pragma once
// Small additive synthesiser: voices rendered into float buffers, then mixed and levelled.
// Times are seconds, frequencies hertz, amplitudes linear (1 = full scale).

#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

constexpr int SAMPLE_RATE = 44100;

enum class Wave { Sine, Triangle, SoftSquare };

/// Attack, decay to sustain, release; the note lasts `hold` seconds before its release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;
    float hold = 0.0f;
    /// Length of the sounding note including its release.
    float Length() const { return attack + decay + hold + release; }
    float At(float t) const;
};

/// One voice: a wave at a frequency that may glide exponentially from `freq` to `freqEnd`
/// over `glide` seconds, shaped by an envelope.
struct Tone {
    float freq = 440.0f;
    float freqEnd = 0.0f; // 0: no glide
    float glide = 0.0f;
    Wave wave = Wave::Sine;
    float gain = 1.0f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f; // fraction of the frequency
    Envelope env;
};

/// A mono buffer that voices are added into.
class Buffer {
public:
    explicit Buffer(float seconds = 0.0f);
    float Seconds() const { return static_cast<float>(samples.size()) / SAMPLE_RATE; }
    /// Adds a tone starting at `start`. With `wrap` the part past the end continues at the
    /// start (seamless loops); otherwise the buffer grows to hold it.
    void Add(const Tone& tone, float start, bool wrap = false);
    /// Adds filtered noise: one-pole low-pass at `cutoff` Hz, shaped by `env`.
    void AddNoise(float start, const Envelope& env, float cutoff, float gain, uint32_t seed);
    /// Adds another buffer at `start`, scaled.
    void Mix(const Buffer& other, float start, float gain = 1.0f);
    /// Short linear fades at both ends so no clip starts or stops with a click.
    void FadeEdges(float seconds);
    float Peak() const;
    float Rms() const;
    void Scale(float k);

    std::vector<float> samples;
};

/// Scales so the loudest 50 ms have the RMS `rms`, then further down if the peak would
/// pass `maxPeak`.
void Level(std::vector<float>& samples, float rms, float maxPeak);

// Voices shared by the cues and the music. With `wrap` the note's tail past the buffer's end
// sounds at its start (seamless loops).
/// A plucked note with a soft octave above: taps, combo steps, the music's melody.
void Pluck(Buffer& b, float freq, float start, float decay, float gain, bool wrap = false);
/// A bell: inharmonic partials with long, staggered decays.
void Bell(Buffer& b, float freq, float start, float decay, float gain, bool wrap = false);

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float Midi(float note);

} // namespace synth
