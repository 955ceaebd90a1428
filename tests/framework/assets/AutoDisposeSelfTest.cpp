#include "framework/assets/AutoDisposeSelf.h"

#include "framework/assets/ObjectPool.h"

#include "BuiltAssets.h"

#include "engine/assets/AssetFolder.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::BuiltAssets;
using facefall::test::Harness;
using KWGameUtil::AutoDisposeSelf;
using KWGameUtil::ObjectPool;

namespace {

/// A template whose root gives itself back `delay` seconds after each hand-out.
void WriteTimed(const AssetFolder& f, const char* name, float delay, bool realTime) {
    f.Write(std::string("Prefabs/Game/") + name + ".json",
            std::string(R"({"name": ")") + name +
                R"(", "components": [{"type": "AutoDisposeSelf", "fields": {"Delay": )" + std::to_string(delay) +
                R"(, "IgnoreTimeScale": )" + (realTime ? "true" : "false") + "}}]}");
}

size_t Idle(const char* name) {
    auto* bucket = ObjectPool::Instance().FindPoolItem<GameObject>(std::string("Prefabs/Game/") + name);
    return bucket ? bucket->IdleCount() : 0;
}

} // namespace

TEST(AutoDisposeSelf, GivesItsObjectBackAfterItsDelayInGameOrRealTime) {
    Harness h;
    AssetFolder f;
    WriteTimed(f, "Game", 1.0f, false);
    WriteTimed(f, "Real", 1.0f, true);
    auto& pool = ObjectPool::Instance();
    auto game = pool.GetGame("Game");
    auto real = pool.GetGame("Real");
    ASSERT_TRUE(game && real) << f.Problems();
    EXPECT_FLOAT_EQ(game->GetComponent<AutoDisposeSelf>()->Delay, 1.0f);
    h.engine().SetTimeScale(0); // game time stands still; real time runs on
    h.Step(61);
    EXPECT_EQ(Idle("Real"), 1u);
    EXPECT_FALSE(real->activeSelf());
    EXPECT_EQ(Idle("Game"), 0u);
    h.engine().SetTimeScale(1);
    h.Step(59);
    EXPECT_EQ(Idle("Game"), 0u);
    h.Step(2);
    EXPECT_EQ(Idle("Game"), 1u);
}

TEST(AutoDisposeSelf, EachHandOutStartsAFreshCountdown) {
    // A heart poof from the common bundle the build packs, timed once it was handed out.
    BuiltAssets a;
    auto& bundles = KWGameUtil::AssetBundleManager::Instance();
    bool loaded = false;
    bundles.InitAsync([&] { loaded = true; });
    ASSERT_TRUE(a.FramesUntil([&] { return loaded; }));
    auto& pool = ObjectPool::Instance();
    const char* const poof = "Prefabs/Animation/HeartPoof";
    auto fx = pool.GetCommonAssetBundle<GameObject>(poof);
    ASSERT_TRUE(fx) << a.log.Problems();
    fx->AddComponent<AutoDisposeSelf>(); // counts from its start, at the next frame
    auto idle = [&] { return pool.FindPoolItem<GameObject>(poof)->IdleCount(); };
    a.h.Step(30);
    pool.DisposeGameObject(fx.Get()); // early, by hand: the countdown stops
    EXPECT_EQ(pool.GetCommonAssetBundle<GameObject>(poof), fx);
    a.h.Step(50); // 80 frames since the first countdown began, 50 since this one
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(idle(), 0u);
    a.h.Step(12);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(idle(), 1u);
    EXPECT_EQ(a.log.Problems(), "");
}

TEST(AutoDisposeSelf, ZeroDelayGivesBackAtOnceAndStrangersAreDestroyed) {
    Harness h;
    AssetFolder f;
    WriteTimed(f, "Instant", 0.0f, false);
    auto& pool = ObjectPool::Instance();
    auto instant = pool.GetGame("Instant");
    ASSERT_TRUE(instant);
    EXPECT_FALSE(instant->activeSelf()) << "back as soon as it was handed out";
    EXPECT_EQ(Idle("Instant"), 1u);
    EXPECT_EQ(pool.GetGame("Instant"), instant);
    EXPECT_EQ(Idle("Instant"), 1u);

    // Not from the pool: the countdown starts with the component, and the object goes.
    GameObject* stranger = GameObject::Create("Stranger");
    stranger->AddComponent<AutoDisposeSelf>()->Delay = 0.5f;
    h.Step(30);
    EXPECT_FALSE(stranger->IsDestroyQueued());
    Ref<GameObject> watched(stranger);
    h.Step(2);
    EXPECT_FALSE(watched);
}
