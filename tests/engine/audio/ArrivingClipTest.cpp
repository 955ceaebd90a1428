// Sounds whose files arrive after the game has started (the browser fetches them after the
// first frame): the music started early plays once its file is there, a cue played early is
// not heard late, and nothing is logged meanwhile.

#include "engine/assets/AssetFolder.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFixture.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace facefall::test;

namespace {

std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

AudioSource* Source(const char* name, const char* path, bool loop) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->clip = Resources::Load<AudioClip>(path);
    s->loop = loop;
    s->Play();
    return s;
}

bool Silent(const std::vector<float>& block) {
    for (float v : block)
        if (v != 0.f) return false;
    return true;
}

} // namespace

TEST(ArrivingClip, MusicStartedBeforeItsFileArrivesPlaysFromItsStartOnceItHasArrived) {
    AssetFolder folder;
    Resources::ExpectFiles({"Sounds/music.wav", "Sounds/cue.wav"});
    EXPECT_FALSE(Resources::Preload<AudioClip>("Sounds/cue")); // nothing to read yet
    Harness h;
    auto& audio = h.engine().GetModule<AudioSystem>();
    AudioSource* music = Source("Music", "Sounds/music", true);
    AudioSource* cue = Source("Cue", "Sounds/cue", false);
    const std::shared_ptr<AudioClip> standIn = music->clip;
    ASSERT_TRUE(standIn);
    EXPECT_TRUE(standIn->Pending());
    EXPECT_EQ(standIn->Name(), "music");
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/music"), standIn); // one stand-in per path
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(cue->isPlaying()); // a cue that cannot be heard now is dropped, not queued
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Silent(audio.MixForTest(1024)));
    EXPECT_TRUE(music->isPlaying());

    const auto tone = MakeWav({1, 1, 48000, 16}, Sine(0.5, 440, 0.5));
    folder.Write("Sounds/music.wav", Text(tone));
    folder.Write("Sounds/cue.wav", Text(tone));
    EXPECT_EQ(Resources::FilesArrived({"Sounds/music.wav", "Sounds/cue.wav"}), 2u);
    EXPECT_FALSE(Resources::Expected("Sounds/music.wav"));
    EXPECT_EQ(music->clip, standIn);
    EXPECT_FALSE(standIn->Pending());
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/music"), standIn);

    // The music starts from its beginning, as the whole file decoded plays it; the early cue
    // stays quiet until it is played again.
    const auto whole = AudioClip::DecodeWav(tone, "music");
    ASSERT_TRUE(whole);
    ASSERT_EQ(standIn->frames(), whole->frames());
    const auto block = audio.MixForTest(1024);
    ASSERT_FALSE(Silent(block));
    for (size_t f = 0; f < 1024; f += 97) EXPECT_NEAR(block[2 * f], whole->Sample(f, 0), 1e-4) << "frame " << f;
    EXPECT_FALSE(cue->isPlaying());
    cue->Play();
    EXPECT_TRUE(cue->isPlaying());
    EXPECT_EQ(folder.Problems(), "");
}

TEST(ArrivingClip, AFileThatArrivesBrokenIsSaidOnceAndLeavesItsSourcesSilent) {
    AssetFolder folder;
    Resources::ExpectFiles({"Sounds/music.wav"});
    Harness h;
    auto& audio = h.engine().GetModule<AudioSystem>();
    AudioSource* music = Source("Music", "Sounds/music", true);
    folder.Write("Sounds/music.wav", "RIFF....WAVEjunk");
    EXPECT_EQ(Resources::FilesArrived({"Sounds/music.wav"}), 1u);
    EXPECT_FALSE(music->clip->Pending());
    EXPECT_EQ(music->clip->frames(), 0u);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Silent(audio.MixForTest(1024)));
    EXPECT_EQ(folder.Count(LogLevel::Error), 1) << folder.Problems();
    // A type without a stand-in waits quietly too: nothing, and no line, until it is there.
    Resources::ExpectFiles({"Data/later.json"});
    EXPECT_FALSE(Resources::Load<TextAsset>("Data/later"));
    EXPECT_EQ(folder.Count(LogLevel::Debug) + folder.Count(LogLevel::Warning), 0);
}
