/*
 * Checks how the pool lends out audio sources, resets returned ones and destroys those left idle
 * for thirty seconds of real time. 2D sources sit on the sound manager's object and 3D ones on
 * child objects of their own, with separate idle lists; the flag given to Dispose must match how
 * the source was obtained. Destruction is queued and lands at the end of a frame, so the tests
 * step once more before checking that something is gone.
 */
#include "SoundFixture.h"

#include "engine/core/GameObject.h"

using engine::AudioSource;
using engine::Vec3;
using KWGameUtil::AudioSourcePool;
using KWGameUtil::SoundManager;

namespace {

// The small tolerance in the loop absorbs rounding from adding up frame times; a sum a hair below
// the target would otherwise cost an extra frame.
struct AudioSourcePoolTest : facefall::test::SoundTest {
    /// Runs frames until real time since start reaches `t`.
    void RunToRealTime(double t) {
        while (engine::Time::RealtimeSinceStartup() + 1e-9 < t) h.Step();
    }
};

} // namespace

TEST_F(AudioSourcePoolTest, ReturnedSourcesAreResetAndReusedLastInFirstOut) {
    AudioSource* a = AudioSourcePool::Get();
    AudioSource* b = AudioSourcePool::Get();
    ASSERT_NE(a, b);
    EXPECT_EQ(&a->gameObject(), &SoundManager::Instance().gameObject()) << "2D sources sit on the manager's object";

    // A fresh source has the engine's defaults; dirty it as an audio would.
    b->clip = engine::AudioClip::FromSamples("x", 1, std::vector<float>(4800, 0.1f));
    b->loop = true;
    b->volume = 0.3f;
    b->pitch = 2;
    b->priority = 7;
    b->spatialBlend = 0.5f;
    b->playOnAwake = false;
    b->mute = true;
    b->rolloffMode = engine::AudioRolloffMode::Linear;
    b->maxDistance = 20;
    b->Play();

    // The order matters for what follows: a goes back first and b second, so b lies on top and is
    // handed out first.
    AudioSourcePool::Dispose(a, false);
    AudioSourcePool::Dispose(b, false);
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->isPlaying());

    AudioSource* first = AudioSourcePool::Get();
    AudioSource* second = AudioSourcePool::Get();
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    EXPECT_TRUE(first->Enabled());
    EXPECT_FALSE(first->isPlaying());
    // Each value dirtied above must be back at its default, or the next sound would inherit the
    // loop, mute or pitch of the last one.
    EXPECT_EQ(first->clip, nullptr);
    EXPECT_FALSE(first->loop);
    EXPECT_EQ(first->volume, 1.f);
    EXPECT_EQ(first->pitch, 1.f);
    EXPECT_EQ(first->priority, 128);
    EXPECT_EQ(first->spatialBlend, 0.f);
    EXPECT_TRUE(first->playOnAwake);
    EXPECT_FALSE(first->mute);
    EXPECT_EQ(first->rolloffMode, engine::AudioRolloffMode::Logarithmic);
    EXPECT_EQ(first->minDistance, 1.f);
    EXPECT_EQ(first->maxDistance, 500.f);
    EXPECT_EQ(LiveIdle(AudioSourcePool::Idle2D()), 0u);
}

TEST_F(AudioSourcePoolTest, IdleSourcesGoAfterThirtySecondsOfRealTime) {
    AudioSource* a = AudioSourcePool::Get();
    AudioSource* b = AudioSourcePool::Get();
    // These references turn false once their source is destroyed, which a raw pointer could not
    // show.
    engine::Ref<AudioSource> ra(a), rb(b);
    RunToRealTime(10.0);
    AudioSourcePool::Dispose(a, false);
    RunToRealTime(12.0);
    AudioSourcePool::Dispose(b, false);
    // The game clock does not matter: the pool counts real time.
    h.engine().SetTimeScale(0);
    RunToRealTime(40.0);
    h.Step(); // the destruction lands at the end of the frame that asked for it
    EXPECT_FALSE(ra) << "returned at 10 s, gone by the first step at or after 40 s";
    EXPECT_TRUE(rb) << "returned at 12 s, still waiting";
    // At 40 s the first source has waited 30 s and the second 28 s, so one entry stays until 42 s.
    EXPECT_EQ(AudioSourcePool::Idle2D().size(), 1u);
    RunToRealTime(42.0);
    h.Step();
    EXPECT_FALSE(rb);
    EXPECT_TRUE(AudioSourcePool::Idle2D().empty());
}

TEST_F(AudioSourcePoolTest, ASourceIdleForExactlyThirtySecondsGoes) {
    AudioSource* a = AudioSourcePool::Get();
    AudioSource* b = AudioSourcePool::Get();
    // Setting the clock directly gives exact ages; running frames up to a time could overshoot it
    // and blur the boundary under test.
    h.clock().Set(10.0);
    AudioSourcePool::Dispose(a, false); // returned at 10 s of real time
    h.clock().Set(10.25);
    AudioSourcePool::Dispose(b, false);
    // The next frame's step reads 40 s: a has waited exactly 30 s, b 29.75 s.
    h.clock().Set(40.0 - 1.0 / 60);
    h.Step();
    // An expiry rule of "more than 30 s" would leave both entries here.
    ASSERT_EQ(AudioSourcePool::Idle2D().size(), 1u) << "an age of exactly 30 s counts as expired";
    EXPECT_EQ(AudioSourcePool::Idle2D().front().audioSource.Get(), b);
}

TEST_F(AudioSourcePoolTest, ThreeDSourcesLiveOnTheirOwnObjectUnderTheManager) {
    AudioSource* s = AudioSourcePool::Get(Vec3{1, 2, 3});
    engine::GameObject& obj = s->gameObject();
    EXPECT_EQ(obj.Name(), "3DSound");
    EXPECT_EQ(obj.transform().parent(), &SoundManager::Instance().transform());
    EXPECT_EQ(obj.transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(s->spatialBlend, 1.f);

    AudioSourcePool::Dispose(s, true);
    // For a 3D source the whole object is switched off while it waits, so Get has to activate it
    // again as well as move it.
    EXPECT_FALSE(obj.activeSelf());
    EXPECT_EQ(s->spatialBlend, 0.f) << "reset like any other";

    AudioSource* again = AudioSourcePool::Get(Vec3{-4, 5, 0});
    EXPECT_EQ(again, s);
    EXPECT_TRUE(obj.activeSelf());
    EXPECT_TRUE(again->Enabled());
    EXPECT_EQ(obj.transform().position(), (Vec3{-4, 5, 0}));
    EXPECT_EQ(again->spatialBlend, 1.f) << "3D again after the reset";

    // Expiry takes the whole object.
    engine::Ref<engine::GameObject> ro(&obj);
    AudioSourcePool::Dispose(again, true);
    // Slightly more than the 30 s limit, and the further step lets the queued destruction land.
    h.RunFor(30.1);
    h.Step();
    EXPECT_FALSE(ro);
}

TEST_F(AudioSourcePoolTest, DestroyedSourcesAreNeitherTakenBackNorHandedOut) {
    engine::Ref<AudioSource> gone(AudioSourcePool::Get());
    AudioSource* dying = AudioSourcePool::Get();
    engine::Destroy(gone.Get());
    h.Step();
    // Three kinds of dead source go to Dispose below: a null pointer, a reference whose source is
    // already destroyed, and one queued for destruction but still in memory. None may enter the
    // idle list.
    engine::Destroy(dying);
    AudioSourcePool::Dispose(nullptr, false);
    AudioSourcePool::Dispose(gone, false);
    AudioSourcePool::Dispose(dying, false); // still there until the frame ends
    EXPECT_TRUE(AudioSourcePool::Idle2D().empty());
    h.Step();

    AudioSource* idle = AudioSourcePool::Get();
    AudioSourcePool::Dispose(idle, false);
    engine::Destroy(idle); // someone else destroys it while it waits
    h.Step();
    // The entry for the destroyed source must be dropped, not handed out: Get has to return a live
    // source and leave the list empty.
    AudioSource* fresh = AudioSourcePool::Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
    EXPECT_TRUE(AudioSourcePool::Idle2D().empty());
}
