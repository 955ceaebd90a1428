#include "Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Synth.h"

namespace synth {
namespace {

constexpr float BEATS_PER_MINUTE = 90.0f;
/// Seconds of an eighth note, the grid every part is written on.
constexpr float EIGHTH = 30.0f / BEATS_PER_MINUTE;
constexpr int EIGHTHS_PER_BAR = 8;
constexpr float BAR = EIGHTH * EIGHTHS_PER_BAR;
constexpr int BARS_PER_SECTION = 8;
/// RMS of the loudest 50 ms and the peak: the music sits well below the cues.
constexpr float MUSIC_RMS = 0.07f;
constexpr float MUSIC_PEAK = 0.45f;
/// The lowest MIDI note of the bass's roots (C2, 65 Hz), and of the pad's and the broken
/// chords' voicings.
constexpr float BASS_LOW = 36;
constexpr float PAD_LOW = 55;
constexpr float ARPEGGIO_LOW = 52;

/// A triad by its root, a MIDI note of octave 3 (48 to 59).
struct Chord {
    float root;
    bool minor;
};
constexpr Chord C{48, false}, Dm{50, true}, Em{52, true}, F{53, false}, G{55, false}, Am{57, true};

/// A bar's harmony: one chord, or two with the second from the middle of the bar.
struct Bar {
    Chord first;
    Chord second;
    bool split = false;
    Chord At(int eighth) const { return split && eighth >= EIGHTHS_PER_BAR / 2 ? second : first; }
};
constexpr Bar Whole(Chord c) { return {c, c, false}; }
constexpr Bar Split(Chord a, Chord b) { return {a, b, true}; }

/// A melody note: a MIDI pitch (0 for a rest) and its length in eighths.
struct Note {
    float pitch;
    int eighths;
};

/// Which voices play a section, and how loud (0: silent).
struct Arrangement {
    float pad;
    float melody;
    /// Broken chords in eighths between the bass and the melody.
    bool arpeggio;
    /// The bass on every beat (root, third, fifth, a step to the next root) instead of beats one and three.
    bool walkingBass;
    /// A bell on the chord's fifth, high, every other bar.
    bool bells;
};

struct Section {
    std::array<Bar, BARS_PER_SECTION> bars;
    std::vector<Note> melody; // BARS_PER_SECTION bars of eighths
    Arrangement play;
};

constexpr std::array<Bar, BARS_PER_SECTION> THEME_CHORDS = {Whole(C), Whole(Am), Whole(F),     Whole(G),
                                                            Whole(C), Whole(Am), Split(Dm, G), Whole(C)};
constexpr std::array<Bar, BARS_PER_SECTION> ANSWER_CHORDS = {Whole(F),  Whole(G), Whole(Em),   Whole(Am),
                                                             Whole(Dm), Whole(G), Split(C, F), Whole(G)};

std::vector<Section> Sections() {
    // The theme's first five bars, shared by A and A''.
    const std::vector<Note> theme = {{76, 2}, {79, 1}, {76, 1}, {74, 2}, {72, 2}, {72, 4}, {69, 2},
                                     {71, 2}, {72, 2}, {77, 2}, {76, 2}, {74, 2}, {74, 4}, {71, 2},
                                     {67, 2}, {76, 2}, {79, 1}, {76, 1}, {74, 2}, {72, 2}};
    auto themeThen = [&theme](std::vector<Note> ending) {
        std::vector<Note> m = theme;
        m.insert(m.end(), ending.begin(), ending.end());
        return m;
    };
    return {
        // A: the theme over a pad and a plain bass.
        {THEME_CHORDS,
         themeThen({{72, 2}, {76, 2}, {81, 4}, {77, 2}, {76, 2}, {74, 2}, {71, 2}, {72, 6}, {0, 2}}),
         {.pad = 0.05f, .melody = 0.16f, .arpeggio = false, .walkingBass = false, .bells = false}},
        // B: the answer climbs, broken chords join.
        {ANSWER_CHORDS,
         {{81, 2}, {79, 1}, {77, 1}, {76, 2}, {77, 2}, {79, 4}, {74, 2}, {79, 2}, {79, 2}, {83, 2},
          {79, 2}, {76, 2}, {76, 4}, {72, 2}, {76, 2}, {77, 2}, {76, 1}, {74, 1}, {72, 2}, {74, 2},
          {74, 2}, {79, 2}, {83, 2}, {81, 2}, {79, 2}, {76, 2}, {77, 2}, {81, 2}, {79, 6}, {0, 2}},
         {.pad = 0.05f, .melody = 0.15f, .arpeggio = true, .walkingBass = false, .bells = false}},
        // A': the theme ornamented, running up to the octave, with bells.
        {THEME_CHORDS,
         {{76, 1}, {77, 1}, {79, 1}, {84, 1}, {79, 2}, {76, 2}, {72, 2}, {71, 1}, {72, 1}, {76, 4}, {77, 2}, {81, 2},
          {79, 2}, {77, 2}, {76, 2}, {74, 2}, {71, 2}, {74, 2}, {76, 1}, {77, 1}, {79, 1}, {84, 1}, {83, 2}, {79, 2},
          {81, 2}, {79, 1}, {76, 1}, {72, 4}, {74, 2}, {77, 2}, {79, 2}, {83, 2}, {84, 6}, {0, 2}},
         {.pad = 0.045f, .melody = 0.15f, .arpeggio = true, .walkingBass = false, .bells = true}},
        // C: the bridge, on the relative minor: long low notes, a fuller pad, bells.
        {{Whole(Am), Whole(Em), Whole(F), Whole(C), Whole(Dm), Whole(Am), Whole(F), Whole(G)},
         {{69, 4}, {72, 2}, {76, 2}, {71, 6}, {67, 2}, {69, 2}, {72, 2}, {77, 4}, {76, 6}, {0, 2},  {74, 4}, {77, 2},
          {81, 2}, {79, 2}, {76, 4}, {72, 2}, {77, 2}, {76, 2}, {72, 2}, {69, 2}, {74, 4}, {71, 2}, {74, 2}},
         {.pad = 0.065f, .melody = 0.14f, .arpeggio = false, .walkingBass = false, .bells = true}},
        // A'': the theme in full, the bass walking, lifting at its end.
        {THEME_CHORDS,
         themeThen({{72, 2}, {76, 2}, {81, 2}, {84, 2}, {77, 2}, {81, 2}, {79, 2}, {74, 2}, {76, 2}, {72, 4}, {0, 2}}),
         {.pad = 0.05f, .melody = 0.16f, .arpeggio = true, .walkingBass = true, .bells = true}},
        // B': the answer in long notes, thinning out, ending on the dominant that leads
        // into the theme at the loop's start.
        {{Whole(F), Whole(G), Whole(Em), Whole(Am), Whole(Dm), Whole(G), Whole(F), Whole(G)},
         {{81, 4}, {77, 4}, {79, 4}, {74, 4}, {76, 2}, {79, 2}, {83, 4}, {81, 4}, {76, 4}, {77, 2}, {74, 2},
          {72, 2}, {74, 2}, {71, 4}, {74, 4}, {72, 2}, {77, 2}, {76, 2}, {72, 2}, {74, 6}, {0, 2}},
         {.pad = 0.055f, .melody = 0.13f, .arpeggio = false, .walkingBass = false, .bells = false}},
    };
}

std::array<float, 3> Triad(Chord c) { return {c.root, c.root + (c.minor ? 3.0f : 4.0f), c.root + 7.0f}; }

/// The MIDI note of `pitch`'s pitch class in [low, low + 12).
float Within(float pitch, float low) {
    const float k = std::floor((pitch - low) / 12.0f);
    return pitch - 12.0f * k;
}

/// The note of the C major scale just below `pitch` (a bass's step into the next root).
float ScaleStepBelow(float pitch) {
    static constexpr std::array<int, 7> scale = {0, 2, 4, 5, 7, 9, 11};
    for (float p = pitch - 1; p > pitch - 3; --p)
        if (std::find(scale.begin(), scale.end(), static_cast<int>(p) % 12) != scale.end()) return p;
    return pitch - 1;
}

void Pad(Buffer& b, Chord c, float start, float seconds, float gain) {
    for (float n : Triad(c)) {
        const Envelope env{
            .attack = 0.6f, .decay = 0.5f, .sustain = 0.7f, .release = 0.9f, .hold = std::max(0.0f, seconds - 1.1f)};
        b.Add({.freq = Midi(Within(n, PAD_LOW)),
               .wave = Wave::Triangle,
               .gain = gain,
               .vibratoHz = 0.3f,
               .vibratoDepth = 0.002f,
               .env = env},
              start, true);
    }
}

/// One bass note: a sine with two soft harmonics, so a phone's speaker still carries it.
void Bass(Buffer& b, float pitch, float start, float seconds) {
    const Envelope env{
        .attack = 0.01f, .decay = 0.3f, .sustain = 0.45f, .release = 0.15f, .hold = std::max(0.0f, seconds - 0.4f)};
    const float f = Midi(pitch);
    b.Add({.freq = f, .gain = 0.22f, .env = env}, start, true);
    b.Add({.freq = f * 2, .gain = 0.08f, .env = env}, start, true);
    b.Add({.freq = f * 3, .gain = 0.025f, .env = env}, start, true);
}

void PlayBar(Buffer& b, const Bar& bar, Chord next, float t0, const Arrangement& play, int barIndex) {
    if (bar.split) {
        Pad(b, bar.first, t0, BAR / 2, play.pad);
        Pad(b, bar.second, t0 + BAR / 2, BAR / 2, play.pad);
    } else {
        Pad(b, bar.first, t0, BAR, play.pad);
    }
    const float beat = 2 * EIGHTH;
    for (int i = 0; i < 4; ++i) {
        const Chord c = bar.At(2 * i);
        const float root = Within(c.root, BASS_LOW);
        if (play.walkingBass) {
            const float nextRoot = Within(next.root, BASS_LOW);
            const float walk[4] = {root, root + (c.minor ? 3.0f : 4.0f), root + 7.0f, ScaleStepBelow(nextRoot)};
            Bass(b, walk[i], t0 + beat * static_cast<float>(i), beat);
        } else if (i % 2 == 0) {
            const bool fifth = i == 2 && !bar.split;
            Bass(b, root + (fifth ? 7.0f : 0.0f), t0 + beat * static_cast<float>(i), 2 * beat);
        }
    }
    if (play.arpeggio) {
        // Open broken chords: root, fifth, octave and tenth, the root low in the middle register.
        static constexpr std::array<int, 8> pattern = {0, 1, 2, 1, 3, 1, 2, 1};
        for (int e = 0; e < EIGHTHS_PER_BAR; ++e) {
            const Chord c = bar.At(e);
            const float root = Within(c.root, ARPEGGIO_LOW);
            const std::array<float, 4> tones = {root, root + 7, root + 12, root + (c.minor ? 15.0f : 16.0f)};
            const float accent = e % 4 == 0 ? 1.0f : 0.75f;
            Pluck(b, Midi(tones[static_cast<size_t>(pattern[static_cast<size_t>(e)])]),
                  t0 + EIGHTH * static_cast<float>(e), 0.3f, 0.05f * accent, true);
        }
    }
    if (play.bells && barIndex % 2 == 1)
        Bell(b, Midi(Within(Triad(bar.first)[2], 84)), t0 + 4 * EIGHTH, 1.6f, 0.035f, true);
}

void PlayMelody(Buffer& b, const std::vector<Note>& melody, float t0, float gain) {
    float t = t0;
    for (const Note& n : melody) {
        const float seconds = EIGHTH * static_cast<float>(n.eighths);
        if (n.pitch > 0) {
            Pluck(b, Midi(n.pitch), t, std::min(1.4f, 0.35f + 0.6f * seconds), gain, true);
            // Long notes sing on: a soft triangle under the pluck.
            if (n.eighths >= 4)
                b.Add({.freq = Midi(n.pitch),
                       .wave = Wave::Triangle,
                       .gain = gain * 0.22f,
                       .env = {.attack = 0.12f,
                               .decay = 0.3f,
                               .sustain = 0.6f,
                               .release = 0.35f,
                               .hold = std::max(0.0f, seconds - 0.5f)}},
                      t, true);
        }
        t += seconds;
    }
}

} // namespace

float MusicSeconds() { return BAR * BARS_PER_SECTION * static_cast<float>(Sections().size()); }

Clip RenderMusic() {
    const std::vector<Section> sections = Sections();
    Buffer b(MusicSeconds());
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section& section = sections[s];
        const float start = BAR * BARS_PER_SECTION * static_cast<float>(s);
        for (int i = 0; i < BARS_PER_SECTION; ++i) {
            // The next bar's first chord, round the loop at the very end.
            const size_t nextSection = (s + (i + 1 == BARS_PER_SECTION ? 1 : 0)) % sections.size();
            const Chord next = sections[nextSection].bars[static_cast<size_t>((i + 1) % BARS_PER_SECTION)].first;
            PlayBar(b, section.bars[static_cast<size_t>(i)], next, start + BAR * static_cast<float>(i), section.play,
                    i);
        }
        PlayMelody(b, section.melody, start, section.play.melody);
    }
    Level(b.samples, MUSIC_RMS, MUSIC_PEAK);
    return {"background_music", 1, std::move(b.samples)};
}

} // namespace synth
