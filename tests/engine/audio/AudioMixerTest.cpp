/*
 * Plays made-up clips through a headless engine and checks positions, levels, panning, looping,
 * limiting and the choice of voices. Sound is mixed by two routes: stepping the harness advances
 * the audio with frame time, while MixForTest mixes one block at once and hands it back, and both
 * move playing sources on. Blocks are interleaved stereo, so frame f has its left sample at 2 * f
 * and its right one at 2 * f + 1. Clips of one constant value let a gain be read straight from the
 * output.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using facefall::test::Harness;

namespace {

// 48000 / 60 = 800 frames, so a stereo block of this length holds 1600 floats.
constexpr size_t FRAME = AudioClip::RATE / 60; // mixed frames per 1/60 s frame

// The length is cut to whole frames before it is multiplied by the channels, so a stereo clip
// cannot end on half a frame.
std::shared_ptr<AudioClip> Constant(float value, double seconds, int channels = 1) {
    return AudioClip::FromSamples("const", channels,
                                  std::vector<float>(size_t(seconds * AudioClip::RATE) * channels, value));
}

// `phase` is in radians: pi / 2 makes the clip start at its crest instead of at zero.
std::shared_ptr<AudioClip> SineClip(double seconds, double hz, float amplitude = 1, double phase = 0) {
    std::vector<float> s(size_t(seconds * AudioClip::RATE));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2 * M_PI * hz * double(i) / AudioClip::RATE + phase));
    return AudioClip::FromSamples("sine", 1, std::move(s));
}

// The clip is set only after AddComponent has enabled the source, so play-on-awake finds nothing
// to start and `play` alone decides whether it runs.
AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool play = true) {
    auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    if (play) s->Play();
    return s;
}

// A NaN does not show here: std::max keeps its first argument when the comparison is false, so `p`
// stays as it was.
float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

// `h` must stay declared before `audio`: members are initialised in order, and the reference is
// taken from the running engine.
struct AudioTest : ::testing::Test {
    Harness h;
    AudioSystem& audio = h.engine().GetModule<AudioSystem>();
};

} // namespace

TEST_F(AudioTest, HeadlessRunsUseTheSilentDeviceWhichAdvancesWithFrameTime) {
    EXPECT_TRUE(audio.IsSilent());
    AudioSource* s = MakeSource(Constant(0.5f, 0.1));
    h.Step(3);
    // Three frames are 2400 mixed frames, or 0.05 s of the clip's 0.1 s.
    EXPECT_EQ(audio.framesMixed(), 3 * FRAME);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.05f, 1e-4f);
    h.Step(4); // 7/60 s > 0.1 s
    EXPECT_FALSE(s->isPlaying());
    // A source that ran off its end is rewound, so its time reads 0 and not the clip's length.
    EXPECT_EQ(s->time(), 0.f);
}

TEST_F(AudioTest, PlaybackControlsHoldRewindAndRestart) {
    AudioSource* s = MakeSource(Constant(0.5f, 1.0));
    h.Step(6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    h.Step(6);
    // Six frames played 0.1 s, and the six stepped while paused added nothing.
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
    s->UnPause();
    h.Step(6);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    s->Play(); // while playing: from the start
    EXPECT_EQ(s->time(), 0.f);
    h.Step(6);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    s->clip = nullptr;
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << "nothing to play";
}

TEST_F(AudioTest, MutedAndDisabledSources) {
    // Muted: silent but advancing. Disabled: neither heard nor advanced.
    AudioSource* muted = MakeSource(Constant(0.5f, 1.0));
    muted->mute = true;
    AudioSource* disabled = MakeSource(Constant(0.5f, 1.0));
    disabled->SetEnabled(false);
    auto out = audio.MixForTest(FRAME);
    EXPECT_EQ(Peak(out), 0.f);
    EXPECT_GT(muted->time(), 0.f);
    EXPECT_EQ(disabled->time(), 0.f);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledWithAClip) {
    auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
    EXPECT_FALSE(s->isPlaying()) << "no clip yet";
    s->clip = Constant(0.5f, 1.0);
    // Switching off and on enables the source a second time, now with a clip to start.
    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, StereoPanIsABalance) {
    struct Case {
        float pan;
        float left, right;
    };
    // A balance only turns down the side panned away from: at pan 0.5 the left gets 0.5 * (1 -
    // 0.5) = 0.25 while the right keeps its full 0.5.
    const Case cases[] = {{0, 0.5f, 0.5f}, {-1, 0.5f, 0}, {1, 0, 0.5f}, {0.5f, 0.25f, 0.5f}, {-0.5f, 0.5f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        AudioSource* s = MakeSource(Constant(0.5f, 1.0));
        s->panStereo = c.pan;
        auto out = audio.MixForTest(FRAME);
        // Read at the last frame of the block, where a ramped gain has reached its target.
        EXPECT_NEAR(out[2 * (FRAME - 1)], c.left, 1e-5f);
        EXPECT_NEAR(out[2 * (FRAME - 1) + 1], c.right, 1e-5f);
        // The voice has to be gone before the next case, or its sound would be added to that
        // block.
        Destroy(&s->gameObject());
        h.Step();
    }
}

TEST_F(AudioTest, PitchChangesHowFastTheClipRuns) {
    AudioSource* fast = MakeSource(Constant(0.1f, 0.5));
    fast->pitch = 2;
    AudioSource* slow = MakeSource(Constant(0.1f, 0.5));
    slow->pitch = 0.5f;
    // At pitch 2 the 0.5 s clip lasts 0.25 s, and at pitch 0.5 the other gets 0.125 s in. The two
    // extra frames below carry the fast one past its end whatever the rounding.
    h.RunFor(0.25);
    EXPECT_NEAR(slow->time(), 0.125f, 1e-3f);
    h.Step(2);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(slow->isPlaying());
}

TEST_F(AudioTest, LoopsWithoutAClickAtTheSeam) {
    // 0.1 s of a 50 Hz cosine holds five whole periods and starts and ends at its crest:
    // the loop seam must look like any other stretch of the wave (a gap or a restart a
    // block late shows as a jump). Largest step between samples: 0.5·2π·50/48000.
    AudioSource* s = MakeSource(SineClip(0.1, 50, 0.5f, M_PI / 2));
    s->loop = true;
    audio.StartCapture();
    h.Step(30); // 0.5 s: four seams, none on a block edge
    auto out = audio.TakeCapture();
    ASSERT_EQ(out.size(), 30 * FRAME * 2);
    // About 0.00327 per sample, with 5% to spare for rounding.
    const float maxStep = 0.5f * float(2 * M_PI * 50 / AudioClip::RATE) * 1.05f;
    for (size_t f = 1; f < out.size() / 2; ++f)
        ASSERT_LE(std::fabs(out[2 * f] - out[2 * f - 2]), maxStep) << "frame " << f;
    EXPECT_TRUE(s->isPlaying());
    // Silence would pass the step check too, so the wave must also be there at its full height.
    EXPECT_GT(Peak(out), 0.49f);
}

TEST_F(AudioTest, AVolumeStepIsRampedAcrossTheBlock) {
    AudioSource* s = MakeSource(Constant(0.5f, 1.0));
    // Lets the gain settle at full volume, so the next block starts its ramp from 0.5.
    audio.MixForTest(FRAME);
    s->volume = 0;
    auto out = audio.MixForTest(FRAME);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    EXPECT_NEAR(out[2 * (FRAME - 1)], 0.f, 1e-3f);
    // Spread over 800 frames, the fall from 0.5 to 0 is at most 0.000625 a frame, with 1% allowed
    // on top.
    for (size_t f = 1; f < FRAME; ++f) ASSERT_LE(std::fabs(out[2 * f] - out[2 * f - 2]), 0.5f / FRAME * 1.01f);
}

TEST_F(AudioTest, SixteenCuesAtFullVolumeNeverClip) {
    // Sixteen full-scale sines of nearby pitches, all started together: the raw sum
    // reaches far past 1; the output stays under the ceiling and is still loud.
    std::vector<AudioSource*> cues;
    cues.reserve(16);
    for (int i = 0; i < 16; ++i) cues.push_back(MakeSource(SineClip(0.5, 220 + 10 * i)));
    audio.StartCapture();
    h.Step(30);
    auto out = audio.TakeCapture();
    ASSERT_FALSE(out.empty());
    EXPECT_LE(Peak(out), AudioMixer::CEILING);
    EXPECT_GT(Peak(out), 0.9f);
    // Checked sample by sample because Peak passes over NaN.
    for (float x : out) ASSERT_TRUE(std::isfinite(x));
    // Once they have ended, the limiter lets go again.
    h.Step(10);
    AudioSource* quiet = MakeSource(Constant(0.25f, 1.0));
    h.Step(12);
    auto after = audio.MixForTest(FRAME);
    // Back at exactly the clip's own level: a limiter still holding down the gain would give less
    // than 0.25.
    EXPECT_NEAR(after[0], 0.25f, 1e-3f);
    (void)quiet;
}

TEST_F(AudioTest, ThreeDSoundsFollowDistanceAndSide) {
    struct Case {
        const char* what;
        Vec3 at;
        AudioRolloffMode mode;
        float blend;
        float left, right;
    };
    // The numbers follow from a minimum distance of 1 and a maximum of 500. Logarithmic gain is 1
    // / distance, so 10 units give 0.1 and anything past 500 stays at 1 / 500. Linear gain at
    // 250.5 is (500 - 250.5) / 499 = 0.5. Half 3D mixes full gain and 0.1 to 0.55, and half the
    // panning then halves the left side.
    const Case cases[] = {
        {"inside the minimum distance", {0.5f, 0, 0}, AudioRolloffMode::Logarithmic, 1, 0, 1},
        {"ten units right, logarithmic", {10, 0, 0}, AudioRolloffMode::Logarithmic, 1, 0, 0.1f},
        {"ten units left, logarithmic", {-10, 0, 0}, AudioRolloffMode::Logarithmic, 1, 0.1f, 0},
        {"beyond the maximum, logarithmic holds", {1000, 0, 0}, AudioRolloffMode::Logarithmic, 1, 0, 1.f / 500},
        {"half way, linear", {0, 250.5f, 0}, AudioRolloffMode::Linear, 1, 0.5f, 0.5f},
        {"beyond the maximum, linear", {0, 600, 0}, AudioRolloffMode::Linear, 1, 0, 0},
        {"2D ignores the position", {10, 0, 0}, AudioRolloffMode::Logarithmic, 0, 1, 1},
        {"half 3D", {10, 0, 0}, AudioRolloffMode::Logarithmic, 0.5f, 0.55f * 0.5f, 0.55f},
    };
    EXPECT_EQ(audio.ListenerPosition(), (Vec3{})) << "no camera: the origin";
    GameObject* mainCamera = GameObject::Create("Main Camera");
    mainCamera->SetTag("MainCamera");
    mainCamera->AddComponent<Camera>();
    mainCamera->transform().SetPosition({2, 3, -10});
    EXPECT_EQ(audio.ListenerPosition(), (Vec3{2, 3, -10})) << "heard at the main camera";

    GameObject* camera = GameObject::Create("Listener");
    camera->transform().SetPosition({0, 0, 0});
    // A listener set by hand takes the place of the main camera, so the positions in the table are
    // measured from the origin.
    audio.SetListener(&camera->transform());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = MakeSource(Constant(1, 1), false);
        s->transform().SetPosition(c.at);
        s->rolloffMode = c.mode;
        s->spatialBlend = c.blend;
        float l = 0, r = 0;
        AudioMixer::Gains(*s, audio.ListenerPosition(), l, r);
        EXPECT_NEAR(l, c.left, 1e-3f);
        EXPECT_NEAR(r, c.right, 1e-3f);
    }
    // The listener moves with the camera.
    camera->transform().SetPosition({10, 0, 0});
    AudioSource* s = MakeSource(Constant(1, 1), false);
    s->transform().SetPosition({10, 0, 0});
    s->spatialBlend = 1;
    float l = 0, r = 0;
    AudioMixer::Gains(*s, audio.ListenerPosition(), l, r);
    // At distance zero the sound has no side, so both ears get it in full.
    EXPECT_NEAR(l, 1, 1e-4f);
    EXPECT_NEAR(r, 1, 1e-4f);
}

TEST_F(AudioTest, BeyondTheVoiceLimitTheLowestPriorityIsNotHeard) {
    for (int i = 0; i < AudioMixer::MAX_VOICES; ++i) {
        AudioSource* s = MakeSource(Constant(0.1f, 1));
        // The voices that fill the limit are silent, so whatever is heard must come from `low`.
        s->volume = 0;
        s->priority = 10;
    }
    AudioSource* low = MakeSource(Constant(0.5f, 1));
    low->priority = 200;
    EXPECT_EQ(Peak(audio.MixForTest(FRAME)), 0.f);
    EXPECT_GT(low->time(), 0.f) << "it still advances";
    // A smaller number is more important: 0 now beats the tens, and one of the silent voices gives
    // way.
    low->priority = 0;
    EXPECT_NEAR(Peak(audio.MixForTest(FRAME)), 0.5f, 1e-3f);
}

TEST_F(AudioTest, PausedOutputHoldsPlayback) {
    AudioSource* s = MakeSource(Constant(0.5f, 1));
    audio.SetPaused(true);
    h.Step(10);
    EXPECT_EQ(s->time(), 0.f);
    audio.SetPaused(false);
    h.Step(6);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
}

TEST_F(AudioTest, AtTheOutputsOwnRateAClipOfAnotherIsSteppedThroughInItsOwnTime) {
    // A browser's audio context at 44.1 kHz: the mixer mixes at that rate, a 48 kHz clip
    // lasts its second and keeps its pitch.
    AudioMixer mixer;
    mixer.SetRate(44100);
    AudioSource* s = MakeSource(SineClip(1.0, 480));
    std::vector<float> out(2 * 44100);
    std::vector<AudioSource*> sources{s};
    // Two frames short of a second, so the clip is still playing; the four frames mixed at the end
    // of the test take it past its end.
    mixer.Mix(sources, {}, out.data(), 44100 - 2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.0, 1e-4);
    int crossings = 0;
    // A sine crosses zero twice a period, so 480 Hz gives 960 in a second. Stepping one clip
    // sample per output frame would reach only 0.919 s and give about 882.
    for (size_t f = 1; f < 44100 - 2; ++f) crossings += (out[2 * f - 2] < 0) != (out[2 * f] < 0);
    EXPECT_NEAR(crossings, 2 * 480, 2);
    mixer.Mix(sources, {}, out.data(), 4);
    EXPECT_FALSE(s->isPlaying());
}
