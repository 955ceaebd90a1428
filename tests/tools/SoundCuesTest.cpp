// The sound cues the build writes into the asset folder: each decodes, lasts as long as its
// use needs, stays below full scale, and the set is levelled (cues alike, music quieter).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "Cues.h"
#include "Wav.h"
#include "engine/audio/AudioClip.h"
#include "tools/WavReader.h"

namespace facefall::test {
namespace {

const std::string SOUNDS = FACEFALL_BINARY_DIR "/assets/Sounds/";
/// The synthesised music, which the asset folder holds as Ogg Vorbis.
const std::string MUSIC_WAV = FACEFALL_BINARY_DIR "/sounds/background_music.wav";

std::string WavOf(const std::string& name) { return name == "background_music" ? MUSIC_WAV : SOUNDS + name + ".wav"; }

// Both length limits are inclusive.
struct Expected {
    std::string name;
    int channels;
    double minSeconds, maxSeconds;
};

std::vector<Expected> AllCues() {
    std::vector<Expected> cues = {
        {"background_music", 1, 120.0, 200.0},
        {"button_tap", 1, 0.04, 0.3},
        {"merge", 1, 0.15, 0.8},
        {"merge_watermelon", 1, 1.0, 3.5},
        {"drop", 1, 0.1, 0.5},
        {"drop_heart", 1, 0.4, 1.5},
        {"boom", 1, 0.5, 2.0},
    };
    for (int i = 1; i <= 12; ++i) cues.push_back({"Combo_" + std::to_string(i), 1, 0.15, 0.8});
    return cues;
}

/// RMS of the loudest 50 ms, over all channels: how loud the clip sounds at its peak.
double Loudness(const Pcm16& p) {
    // A twentieth of a second in interleaved samples: 44100 Hz stereo gives 2205 * 2 = 4410.
    const size_t window = size_t(p.sampleRate / 20) * size_t(p.channels);
    double loudest = 0.0;
    // Windows overlap by half, so a burst that straddles one window's edge falls further inside
    // the next. A clip shorter than one window gives 0.
    for (size_t start = 0; start + window <= p.samples.size(); start += window / 2) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i) sum += double(p.samples[i]) * p.samples[i];
        // The largest mean square also has the largest root, so the root is taken once, at the
        // end.
        loudest = std::max(loudest, sum / double(window));
    }
    return std::sqrt(loudest) / 32768.0;
}

int Peak(const Pcm16& p) {
    int peak = 0;
    // Widening to int leaves room for the magnitude of -32768, which does not fit in 16 bits.
    for (int16_t s : p.samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

std::map<std::string, Pcm16> LoadAll() {
    std::map<std::string, Pcm16> clips;
    for (const auto& c : AllCues()) {
        std::string error;
        if (auto pcm = ReadPcm16(WavOf(c.name), error)) clips[c.name] = std::move(*pcm);
    }
    return clips;
}

TEST(SoundCues, EveryCueDecodesWithItsLengthAndBelowFullScale) {
    for (const auto& c : AllCues()) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto pcm = ReadPcm16(WavOf(c.name), error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->sampleRate, 44100);
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_GE(pcm->Seconds(), c.minSeconds);
        EXPECT_LE(pcm->Seconds(), c.maxSeconds);
        const int peak = Peak(*pcm);
        EXPECT_LT(peak, 32767 * 9 / 10) << "closer than 1 dB to clipping";
        EXPECT_GT(peak, 32767 / 20) << "practically silent";
    }
}

TEST(SoundCues, CuesShareOneLoudnessAndTheMusicSitsBelowThem) {
    const auto clips = LoadAll();
    ASSERT_EQ(clips.size(), AllCues().size());
    double quietest = 1.0, loudest = 0.0;
    for (const auto& [name, pcm] : clips) {
        // Music is held to its own limit below and would otherwise drag down the quietest cue.
        if (name == "background_music") continue;
        quietest = std::min(quietest, Loudness(pcm));
        loudest = std::max(loudest, Loudness(pcm));
    }
    // With the quietest cue at 0.2, the loudest must stay under 0.3 and the music under 0.14.
    EXPECT_LT(loudest / quietest, 1.5) << "cues differ by more than 3.5 dB";
    EXPECT_LT(Loudness(clips.at("background_music")), quietest * 0.7);
}

TEST(SoundCues, MusicLoopJoinsWithoutAClick) {
    std::string error;
    const auto music = ReadPcm16(MUSIC_WAV, error);
    ASSERT_TRUE(music) << error;
    ASSERT_EQ(music->channels, 1);
    // A click is a kink in the wave: a second difference far beyond what the tune's own notes
    // make. Across the loop point (the last samples, then the first again) it must be no
    // sharper than the sharpest 0.1 % of the tune's samples.
    const auto& s = music->samples;
    const size_t n = s.size();
    auto kink = [&](size_t i) { return std::abs(int(s[(i + 1) % n]) - 2 * int(s[i % n]) + int(s[(i + n - 1) % n])); };
    std::vector<int> kinks;
    for (size_t i = 1; i + 1 < n; ++i) kinks.push_back(kink(i));
    const size_t sharpest = kinks.size() * 999 / 1000;
    std::nth_element(kinks.begin(), kinks.begin() + std::ptrdiff_t(sharpest), kinks.end());
    const int sharp = kinks[sharpest];
    for (size_t i = n - 64; i < n + 64; ++i) EXPECT_LE(kink(i), sharp) << "at " << int(i) - int(n) << " from the seam";
    EXPECT_GT(std::abs(s[n - 1]) + std::abs(s[0]), 0) << "a loop that fades to silence at its seam would dip audibly";
}

TEST(SoundCues, TheMusicRepeatsOnlyAfterItsWholeLength) {
    std::string error;
    const auto music = ReadPcm16(MUSIC_WAV, error);
    ASSERT_TRUE(music) << error;
    EXPECT_GE(music->Seconds(), 120.0) << "two minutes or more";
    // Sections and variations: the tune shifted by any number of beats shorter than itself
    // (90 beats a minute) differs from itself by at least half its own loudness.
    const auto& s = music->samples;
    const size_t n = s.size(), step = 7; // every 7th sample is enough to compare
    const size_t beat = size_t(music->sampleRate) * 2 / 3;
    double loud = 0;
    for (size_t i = 0; i < n; i += step) loud += double(s[i]) * s[i];
    for (size_t shift = beat; shift + beat / 2 < n; shift += beat) {
        double diff = 0;
        for (size_t i = 0; i < n; i += step) {
            const double d = double(s[i]) - s[(i + shift) % n];
            diff += d * d;
        }
        ASSERT_GT(std::sqrt(diff / loud), 0.5) << "the tune repeats after " << shift / beat << " beats";
    }
}

TEST(SoundCues, TheMusicShipsAsASmallOggVorbisOfTheTuneThatStillLoopsWithoutAStep) {
    std::string error;
    const auto tune = ReadPcm16(MUSIC_WAV, error);
    ASSERT_TRUE(tune) << error;
    std::ifstream in(SOUNDS + "background_music.ogg", std::ios::binary);
    ASSERT_TRUE(in) << "the asset folder holds the music as Ogg Vorbis";
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // A third of the download budget's 1.5 MB for two minutes of music, at most.
    EXPECT_LT(double(bytes.size()) / tune->Seconds(), 0.5e6 / 120);
    const auto clip = engine::AudioClip::FromOgg(std::move(bytes), "music", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), tune->Seconds(), 1e-3);

    // As loud as the tune made mono, and the seam no rougher than the tune's own steps.
    double tuneSum = 0, oggSum = 0;
    for (size_t i = 0; i + 1 < tune->samples.size(); i += 2) {
        const double mono = (tune->samples[i] + tune->samples[i + 1]) / 2.0;
        tuneSum += mono * mono;
    }
    int largestStep = 0;
    for (size_t f = 0; f < clip->frames(); ++f) {
        const int v = clip->Frame(f)[0];
        oggSum += double(v) * v;
        if (f > 0) largestStep = std::max(largestStep, std::abs(v - clip->Frame(f - 1)[0]));
    }
    const double tuneRms = std::sqrt(tuneSum / double(tune->samples.size() / 2));
    EXPECT_NEAR(std::sqrt(oggSum / double(clip->frames())) / tuneRms, 1.0, 0.1);
    const int last = clip->Frame(clip->frames() - 1)[0];
    EXPECT_LE(std::abs(clip->Frame(0)[0] - last), largestStep);
}

TEST(SoundCues, EachComboStepIsHigherThanTheLast) {
    // Pitch from the zero crossings of the first 40 ms, where the fundamental dominates.
    auto pitch = [](const Pcm16& p) {
        // 1764 samples at 44100 Hz. The clip's length is not checked here, so it must last at
        // least 40 ms, and it must be mono for samples to equal frames.
        const size_t n = size_t(p.sampleRate) * 40 / 1000;
        int crossings = 0;
        for (size_t i = 1; i < n; ++i) crossings += (p.samples[i - 1] < 0) != (p.samples[i] < 0);
        // A cycle crosses zero twice: 40 crossings are 20 cycles in 0.04 s, or 500 Hz. One
        // crossing more or less shifts the result by 12.5 Hz.
        return crossings / 2.0 / 0.04;
    };
    const auto clips = LoadAll();
    double previous = 0.0;
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "Combo_" + std::to_string(i);
        ASSERT_TRUE(clips.count(name)) << name;
        const double hz = pitch(clips.at(name));
        // After 500 Hz the next step must exceed 525 Hz. Starting from 0 lets the first clip pass
        // with any positive pitch.
        EXPECT_GT(hz, previous * 1.05) << name << " is not a step above the one before";
        previous = hz;
    }
}

TEST(SoundCues, SynthNamesMatchTheCatalogueAndRefusesUnknownNames) {
    std::vector<std::string> expected;
    for (const auto& c : AllCues()) expected.push_back(c.name);
    EXPECT_EQ(synth::CueNames(), expected);
    // One past the last combo: an unknown name must give an empty clip.
    EXPECT_TRUE(synth::RenderCue("Combo_13").samples.empty());
    EXPECT_TRUE(synth::RenderCue("").samples.empty());
}

TEST(SoundCues, WavWriterReportsAFolderItCannotWriteTo) {
    std::string error;
    EXPECT_FALSE(synth::WriteWav(FACEFALL_BINARY_DIR "/no/such/folder/x.wav", 44100, 1, {0.0f}, error));
    // The error must name the path, so a failed build shows where it tried to write.
    EXPECT_NE(error.find("no/such/folder"), std::string::npos);
}

} // namespace
} // namespace facefall::test
