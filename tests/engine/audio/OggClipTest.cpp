// Ogg Vorbis clips as the game plays them: short files decoded whole at their own rate, long
// ones decoded as they play, the same samples however the player jumps or loops, and damaged
// files said once, never a crash.
#include "engine/assets/AssetFolder.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggVorbis.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace engine;
using namespace facefall::test;

namespace {

const std::string OGG_DIR = FACEFALL_SOURCE_DIR "/tests/engine/audio/ogg/";
const std::string LONG_MONO = "tone_17s_mono_32k.ogg"; // 17 s: streamed
const std::string SHORT_STEREO = "chord_2s_stereo_22k.ogg";

std::vector<unsigned char> Bytes(const std::string& name) {
    std::ifstream in(OGG_DIR + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Text(const std::vector<unsigned char>& b) { return {b.begin(), b.end()}; }

/// Every frame of a file, read straight through by the decoder.
std::vector<int16_t> Straight(const std::vector<unsigned char>& bytes) {
    auto d = OggVorbisDecoder::Open(bytes, nullptr);
    std::vector<int16_t> out(d->frames() * size_t(d->channels()));
    EXPECT_EQ(d->Read(out.data(), d->frames()), d->frames());
    return out;
}

} // namespace

TEST(OggClip, AShortFileIsDecodedWholeAtItsOwnRateAndPlaysAsLongAtTheMixersRate) {
    std::string error;
    const auto clip = AudioClip::FromOgg(Bytes(SHORT_STEREO), "chord", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FALSE(clip->Streamed());
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->rate(), 22050);
    EXPECT_EQ(clip->frames(), 44100u);
    EXPECT_EQ(clip->samples(), Straight(Bytes(SHORT_STEREO)));

    Harness h;
    auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
    s->clip = clip;
    s->Play();
    auto& audio = h.engine().GetModule<AudioSystem>();
    ASSERT_EQ(audio.mixer().rate(), AudioClip::RATE);
    audio.MixForTest(size_t(AudioClip::RATE) * 2 - 4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 2.0, 1e-3);
    audio.MixForTest(8);
    EXPECT_FALSE(s->isPlaying()) << "two seconds of sound last two seconds at 48 kHz";
}

TEST(OggClip, ALongFileStreamsTheSamplesOfAStraightDecodeWhereverItIsRead) {
    const auto bytes = Bytes(LONG_MONO);
    const auto whole = Straight(bytes);
    std::string error;
    const auto clip = AudioClip::FromOgg(bytes, "tone", &error);
    ASSERT_TRUE(clip) << error;
    ASSERT_TRUE(clip->Streamed());
    ASSERT_EQ(clip->frames(), whole.size());
    EXPECT_EQ(clip->rate(), 32000);
    // Straight through, then as a loop's seam and jumps of the source's time read it.
    const size_t n = clip->frames(), chunk = AudioClip::STREAM_OGG_CHUNK_FRAMES;
    for (size_t f = 0; f < n; f += 7) ASSERT_EQ(clip->Frame(f)[0], whole[f]) << f;
    for (size_t f : {n - 1, size_t(0), n - 1, size_t(1), n / 2, chunk - 1, chunk, 3 * chunk + 5, n - chunk, size_t(2)})
        ASSERT_EQ(clip->Frame(f)[0], whole[f]) << f;
    EXPECT_FALSE(clip->Failed());
}

TEST(OggClip, DamagedFilesAreRefusedOrStopOnceWithOneLineAndACutShortOnePlaysWhatIsThere) {
    const auto good = Bytes(LONG_MONO);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool loads;
        const char* said; // in the one line at load or as it plays
    };
    auto cut = [&](size_t n) { return std::vector<unsigned char>(good.begin(), good.begin() + long(n)); };
    auto flipped = good;
    for (size_t i = good.size() / 2; i < good.size() / 2 + 4000; ++i) flipped[i] ^= 0x5a;
    const Case cases[] = {
        {"not Ogg", std::vector<unsigned char>(100, 'x'), false, "not an Ogg file"},
        {"only the first page", cut(58), false, "header"},
        {"cut short", cut(good.size() / 2), true, "cut short"},
        {"damaged in the middle", flipped, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssetFolder folder;
        folder.Write("Sounds/music.ogg", Text(c.bytes));
        const auto clip = Resources::Load<AudioClip>("Sounds/music");
        ASSERT_EQ(clip != nullptr, c.loads) << folder.Problems();
        if (clip) { // play it to its end; a decoder that loses its way stops it
            Harness h;
            auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
            s->clip = clip;
            s->Play();
            for (int i = 0; i < 20 && s->isPlaying(); ++i) h.engine().GetModule<AudioSystem>().MixForTest(32000);
            EXPECT_FALSE(s->isPlaying());
        }
        int lines = 0;
        for (const auto& e : folder.log) lines += e.level >= LogLevel::Warning;
        if (*c.said) {
            EXPECT_EQ(lines, 1) << folder.Problems();
            EXPECT_NE(folder.Problems().find(c.said), std::string::npos) << folder.Problems();
        } else {
            EXPECT_LE(lines, 1) << folder.Problems();
        }
    }
}
