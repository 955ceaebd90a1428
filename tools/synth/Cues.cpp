#include "Cues.h"

#include <array>
#include <cstdint>

#include "Synth.h"

namespace synth {
namespace {

// Cues share one loudness; the music sits well below them.
constexpr float CUE_RMS = 0.16f;
constexpr float CUE_PEAK = 0.7f;
constexpr float MUSIC_RMS = 0.07f;
constexpr float MUSIC_PEAK = 0.45f;

Clip Mono(const std::string& name, Buffer b) {
    b.FadeEdges(0.002f);
    Level(b.samples, CUE_RMS, CUE_PEAK);
    return {name, 1, std::move(b.samples)};
}

/// A plucked note with a soft octave above: the building block of taps and combo steps.
void Pluck(Buffer& b, float freq, float start, float decay, float gain) {
    b.Add({.freq = freq, .gain = gain, .env = {.attack = 0.006f, .decay = decay, .release = 0.05f}}, start);
    b.Add({.freq = freq * 2.0f,
           .wave = Wave::Sine,
           .gain = gain * 0.25f,
           .env = {.attack = 0.006f, .decay = decay * 0.5f, .release = 0.03f}},
          start);
}

/// A bell: inharmonic partials with long, staggered decays.
void Bell(Buffer& b, float freq, float start, float decay, float gain, bool wrap = false) {
    const std::array<std::array<float, 3>, 4> partials = {
        {{1.0f, 1.0f, 1.0f}, {2.0f, 0.45f, 0.7f}, {2.76f, 0.3f, 0.5f}, {5.4f, 0.12f, 0.3f}}};
    for (const auto& p : partials)
        b.Add({.freq = freq * p[0],
               .gain = gain * p[1],
               .env = {.attack = 0.006f, .decay = decay * p[2], .release = 0.05f}},
              start, wrap);
}

Clip ButtonTap() {
    Buffer b;
    b.Add({.freq = 1320.0f,
           .freqEnd = 990.0f,
           .glide = 0.05f,
           .wave = Wave::Triangle,
           .gain = 0.8f,
           .env = {.attack = 0.002f, .decay = 0.07f, .release = 0.02f}},
          0.0f);
    b.Add({.freq = 2640.0f, .gain = 0.15f, .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.01f}}, 0.0f);
    return Mono("button_tap", std::move(b));
}

Clip Drop() {
    // A soft wooden "thup": a falling triangle with a whisper of noise on the attack.
    Buffer b;
    b.Add({.freq = 360.0f,
           .freqEnd = 170.0f,
           .glide = 0.12f,
           .wave = Wave::Triangle,
           .gain = 0.9f,
           .env = {.attack = 0.003f, .decay = 0.18f, .release = 0.04f}},
          0.0f);
    b.Add({.freq = 720.0f,
           .freqEnd = 340.0f,
           .glide = 0.08f,
           .gain = 0.2f,
           .env = {.attack = 0.002f, .decay = 0.06f, .release = 0.02f}},
          0.0f);
    b.AddNoise(0.0f, {.attack = 0.001f, .decay = 0.03f, .release = 0.01f}, 2500.0f, 0.15f, 7);
    return Mono("drop", std::move(b));
}

Clip Merge() {
    // Two bubbles: quick upward sine sweeps, the second higher and quieter.
    Buffer b;
    b.Add({.freq = 280.0f,
           .freqEnd = 900.0f,
           .glide = 0.07f,
           .gain = 0.9f,
           .env = {.attack = 0.003f, .decay = 0.12f, .release = 0.04f}},
          0.0f);
    b.Add({.freq = 520.0f,
           .freqEnd = 1400.0f,
           .glide = 0.05f,
           .gain = 0.55f,
           .env = {.attack = 0.008f, .decay = 0.1f, .release = 0.04f}},
          0.07f);
    Bell(b, 1760.0f, 0.09f, 0.18f, 0.12f);
    return Mono("merge", std::move(b));
}

Clip MergeWatermelon() {
    // A bright fanfare: a rising major arpeggio in a round reed voice, then the full chord
    // held with a shimmer of bells on top.
    Buffer b;
    const std::array<float, 4> arpeggio = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (size_t i = 0; i < arpeggio.size(); ++i) {
        const float t = 0.11f * static_cast<float>(i);
        b.Add({.freq = Midi(arpeggio[i]),
               .wave = Wave::SoftSquare,
               .gain = 0.35f,
               .env = {.attack = 0.01f, .decay = 0.12f, .sustain = 0.5f, .release = 0.1f, .hold = 0.05f}},
              t);
    }
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f, 60.0f}) {
        b.Add({.freq = Midi(n),
               .wave = Wave::SoftSquare,
               .gain = n == 60.0f ? 0.3f : 0.22f,
               .vibratoHz = 5.5f,
               .vibratoDepth = 0.004f,
               .env = {.attack = 0.02f, .decay = 0.3f, .sustain = 0.6f, .release = 0.6f, .hold = 0.5f}},
              0.45f);
    }
    for (int i = 0; i < 6; ++i) Bell(b, Midi(96.0f + (i % 3) * 4.0f), 0.45f + 0.09f * i, 0.5f, 0.08f);
    return Mono("merge_watermelon", std::move(b));
}

Clip DropHeart() {
    // Airy chime: a gentle bell figure over breathy high noise.
    Buffer b;
    const std::array<float, 3> notes = {88, 91, 96}; // E6 G6 C7
    for (size_t i = 0; i < notes.size(); ++i) Bell(b, Midi(notes[i]), 0.08f * static_cast<float>(i), 0.7f, 0.35f);
    b.AddNoise(0.0f, {.attack = 0.08f, .decay = 0.5f, .release = 0.2f}, 6000.0f, 0.05f, 11);
    return Mono("drop_heart", std::move(b));
}

Clip Boom() {
    // A low thump under a burst of darkening noise.
    Buffer b;
    b.Add({.freq = 110.0f,
           .freqEnd = 38.0f,
           .glide = 0.35f,
           .gain = 1.0f,
           .env = {.attack = 0.004f, .decay = 0.6f, .release = 0.2f}},
          0.0f);
    b.AddNoise(0.0f, {.attack = 0.003f, .decay = 0.25f, .sustain = 0.25f, .release = 0.6f, .hold = 0.05f}, 900.0f, 0.9f,
               3);
    b.AddNoise(0.0f, {.attack = 0.001f, .decay = 0.08f, .release = 0.02f}, 4000.0f, 0.35f, 5);
    return Mono("boom", std::move(b));
}

Clip Combo(int n) {
    // Rising steps of the major pentatonic from G4: each combo one step higher.
    constexpr std::array<float, 12> steps = {67, 69, 72, 74, 76, 79, 81, 84, 86, 88, 91, 93};
    const float note = steps[static_cast<size_t>(n - 1)];
    Buffer b;
    Pluck(b, Midi(note), 0.0f, 0.3f, 0.8f);
    Pluck(b, Midi(note + 7.0f), 0.06f, 0.25f, 0.35f); // a fifth above, a beat later
    return Mono("Combo_" + std::to_string(n), std::move(b));
}

Clip Music() {
    // A calm loop in C major: 12 bars at 80 beats per minute (36 s). Every voice wraps
    // round the end of the buffer, so the tail of the last bar sounds under the first and
    // the loop joins without a seam.
    constexpr float BEAT = 0.75f;
    constexpr float BAR = 4 * BEAT;
    constexpr int BARS = 12;
    Buffer left(BAR * BARS);
    Buffer right(BAR * BARS);
    // Chords as MIDI root with a minor flag: C Am F G C Em F G Am F C G.
    struct Chord {
        float root;
        bool minor;
    };
    const std::array<Chord, BARS> chords = {{{60, false},
                                             {57, true},
                                             {53, false},
                                             {55, false},
                                             {60, false},
                                             {52, true},
                                             {53, false},
                                             {55, false},
                                             {57, true},
                                             {53, false},
                                             {60, false},
                                             {55, false}}};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord c = chords[static_cast<size_t>(bar)];
        const float t0 = BAR * static_cast<float>(bar);
        const std::array<float, 3> triad = {c.root, c.root + (c.minor ? 3.0f : 4.0f), c.root + 7.0f};
        // Pad: slow swells, detuned a little between the ears for width.
        for (float n : triad) {
            const Envelope pad{.attack = 0.9f, .decay = 0.6f, .sustain = 0.7f, .release = 1.2f, .hold = 1.2f};
            left.Add({.freq = Midi(n) * 0.998f,
                      .wave = Wave::Triangle,
                      .gain = 0.09f,
                      .vibratoHz = 0.3f,
                      .vibratoDepth = 0.002f,
                      .env = pad},
                     t0, true);
            right.Add({.freq = Midi(n) * 1.002f,
                       .wave = Wave::Triangle,
                       .gain = 0.09f,
                       .vibratoHz = 0.25f,
                       .vibratoDepth = 0.002f,
                       .env = pad},
                      t0, true);
        }
        // Bass on beats one and three.
        for (int beat : {0, 2}) {
            const Tone bass{.freq = Midi(c.root - 24.0f),
                            .gain = 0.32f,
                            .env = {.attack = 0.02f, .decay = 0.5f, .sustain = 0.3f, .release = 0.4f, .hold = 0.4f}};
            left.Add(bass, t0 + BEAT * static_cast<float>(beat), true);
            right.Add(bass, t0 + BEAT * static_cast<float>(beat), true);
        }
        // Melody: plucked chord tones and pentatonic neighbours on eighths, panned softly.
        const std::array<float, 5> pentatonic = {72, 74, 76, 79, 81};
        for (int eighth = 0; eighth < 8; ++eighth) {
            const bool play = eighth == 0 || next() < (eighth % 2 == 0 ? 0.55f : 0.25f);
            if (!play) continue;
            float note;
            if (eighth % 2 == 0) {
                note = triad[static_cast<size_t>(next() * 3.0f) % 3] + 12.0f;
                while (note < 70.0f) note += 12.0f;
                while (note > 84.0f) note -= 12.0f;
            } else {
                note = pentatonic[static_cast<size_t>(next() * 5.0f) % 5];
            }
            const float pan = next();
            const float t = t0 + 0.5f * BEAT * static_cast<float>(eighth);
            const Tone pluck{
                .freq = Midi(note), .gain = 0.16f, .env = {.attack = 0.006f, .decay = 0.9f, .release = 0.3f}};
            const Tone glow{.freq = Midi(note) * 2.0f,
                            .wave = Wave::Triangle,
                            .gain = 0.03f,
                            .env = {.attack = 0.01f, .decay = 0.5f, .release = 0.2f}};
            Tone l = pluck, r = pluck;
            l.gain *= 1.0f - 0.5f * pan;
            r.gain *= 0.5f + 0.5f * pan;
            left.Add(l, t, true);
            right.Add(r, t, true);
            left.Add(glow, t, true);
            right.Add(glow, t, true);
        }
        // A soft bell every other bar, alternating sides.
        if (bar % 2 == 1)
            Bell(bar % 4 == 1 ? left : right, Midi(triad[2] + 24.0f), t0 + 2.0f * BEAT, 1.6f, 0.05f, true);
    }
    std::vector<float> stereo(left.samples.size() * 2);
    for (size_t i = 0; i < left.samples.size(); ++i) {
        stereo[2 * i] = left.samples[i];
        stereo[2 * i + 1] = right.samples[i];
    }
    Level(stereo, MUSIC_RMS, MUSIC_PEAK);
    return {"background_music", 2, std::move(stereo)};
}

} // namespace

std::vector<std::string> CueNames() {
    std::vector<std::string> names = {"background_music", "button_tap", "merge", "merge_watermelon", "drop",
                                      "drop_heart",       "boom"};
    for (int i = 1; i <= 12; ++i) names.push_back("Combo_" + std::to_string(i));
    return names;
}

Clip RenderCue(const std::string& name) {
    if (name == "background_music") return Music();
    if (name == "button_tap") return ButtonTap();
    if (name == "merge") return Merge();
    if (name == "merge_watermelon") return MergeWatermelon();
    if (name == "drop") return Drop();
    if (name == "drop_heart") return DropHeart();
    if (name == "boom") return Boom();
    for (int i = 1; i <= 12; ++i)
        if (name == "Combo_" + std::to_string(i)) return Combo(i);
    return {name, 1, {}};
}

} // namespace synth
