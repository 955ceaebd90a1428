/*
 * Drives the WAV decoder with files built in memory and compares the resulting clip's frame count,
 * channels and samples with the values that went in. The accepting tests cover encodings, channel
 * layout, rate conversion, unknown chunks and overstated sizes; the refusing one expects no clip
 * and a reason. Several tests patch or cut bytes at fixed offsets, so they depend on the exact
 * header layout that MakeWav writes.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFixture.h"

#include <gtest/gtest.h>

using engine::AudioClip;
using namespace facefall::test;

namespace {

std::shared_ptr<AudioClip> Decode(const std::vector<unsigned char>& bytes, std::string* error = nullptr) {
    return AudioClip::DecodeWav(bytes, "clip", error);
}

} // namespace

TEST(AudioClip, DecodesEveryEncodingToTheSameValues) {
    struct Case {
        const char* what;
        WavFormat format;
        float tolerance;
    };
    // The tolerances follow the step of each encoding: the fixture writes 8-bit samples in steps
    // of 1/127, about 0.008, so 0.01 allows about one step, while the float formats hold these
    // values exactly.
    const Case cases[] = {
        {"8-bit unsigned", {1, 1, 48000, 8}, 0.01f},
        {"16-bit", {1, 1, 48000, 16}, 1e-4f},
        {"24-bit", {1, 1, 48000, 24}, 1e-6f},
        {"32-bit", {1, 1, 48000, 32}, 1e-6f},
        {"32-bit float", {3, 1, 48000, 32}, 0},
        {"64-bit float", {3, 1, 48000, 64}, 0},
        {"extensible 16-bit", {0xFFFE, 1, 48000, 16, 1}, 1e-4f},
        {"extensible float", {0xFFFE, 1, 48000, 32, 3}, 0},
    };
    const std::vector<double> values{0.0, 0.5, -0.5, 0.25, -1.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = Decode(MakeWav(c.format, values), &error);
        ASSERT_TRUE(clip) << error;
        ASSERT_EQ(clip->channels(), 1);
        ASSERT_EQ(clip->frames(), values.size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(clip->Sample(i, 0), values[i], c.tolerance + 1e-6f);
    }
}

TEST(AudioClip, StereoKeepsChannelsApartAndMonoAnswersForBoth) {
    // Samples are interleaved, so frame 0 is (0.5, -0.5) and frame 1 is (0.25, -0.25).
    auto stereo = Decode(MakeWav({1, 2, 48000, 16}, {0.5, -0.5, 0.25, -0.25}));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->frames(), 2u);
    EXPECT_NEAR(stereo->Sample(1, 0), 0.25f, 1e-4f);
    EXPECT_NEAR(stereo->Sample(1, 1), -0.25f, 1e-4f);

    auto mono = Decode(MakeWav({1, 1, 48000, 16}, {0.5}));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->Sample(0, 0), mono->Sample(0, 1));
}

TEST(AudioClip, OtherRatesAreConvertedToTheMixerRate) {
    // One second at 22.05 kHz lasts one second at the mixer rate, and a ramp stays a ramp.
    std::vector<double> ramp(22050);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = double(i) / ramp.size();
    auto clip = Decode(MakeWav({1, 1, 22050, 16}, ramp));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0, 1e-3);
    // The middle output frame falls on source sample 11025 of 22050, where the ramp is 0.5.
    EXPECT_NEAR(clip->Sample(clip->frames() / 2, 0), 0.5f, 1e-3f);
    for (size_t i = 1; i < clip->frames(); ++i) ASSERT_GE(clip->Sample(i, 0), clip->Sample(i - 1, 0) - 1e-4f);
}

TEST(AudioClip, SkipsUnknownChunksIncludingOddSizedOnes) {
    const WavFormat f{1, 1, 48000, 16};
    // The size field says 3, and the pad byte is not counted in it. A reader that ignored the pad
    // would look for the next chunk id one byte early and miss the format.
    std::vector<unsigned char> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0 /* pad */};
    auto clip = Decode(Riff({list, FmtChunk(f), DataChunk(f, {0.5, 0.5})}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 2u);
}

TEST(AudioClip, AnOverstatedDataSizeTakesWhatIsThere) {
    auto bytes = MakeWav({1, 1, 48000, 16}, {0.5, 0.5, 0.5});
    // Offset 40 follows the 12-byte RIFF header, the 24-byte format chunk and the "data" id. The
    // size goes from 6 to 65535, yet only three 2-byte frames follow.
    bytes[40] = 0xFF; // data size low byte: claims more than the file holds
    bytes[41] = 0xFF;
    auto clip = Decode(bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 3u);
}

TEST(AudioClip, RefusesMalformedFilesWithAReason) {
    const WavFormat pcm{1, 1, 48000, 16};
    auto fmtOnly = Riff({FmtChunk(pcm)});
    auto dataFirst = Riff({DataChunk(pcm, {0.1}), FmtChunk(pcm)});
    auto badAlign = MakeWav(pcm, {0.1});
    badAlign[32] = 4; // block align
    auto truncatedFmt = MakeWav(pcm, {0.1});
    // Leaves 10 of the 16 format bytes, since the chunk's body starts at offset 20.
    truncatedFmt.resize(30);
    // 301 s at the lowest accepted rate, 8-bit: small in bytes, too long in time.
    auto tooLong = MakeWav({1, 1, 1000, 8}, std::vector<double>(301000, 0.0));

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // The 12-bit case has no samples because PutSample writes bits / 8 bytes, a single one here,
    // which cannot hold twelve bits.
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"no data chunk", fmtOnly},
        {"data before format", dataFirst},
        {"format chunk cut off", truncatedFmt},
        {"block size mismatch", badAlign},
        {"ADPCM", MakeWav({2, 1, 48000, 16}, {0.1})},
        {"three channels", MakeWav({1, 3, 48000, 16}, {0.1, 0.1, 0.1})},
        {"12-bit", MakeWav({1, 1, 48000, 12}, {})},
        {"16-bit float", MakeWav({3, 1, 48000, 16}, {0.1})},
        {"rate of zero", MakeWav({1, 1, 0, 16}, {0.1})},
        {"too long", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a reason left by the previous one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClip, NonFiniteFloatSamplesBecomeSilence) {
    auto clip = Decode(MakeWav({3, 1, 48000, 32}, {NAN, INFINITY, 4.0}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Sample(0, 0), 0.f);
    EXPECT_EQ(clip->Sample(1, 0), 0.f);
    EXPECT_EQ(clip->Sample(2, 0), 32767.f / AudioClip::SAMPLE_SCALE); // clamped to the loudest stored value
}
