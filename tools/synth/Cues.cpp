#include "Cues.h"

#include <array>

#include "Music.h"
#include "Synth.h"

namespace synth {
namespace {

// Cues share one loudness; the music (Music.cpp) sits well below them.
constexpr float CUE_RMS = 0.16f;
constexpr float CUE_PEAK = 0.7f;

Clip Mono(const std::string& name, Buffer b) {
    b.FadeEdges(0.002f);
    Level(b.samples, CUE_RMS, CUE_PEAK);
    return {name, 1, std::move(b.samples)};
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

} // namespace

std::vector<std::string> CueNames() {
    std::vector<std::string> names = {"background_music", "button_tap", "merge", "merge_watermelon", "drop",
                                      "drop_heart",       "boom"};
    for (int i = 1; i <= 12; ++i) names.push_back("Combo_" + std::to_string(i));
    return names;
}

Clip RenderCue(const std::string& name) {
    if (name == "background_music") return RenderMusic();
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
