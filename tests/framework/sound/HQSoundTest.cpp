/*
 * Checks the HQSound player from outside: it plays named cues, gives back integer IDs, and leaves
 * the running audios to SoundManager and their sources to AudioSourcePool. The tests start a cue,
 * run frames, then look the audio up by ID, inspect its source or measure the peak of the mixed
 * output. An Audio pointer is good only until the manager releases that audio, so once a sound may
 * have ended the lookup is repeated by ID.
 */
#include "SoundFixture.h"

#include "engine/core/GameObject.h"

using engine::AudioSource;
using facefall::test::LogCapture;
using KWGameUtil::Audio;
using KWGameUtil::AudioSourcePool;
using KWGameUtil::HQSound;
using KWGameUtil::SoundManager;

namespace {

// Cue lengths and levels drive the numbers below. The tap lasts 0.1 s and peaks at 0.5, so running
// 0.2 s outlasts it; the tunes last 3 s at 0.25, long enough to watch one-second fades.
struct HQSoundTest : facefall::test::SoundTest {
    HQSoundTest() {
        WriteCue("tap", 0.1);
        WriteCue("tune", 3.0, 0.25);
        WriteCue("other_tune", 3.0, 0.25);
    }
};

} // namespace

TEST_F(HQSoundTest, APlayedSoundAdvancesEndsAndGivesItsSourceBack) {
    const int id = HQSound::PlaySound("tap");
    ASSERT_GE(id, 0);
    Audio* a = HQSound::GetAudio(id);
    ASSERT_TRUE(a);
    AudioSource* source = a->Source();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(Peak(NextFrame()), 0.5f, 1e-3f) << "heard from the first frame, no fade-in";

    h.RunFor(0.2);
    EXPECT_EQ(HQSound::GetAudio(id), nullptr) << "released once over";
    ASSERT_FALSE(AudioSourcePool::Idle2D().empty());
    // The source returned last is at the back of the idle list, the end from which the pool hands
    // out next.
    EXPECT_EQ(AudioSourcePool::Idle2D().back().audioSource.Get(), source);
    EXPECT_EQ(Peak(NextFrame()), 0.f);
}

TEST_F(HQSoundTest, EachNameIsLoadedOnceEvenWhenNothingWasFound) {
    auto clip = HQSound::GetAudioClip("tap");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "tap");
    // With the file deleted and the store cleared, nothing but the player's own cache can still
    // supply this clip.
    std::filesystem::remove(assets.path() / "Sounds" / "tap.wav");
    engine::Resources::ClearCache();
    EXPECT_EQ(HQSound::GetAudioClip("tap"), clip) << "the player's own cache answers";

    LogCapture log;
    const int first = HQSound::PlaySound("no_such_cue_anywhere");
    EXPECT_GE(first, 0) << "a missing clip still gets an ID";
    // Marks where the log stood after the first miss, so that only lines written by the later
    // lookups are counted.
    const size_t linesAfterFirst = log.entries.size();
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << "the manager says it had no clip";
    // The cue exists from here on, so a null clip below can come only from the remembered miss.
    WriteCue("no_such_cue_anywhere", 0.1);
    engine::Resources::ClearCache();
    HQSound::PreloadAudioClip("no_such_cue_anywhere");
    EXPECT_EQ(HQSound::GetAudioClip("no_such_cue_anywhere"), nullptr) << "the miss is remembered";
    size_t resourceLines = 0;
    for (size_t i = linesAfterFirst; i < log.entries.size(); ++i)
        resourceLines += log.entries[i].message.starts_with("resources:");
    EXPECT_EQ(resourceLines, 0u) << "not looked for again";
    h.Step(2);
    EXPECT_EQ(HQSound::GetAudio(first), nullptr) << "an audio without a clip ends at once";
}

TEST_F(HQSoundTest, NoNameStartsNothing) {
    // IDs of started sounds are zero or more, which leaves -1 free to mean that nothing was
    // started.
    EXPECT_EQ(HQSound::PlaySound(""), -1);
    EXPECT_EQ(HQSound::PlayMusic(""), -1);
    EXPECT_EQ(SoundManager::AudioCount(), 0u);
}

TEST_F(HQSoundTest, IgnoringDuplicatesReturnsTheRegisteredSound) {
    // The arguments after the name are loop, volume and the flag for ignoring duplicates.
    const int a = HQSound::PlaySound("tap", false, 1.0f, true);
    EXPECT_EQ(HQSound::PlaySound("tap", false, 1.0f, true), a);
    EXPECT_EQ(SoundManager::AudioCount(), 1u);
    EXPECT_NE(HQSound::PlaySound("tap"), a) << "without the flag a second one starts";
    // Both taps are over after 0.2 s, so no registered one is left to return and a fresh ID is
    // given.
    h.RunFor(0.2);
    EXPECT_NE(HQSound::PlaySound("tap", false, 1.0f, true), a) << "once released, a new one";
}

TEST_F(HQSoundTest, MusicLoopsFadesInAndANewTuneFadesTheOldOneOut) {
    const int id = HQSound::PlayMusic("tune");
    Audio* music = SoundManager::GetMusicAudio(id);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->Loop());
    EXPECT_EQ(music->TargetVolume(), 1.f);
    EXPECT_EQ(music->Source()->time(), 0.f);
    h.RunFor(0.5);
    // Half of a one-second fade gives 0.5; the tolerance of 0.02 allows for about one frame of
    // 1/60 s.
    EXPECT_NEAR(music->Volume(), 0.5f, 0.02f) << "one-second fade-in";
    h.RunFor(0.6);
    EXPECT_EQ(music->Volume(), 1.f);

    const int next = HQSound::PlayMusic("other_tune");
    ASSERT_NE(next, id);
    // The old tune is not cut off: both audios stay registered while it fades, and it is released
    // when the fade is done.
    EXPECT_TRUE(music->Stopping());
    h.RunFor(0.5);
    EXPECT_NEAR(music->Volume(), 0.5f, 0.02f) << "one-second fade-out";
    h.RunFor(0.6);
    EXPECT_EQ(SoundManager::GetMusicAudio(id), nullptr);
    EXPECT_TRUE(SoundManager::GetMusicAudio(next));

    // Past the clip's end it goes round again.
    h.RunFor(3.0);
    // By now the new tune has run for 0.5 + 0.6 + 3.0 = 4.1 s, past its 3 s length, so it can be
    // playing only because it loops.
    ASSERT_TRUE(SoundManager::GetMusicAudio(next));
    EXPECT_TRUE(SoundManager::GetMusicAudio(next)->IsPlaying());
}

TEST_F(HQSoundTest, KindsOfPlay) {
    const int ui = HQSound::PlaySound("tap", HQSound::SoundType::UISound, 1.0f, true);
    ASSERT_TRUE(SoundManager::GetUISoundAudio(ui));
    // The closing true in the call does not make an interface sound loop.
    EXPECT_FALSE(SoundManager::GetUISoundAudio(ui)->Source()->loop) << "interface sounds play once";

    const int positioned = HQSound::Play3DSound("tap", 0.5f, {3, 4, 0});
    Audio* p = SoundManager::GetSoundAudio(positioned);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Source()->gameObject().Name(), "3DSound");
    EXPECT_EQ(p->Source()->transform().position(), (engine::Vec3{3, 4, 0}));
    EXPECT_EQ(p->TargetVolume(), 0.5f);

    // The cast forces a number in as a sound type; it is refused with -1, like an empty name.
    EXPECT_EQ(HQSound::PlaySound("tap", static_cast<HQSound::SoundType>(7)), -1);
}

TEST_F(HQSoundTest, MuteSwitchesSetTheMultipliersAndAreHeard) {
    struct Case {
        // Function pointers carry no default arguments, so the table always passes a value and the
        // call without one is tested separately below.
        void (*set)(bool);
        float (*get)();
    };
    const Case cases[] = {{HQSound::setMute, SoundManager::GlobalVolume},
                          {HQSound::setSoundMute, SoundManager::GlobalSoundsVolume},
                          {HQSound::setMusicMute, SoundManager::GlobalMusicVolume}};
    for (const Case& c : cases) {
        c.set(true);
        EXPECT_EQ(c.get(), 0.f);
        c.set(false);
        EXPECT_EQ(c.get(), 1.f);
    }
    HQSound::setMute();
    EXPECT_EQ(SoundManager::GlobalVolume(), 0.f) << "no argument mutes";
    HQSound::setMute(false);

    // Music at 0.25 and a looping sound at 0.5: muting sounds leaves the music alone.
    const int music = HQSound::PlayMusic("tune");
    // A zero fade time brings the music to full volume at once. Otherwise its fade-in would still
    // be running and the peak would fall short of 0.25 + 0.5 = 0.75.
    SoundManager::GetMusicAudio(music)->SetVolume(1, 0);
    HQSound::PlaySound("tap", true);
    EXPECT_NEAR(Peak(NextFrame()), 0.75f, 1e-3f);
    HQSound::setSoundMute();
    // A volume change is spread over one frame of output, so that frame is thrown away and the
    // next one measured.
    NextFrame(); // the ramp down
    EXPECT_NEAR(Peak(NextFrame()), 0.25f, 1e-3f);
    HQSound::setMusicMute();
    NextFrame();
    EXPECT_EQ(Peak(NextFrame()), 0.f);
}

TEST_F(HQSoundTest, ApplicationPauseHoldsMusicAndMutesThenResumeRestores) {
    // The pause notice reaches the player through this component, so one has to be in the scene;
    // the static play calls in the other tests need none.
    engine::GameObject::Create("Sound")->AddComponent<HQSound>();
    const int id = HQSound::PlayMusic("tune");
    h.RunFor(0.5);
    Audio* music = SoundManager::GetMusicAudio(id);
    const float at = music->Source()->time();
    HQSound::setMute(); // muted before the pause: the resume still restores full volume

    h.engine().NotifyPause(true);
    EXPECT_TRUE(music->Paused());
    EXPECT_EQ(SoundManager::GlobalVolume(), 0.f);
    h.RunFor(1.0);
    // Exact equality is meant: the playback position must not move at all during the paused
    // second.
    EXPECT_EQ(music->Source()->time(), at);
    EXPECT_TRUE(SoundManager::GetMusicAudio(id)) << "a paused audio is kept";

    h.engine().NotifyPause(false);
    EXPECT_FALSE(music->Paused());
    EXPECT_EQ(SoundManager::GlobalVolume(), 1.f);
    // Resuming moves nothing by itself; a frame has to run before the position can advance.
    h.Step();
    EXPECT_GT(music->Source()->time(), at);
}

TEST_F(HQSoundTest, HostEntryPointsAnswerWithTheirTexts) {
    const int id = HQSound::PlayMusic("tune");
    Audio* music = SoundManager::GetMusicAudio(id);
    // The argument plays no part in the result: a text, a null pointer and an empty string are
    // passed in turn. Pause and resume act on the audios and the overall volume, while the BGM
    // pair changes just the music multiplier.
    EXPECT_STREQ(IOSClientPauseGame("ignored"), "Sound Pause");
    EXPECT_TRUE(music->Paused());
    EXPECT_EQ(SoundManager::GlobalVolume(), 0.f);
    EXPECT_STREQ(IOSClientResumeGame(nullptr), "Sound Resume");
    EXPECT_FALSE(music->Paused());
    EXPECT_EQ(SoundManager::GlobalVolume(), 1.f);
    EXPECT_STREQ(IOSClientShutUpBGM(""), "ShutUp BGM");
    EXPECT_EQ(SoundManager::GlobalMusicVolume(), 0.f);
    EXPECT_STREQ(IOSClientPlayBGM(""), "Play BGM");
    EXPECT_EQ(SoundManager::GlobalMusicVolume(), 1.f);
}

TEST_F(HQSoundTest, SingleAudioVolumeClampsAndFadesAndUnknownIdsDoNothing) {
    // Looping keeps the tap registered, so GetAudio returns it for the checks that follow.
    const int id = HQSound::PlaySound("tap", true);
    HQSound::SetSingleAudioVolume(id, 3.0f);
    EXPECT_EQ(HQSound::GetAudio(id)->TargetVolume(), 1.f);
    HQSound::SetSingleAudioVolume(id, -1.0f);
    EXPECT_EQ(HQSound::GetAudio(id)->TargetVolume(), 0.f);
    HQSound::SetSingleAudioVolume(12345, 0.5f);
    HQSound::StopAudio(12345);
    EXPECT_EQ(HQSound::GetAudio(12345), nullptr);

    // Music fades to a new target over its fade time.
    const int music = HQSound::PlayMusic("tune");
    // Lets the one-second fade-in finish, so the next fade starts from exactly 1.
    h.RunFor(1.1);
    HQSound::SetSingleAudioVolume(music, 0.5f);
    h.RunFor(0.5);
    // Halfway from 1 to 0.5 is 0.75, which shows that the fade starts at the current volume and
    // not at zero.
    EXPECT_NEAR(HQSound::GetAudio(music)->Volume(), 0.75f, 0.02f);
    h.RunFor(0.6);
    EXPECT_EQ(HQSound::GetAudio(music)->Volume(), 0.5f);
}

TEST_F(HQSoundTest, StopAndResetReleaseAudiosAndReturnTheirSources) {
    const int music = HQSound::PlayMusic("tune");
    HQSound::PlaySound("tap", true);
    HQSound::Play3DSound("tap", 1.0f, {1, 0, 0}, true);
    HQSound::StopAudio(music);
    h.RunFor(1.1);
    EXPECT_EQ(HQSound::GetAudio(music), nullptr) << "faded out, then released";
    // The two looping sounds remain, one 2D and one 3D.
    EXPECT_EQ(SoundManager::AudioCount(), 2u);

    // The stopped music has already given its 2D source back, so the count is taken first. The
    // reset then adds one 2D source for the looping tap and one 3D source for the positioned one.
    const size_t idle2D = LiveIdle(AudioSourcePool::Idle2D());
    HQSound::ResetSound();
    EXPECT_EQ(SoundManager::AudioCount(), 0u);
    EXPECT_EQ(LiveIdle(AudioSourcePool::Idle2D()), idle2D + 1);
    EXPECT_EQ(LiveIdle(AudioSourcePool::Idle3D()), 1u);
    EXPECT_EQ(Peak(NextFrame()), 0.f);
}

// In C++ a number converts silently to bool, so a volume of 1 or 0.5 could end up as the loop
// flag. Each case checks both volume and loop to show which parameter the value reached.
TEST_F(HQSoundTest, AVolumeOfAnyNumberTypePlaysAndABoolIsTheLoopFlag) {
    struct Case {
        const char* call;
        int id;
        float volume;
        bool loop;
    };
    const Case cases[] = {
        {"PlaySound(\"tap\", 1.0)", HQSound::PlaySound("tap", 1.0), 1.f, false},
        {"PlaySound(\"tap\", 1)", HQSound::PlaySound("tap", 1), 1.f, false},
        {"PlaySound(\"tap\", 0.5)", HQSound::PlaySound("tap", 0.5), 0.5f, false},
        {"PlaySound(\"tap\", 0.25f, true)", HQSound::PlaySound("tap", 0.25f, true), 0.25f, true},
        {"PlaySound(\"tap\", true)", HQSound::PlaySound("tap", true), 1.f, true},
    };
    // No frame has run since the table was filled, so even the short taps that do not loop are
    // still registered.
    for (const Case& c : cases) {
        Audio* a = HQSound::GetAudio(c.id);
        ASSERT_TRUE(a) << c.call;
        EXPECT_FLOAT_EQ(a->TargetVolume(), c.volume) << c.call;
        EXPECT_EQ(a->Loop(), c.loop) << c.call;
    }
}
