/*
 * Compares clips streamed from disk with the same files decoded whole, and checks which files get
 * streamed and what happens when one fails during play. Files are built in memory, written to a
 * temporary AssetFolder and opened from there; the folder also collects the logged problems that
 * the tests inspect. MixForTest makes the mixer read samples, whereas stepping the harness on its
 * silent device only moves the playback time. A test that needs a read to happen, or not to
 * happen, depends on that difference.
 */
#include "engine/assets/AssetFolder.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFixture.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace engine;
using namespace facefall::test;

namespace {

/// `seconds` of a chord with a little of every value in it, interleaved when stereo.
std::vector<double> Music(double seconds, int rate, int channels) {
    std::vector<double> s(size_t(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i / channels) / rate;
        const int c = int(i % channels);
        // The first sine is 220 Hz on the left and 330 Hz on the right, so swapped channels would
        // show. The amplitudes add up to 0.9, which stays below full scale.
        s[i] = 0.4 * std::sin(2 * M_PI * (220 + 110 * c) * t) + 0.3 * std::sin(2 * M_PI * 331.7 * t) +
               0.2 * std::sin(double(i) * 0.37);
    }
    return s;
}

std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

/// What a looping source playing `clip` at `pitch` sends out over `blocks` blocks of
/// uneven sizes.
std::vector<float> Mixed(std::shared_ptr<AudioClip> clip, float pitch, int blocks) {
    // A new engine for each call, so both clips of a comparison start from the same mixer state.
    Harness h;
    auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = true;
    s->pitch = pitch;
    s->Play();
    std::vector<float> out;
    for (int b = 0; b < blocks; ++b) {
        // The sizes repeat as 4096, 777, 777, an average of about 1883 frames. Uneven blocks make
        // chunk ends and loop seams fall at varying places inside a block.
        auto block = h.engine().GetModule<AudioSystem>().MixForTest(b % 3 == 0 ? 4096 : 777);
        out.insert(out.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(s->isPlaying());
    return out;
}

} // namespace

TEST(AudioStream, AStreamedClipMixesToTheSamplesOfTheWholeDecodeThroughItsLoops) {
    struct Case {
        const char* what;
        WavFormat format;
        double seconds;
        float pitch;
    };
    // Each clip spans several chunks and ends inside one, and the blocks mix past two loop
    // seams, some in the middle of a block.
    const Case cases[] = {
        {"16-bit stereo at 44.1 kHz", {1, 2, 44100, 16}, 1.3, 1.f},
        {"24-bit mono at the mixer rate, faster", {1, 1, 48000, 24}, 0.9, 1.7f},
        {"float stereo at 22.05 kHz, slower", {3, 2, 22050, 32}, 0.8, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssetFolder folder;
        const auto bytes = MakeWav(c.format, Music(c.seconds, c.format.rate, c.format.channels));
        folder.Write("clip.wav", Text(bytes));
        auto whole = AudioClip::DecodeWav(bytes, "clip");
        std::string error;
        auto streamed = AudioClip::OpenWavStream((folder.Dir() / "clip.wav").string(), "clip", &error);
        ASSERT_TRUE(whole);
        ASSERT_TRUE(streamed) << error;
        EXPECT_TRUE(streamed->Streamed());
        EXPECT_TRUE(streamed->samples().empty());
        ASSERT_EQ(streamed->frames(), whole->frames());
        // Guards the test's premise: a clip of two chunks or fewer would hardly exercise the
        // reading of later chunks.
        ASSERT_GT(whole->frames(), 2 * AudioClip::STREAM_CHUNK_FRAMES);
        // Enough blocks for about 2.4 passes, with 1883 as the average block. For 1.3 s at pitch 1
        // this is 149760 / 1883, or 79 blocks.
        const int blocks = int(2.4 * c.seconds * AudioClip::RATE / c.pitch / 1883);
        const auto a = Mixed(whole, c.pitch, blocks), b = Mixed(streamed, c.pitch, blocks);
        ASSERT_EQ(a.size(), b.size());
        size_t differ = 0;
        // Samples must be exactly equal, not close. Counting the differences gives one failure
        // line instead of thousands.
        for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
        EXPECT_EQ(differ, 0u);
        EXPECT_FALSE(streamed->Failed());
        EXPECT_EQ(folder.Problems(), "");
    }
}

TEST(AudioStream, TheStoreStreamsLongFilesAndDecodesShortOnesAndPreloadingReadsNoSamples) {
    AssetFolder folder;
    // 48 kHz stereo 16-bit: STREAM_MIN_BYTES is 5.5 s of it.
    const double longSeconds = double(AudioClip::STREAM_MIN_BYTES) / (AudioClip::RATE * 4) + 0.5;
    folder.Write("Sounds/music.wav", Text(MakeWav({1, 2, 48000, 16}, Music(longSeconds, 48000, 2))));
    folder.Write("Sounds/cue.wav", Text(MakeWav({1, 2, 48000, 16}, Music(0.5, 48000, 2))));

    ASSERT_TRUE(Resources::Preload<AudioClip>("Sounds/music"));
    auto music = Resources::Load<AudioClip>("Sounds/music");
    auto cue = Resources::Load<AudioClip>("Sounds/cue");
    ASSERT_TRUE(music && cue);
    EXPECT_TRUE(music->Streamed());
    EXPECT_TRUE(music->samples().empty());
    EXPECT_NEAR(music->length(), longSeconds, 1e-3);
    EXPECT_FALSE(cue->Streamed());
    EXPECT_EQ(cue->samples().size(), cue->frames() * 2);

    // Malformed files are refused as before, with the reason.
    folder.Write("Sounds/broken.wav", "RIFF....WAVEjunk");
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/broken"));
    EXPECT_NE(folder.Problems().find("no format chunk"), std::string::npos) << folder.Problems();
}

TEST(AudioStream, AFileGoneOrCutShortMidPlayStopsTheMusicWithOneLogLine) {
    const struct {
        const char* what;
        bool remove;
    } cases[] = {{"removed", true}, {"cut short", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetFolder folder;
        folder.Write("music.wav", Text(MakeWav({1, 2, 48000, 16}, Music(1.0, 48000, 2))));
        const auto file = folder.Dir() / "music.wav";
        auto clip = AudioClip::OpenWavStream(file.string(), "music");
        ASSERT_TRUE(clip);
        Harness h;
        auto& audio = h.engine().GetModule<AudioSystem>();
        auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
        s->clip = clip;
        // Looping rules out the end of the clip as the reason for stopping; only the failed read
        // can end playback.
        s->loop = true;
        s->Play();
        audio.MixForTest(1000); // the first chunk is read
        if (c.remove)
            std::filesystem::remove(file);
        else
            std::filesystem::resize_file(file, 2000);
        // Starting at frame 1000, one chunk's length is bound to cross the end of the first chunk,
        // which forces a read from the damaged file.
        auto out = audio.MixForTest(AudioClip::STREAM_CHUNK_FRAMES); // runs into the next chunk
        EXPECT_FALSE(s->isPlaying());
        EXPECT_TRUE(clip->Failed());
        EXPECT_NE(out[0], 0.f); // what was read still plays
        // Playing the failed clip again must stop at once and stay silent, and must not log a
        // second error.
        s->Play();
        out = audio.MixForTest(1000);
        EXPECT_FALSE(s->isPlaying());
        for (float v : out) ASSERT_EQ(v, 0.f);
        EXPECT_EQ(folder.Count(LogLevel::Error), 1) << folder.Problems();
    }
}

TEST(AudioStream, TheSilentDeviceMovesAStreamedClipOnWithoutReadingIt) {
    AssetFolder folder;
    folder.Write("music.wav", Text(MakeWav({1, 2, 48000, 16}, Music(1.0, 48000, 2))));
    auto clip = AudioClip::OpenWavStream((folder.Dir() / "music.wav").string(), "music");
    ASSERT_TRUE(clip);
    std::filesystem::remove(folder.Dir() / "music.wav"); // any read would now fail
    Harness h;
    ASSERT_TRUE(h.engine().GetModule<AudioSystem>().IsSilent());
    auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->Play();
    // 1.5 s into a clip of 1 s leaves the time at 0.5 s after the seam.
    h.Step(90); // 1.5 s: one loop seam
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    EXPECT_FALSE(clip->Failed());
    EXPECT_EQ(folder.Problems(), "");
}
