/*
 * Exercises the object pool with game objects and materials, taken from the resources store or
 * from the common bundle. A type and path lead to a bucket, which makes a copy when none is idle,
 * hands out idle copies newest first and takes them back through the dispose calls. Time is moved
 * by hand through the harness clock, so the expiry of idle copies and of empty buckets can be
 * checked to the frame. Bundle modes need their bundles loaded first, and destroyed copies are
 * gone only after a frame has ended.
 */
#include "framework/assets/ObjectPool.h"

#include "BuiltAssets.h"

#include "engine/assets/AssetFolder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::BuiltAssets;
using facefall::test::Harness;
using facefall::test::HarnessOptions;
using KWGameUtil::DisposeSelf;
using KWGameUtil::ObjectPool;
using KWGameUtil::PoolKey;
using KWGameUtil::PoolLoadMode;
using LoadMode = ObjectPool::LoadMode;

namespace {

const char* const POOF = "Prefabs/Animation/HeartPoof";
const char* const SMOKE = "Prefabs/Animation/GasExplosionFire";

/// Counts what a pooled copy hears.
class PoolListener : public Component, public KWGameUtil::ISpawnHandler, public KWGameUtil::IDisposeHandler {
public:
    int spawns = 0, disposes = 0;
    void OnSpawn() override { ++spawns; }
    void OnDispose() override {
        ++disposes;
        activeWhenDisposed = gameObject().activeInHierarchy();
    }
    // Starts as true, so a false can only have been written by OnDispose.
    bool activeWhenDisposed = true;
};
// Lets template files create this component by naming it as their "type".
FACEFALL_COMPONENT(PoolListener) {}

/// Exactly representable frame times, so that expiry can be tested at its boundary.
HarnessOptions QuarterSecondFrames() {
    HarnessOptions o;
    // A quarter is a power of two, so times such as 39.75 and differences such as 40.0 - 10.0
    // carry no rounding error.
    o.frameDelta = 0.25;
    return o;
}

/// Runs the frame that begins at real time `t` (a multiple of the quarter-second frame).
void FrameAt(Harness& h, double t) {
    // Set one frame early, because the step itself moves the clock on: for t = 40.0 the clock is
    // put at 39.75. Frames in between are not run.
    h.clock().Set(t - 0.25);
    h.Step();
}

/// The pool serves the same copies from the resources store and from the common bundle the
/// build packs; each case runs with both.
constexpr LoadMode SOURCES[] = {LoadMode::Resource, LoadMode::CommonAssetBundle};

/// Loads the shader and common bundles when the bucket will come from the common bundle.
void LoadBundlesFor(BuiltAssets& a, LoadMode mode) {
    if (mode != LoadMode::CommonAssetBundle) return;
    bool loaded = false;
    KWGameUtil::AssetBundleManager::Instance().InitAsync([&] { loaded = true; });
    ASSERT_TRUE(a.FramesUntil([&] { return loaded; })) << a.log.Problems();
    ASSERT_TRUE(KWGameUtil::AssetBundleManager::Instance().CommonBundle()) << a.log.Problems();
}

} // namespace

TEST(ObjectPool, HandsOutTheNewestIdleCopyFirstAndNeverOneTwice) {
    for (LoadMode mode : SOURCES) {
        SCOPED_TRACE(KWGameUtil::LoadModeName(mode));
        // Built anew inside the loop, so the second mode does not meet a bucket of the first,
        // which would keep its old mode.
        BuiltAssets a;
        LoadBundlesFor(a, mode);
        auto& pool = ObjectPool::Instance();
        auto first = pool.Get<GameObject>(POOF, mode);
        auto second = pool.Get<GameObject>(POOF, mode);
        ASSERT_TRUE(first && second) << a.log.Problems();
        EXPECT_NE(first, second);
        EXPECT_EQ(first->Name(), "HeartPoof");
        // New copies wait under the pool's object, carrying the key they came from.
        EXPECT_EQ(first->transform().parent(), &pool.transform());
        // DisposeGameObject is given no path or mode, only the object, so the copy has to carry
        // both.
        ASSERT_TRUE(first->GetComponent<DisposeSelf>());
        EXPECT_EQ(first->GetComponent<DisposeSelf>()->AssetPath(), POOF);
        EXPECT_EQ(first->GetComponent<DisposeSelf>()->LoadMode(), mode);

        first->transform().SetParent(nullptr, true);
        // World coordinates, set while detached. The copy then goes under the pool's object and
        // back, and has to be at this place again at the end.
        first->transform().SetPosition({3, 4, 0});
        pool.DisposeGameObject(first.Get());
        pool.DisposeGameObject(second.Get());
        pool.DisposeGameObject(second.Get()); // already idle: taken once
        EXPECT_EQ(pool.FindPoolItem<GameObject>(POOF)->IdleCount(), 2u);
        EXPECT_FALSE(first->activeSelf());
        EXPECT_EQ(first->transform().parent(), &pool.transform());

        // The copies went back as first, then second, so second is the newest and first follows.
        // The third request finds nothing idle and makes a new copy.
        EXPECT_EQ(pool.Get<GameObject>(POOF, mode), second);
        auto again = pool.Get<GameObject>(POOF, mode);
        EXPECT_EQ(again, first);
        EXPECT_TRUE(first->activeSelf());
        EXPECT_EQ(first->transform().parent(), nullptr) << "a reused copy comes back detached";
        EXPECT_EQ(first->transform().position(), Vec3(3, 4, 0)) << "keeping its world placement";
        auto third = pool.Get<GameObject>(POOF, mode);
        EXPECT_TRUE(third && third != first && third != second);
        EXPECT_EQ(a.log.Problems(), "");
    }
}

TEST(ObjectPool, CopiesDestroyedWhileIdleAreSkipped) {
    for (LoadMode mode : SOURCES) {
        SCOPED_TRACE(KWGameUtil::LoadModeName(mode));
        BuiltAssets a;
        LoadBundlesFor(a, mode);
        auto& pool = ObjectPool::Instance();
        auto older = pool.Get<GameObject>(POOF, mode);
        auto newer = pool.Get<GameObject>(POOF, mode);
        pool.DisposeGameObject(older.Get());
        pool.DisposeGameObject(newer.Get());
        // Destroy only queues the copy, which still exists until the frame ends. The pool
        // therefore has to look at the queued state and not just at whether the object is there.
        Destroy(newer.Get());
        EXPECT_EQ(pool.Get<GameObject>(POOF, mode), older) << "going at the end of this frame: skipped";
        pool.DisposeGameObject(older.Get());
        Destroy(older.Get());
        // Now the frame ends and the copy is really gone, which is the other way an idle entry can
        // become useless.
        a.h.Step();
        auto fresh = pool.Get<GameObject>(POOF, mode);
        EXPECT_TRUE(fresh && fresh != older && fresh != newer);
        EXPECT_EQ(pool.FindPoolItem<GameObject>(POOF)->IdleCount(), 0u);
    }
}

TEST(ObjectPool, AKeyIsTypeAndPathWhateverTheLoadMode) {
    const PoolKey resource(typeid(GameObject), "a/b", PoolLoadMode::Resource);
    const PoolKey common(typeid(GameObject), "a/b", PoolLoadMode::CommonAssetBundle);
    const PoolKey scene(typeid(GameObject), "a/b", PoolLoadMode::SceneAssetBundle);
    EXPECT_TRUE(resource == common && common == scene);
    EXPECT_EQ(resource.GetHashCode(), common.GetHashCode());
    EXPECT_EQ(resource.GetHashCode(), scene.GetHashCode());
    EXPECT_NE(resource, PoolKey(typeid(Material), "a/b", PoolLoadMode::Resource));
    EXPECT_NE(resource, PoolKey(typeid(GameObject), "a/B", PoolLoadMode::Resource));
    EXPECT_TRUE(resource.Equals(scene));
    EXPECT_FALSE(resource.Equals(std::string("a/b")));
    // The type's hash xor the path's hash shifted left by 2. The mode has to stay out of it, since
    // keys that compare equal must hash alike.
    EXPECT_EQ(resource.GetHashCode(),
              std::hash<std::type_index>()(typeid(GameObject)) ^ (std::hash<std::string>()("a/b") << 2));

    // The common bundle's copy of the template serves the bucket the store's made first.
    BuiltAssets a;
    auto& pool = ObjectPool::Instance();
    bool loaded = false;
    KWGameUtil::AssetBundleManager::Instance().InitAsync([&] { loaded = true; });
    ASSERT_TRUE(a.FramesUntil([&] { return loaded; }));
    auto fromStore = pool.GetResources<GameObject>(SMOKE);
    pool.DisposeGameObject(fromStore.Get());
    // The store's bucket already answers for this type and path, so the mode asked for here does
    // not open a second one.
    EXPECT_EQ(pool.GetCommonAssetBundle<GameObject>(SMOKE), fromStore);
    EXPECT_EQ(pool.BucketCount(), 1u);
    EXPECT_EQ(fromStore->GetComponent<DisposeSelf>()->LoadMode(), LoadMode::Resource) << "the bucket keeps its mode";
    // A bucket made from the common bundle.
    auto fromBundle = pool.GetCommonAssetBundle<GameObject>(POOF);
    ASSERT_TRUE(fromBundle) << a.log.Problems();
    EXPECT_EQ(fromBundle->GetComponent<DisposeSelf>()->LoadMode(), LoadMode::CommonAssetBundle);
    EXPECT_EQ(fromBundle->Name(), "HeartPoof");
}

TEST(ObjectPool, IdleCopiesExpireAfterTheirTimeAndEmptyBucketsAreDropped) {
    for (LoadMode mode : SOURCES) {
        SCOPED_TRACE(KWGameUtil::LoadModeName(mode));
        BuiltAssets a(QuarterSecondFrames());
        LoadBundlesFor(a, mode);
        auto& pool = ObjectPool::Instance();
        auto early = pool.Get<GameObject>(POOF, mode);
        auto late = pool.Get<GameObject>(POOF, mode);
        // Moves the clock without running a frame, so the give-backs count from 10.0 and 12.0 and
        // come due at 40.0 and 42.0.
        a.h.clock().Set(10.0);
        pool.DisposeGameObject(early.Get());
        a.h.clock().Set(12.0);
        pool.DisposeGameObject(late.Get());

        // 39.75 - 10.0 is 29.75, just short of the 30 seconds. One frame later the limit is
        // reached, and reaching it is enough.
        FrameAt(a.h, 39.75);
        EXPECT_FALSE(early->IsDestroyQueued());
        FrameAt(a.h, 40.0); // 30.0 s after the give-back at 10.0
        EXPECT_FALSE(early) << "destroyed at 40.0";
        EXPECT_TRUE(late) << "given back at 12.0, it waits";
        FrameAt(a.h, 42.0);
        EXPECT_FALSE(late);
        ASSERT_TRUE(pool.FindPoolItem<GameObject>(POOF));
        // Empty since 42.0: dropped at 72.0, unless a hand-out comes first.
        FrameAt(a.h, 71.75);
        EXPECT_TRUE(pool.FindPoolItem<GameObject>(POOF));
        FrameAt(a.h, 72.0);
        EXPECT_FALSE(pool.FindPoolItem<GameObject>(POOF));

        // This copy stays handed out from here on. Copies in use do not hold the bucket, which can
        // be dropped while this one is still in play.
        auto copy = pool.Get<GameObject>(POOF, mode); // a fresh bucket at 72.0
        FrameAt(a.h, 101.75);
        EXPECT_TRUE(pool.FindPoolItem<GameObject>(POOF));
        // Without this hand-out the bucket would go at 72.0 + 30 = 102.0; with it, at 101.75 + 30
        // = 131.75.
        pool.Get<GameObject>(POOF, mode); // hand-out at 101.75 restarts the wait
        FrameAt(a.h, 102.0);
        EXPECT_TRUE(pool.FindPoolItem<GameObject>(POOF));
        FrameAt(a.h, 131.75);
        EXPECT_FALSE(pool.FindPoolItem<GameObject>(POOF));
    }
}

TEST(ObjectPool, DeleteTimeRecordsAreSharedWithTheirBuckets) {
    BuiltAssets a(QuarterSecondFrames());
    auto& pool = ObjectPool::Instance();
    std::shared_ptr<ObjectPool::DeleteTime> record;
    EXPECT_FALSE(pool.TryGetDeleteTime<GameObject>(POOF, LoadMode::Resource, record)) << "the default is not told";

    pool.SetAssetDeleteTime<GameObject>(SMOKE, LoadMode::Resource, 5);
    // Asked for with another mode than it was set with: records go by type and path, like buckets.
    ASSERT_TRUE(pool.TryGetDeleteTime<GameObject>(SMOKE, LoadMode::CommonAssetBundle, record));
    EXPECT_FLOAT_EQ(record->PoolItemDeleteTime, ObjectPool::DEFAULT_POOL_ITEM_DELETE_TIME);
    EXPECT_FLOAT_EQ(record->AssetDeleteTime, 5);
    pool.SetPoolItemDeleteTime<GameObject>(POOF, LoadMode::Resource, 7);
    ASSERT_TRUE(pool.TryGetDeleteTime<GameObject>(POOF, LoadMode::Resource, record));
    EXPECT_FLOAT_EQ(record->AssetDeleteTime, ObjectPool::DEFAULT_ASSET_DELETE_TIME);

    // Set before the first Get: the bucket made later keeps copies and itself for ever.
    pool.SetDeleteTime<GameObject>(POOF, LoadMode::Resource, -1, -1);
    auto kept = pool.GetResources<GameObject>(POOF);
    pool.DisposeGameObject(kept.Get());
    FrameAt(a.h, 100000.0);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(pool.FindPoolItem<GameObject>(POOF));
    // Set on the running bucket: it follows at once.
    pool.SetDeleteTime<GameObject>(POOF, LoadMode::Resource, -1, 0);
    FrameAt(a.h, 100000.25);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(pool.FindPoolItem<GameObject>(POOF)) << "an empty bucket is still kept for ever";

    // Clearing drops the bucket and its copies, not the record.
    auto smoke = pool.GetResources<GameObject>(SMOKE);
    pool.DisposeGameObject(smoke.Get());
    pool.Clear(typeid(int), SMOKE, LoadMode::Resource); // not an engine object type: nothing
    EXPECT_TRUE(pool.FindPoolItem<GameObject>(SMOKE));
    pool.Clear(typeid(GameObject), SMOKE, LoadMode::Resource);
    EXPECT_FALSE(pool.FindPoolItem<GameObject>(SMOKE));
    a.h.Step();
    EXPECT_FALSE(smoke);
    EXPECT_TRUE(pool.TryGetDeleteTime<GameObject>(SMOKE, LoadMode::Resource, record));
    pool.ClearAll();
    EXPECT_EQ(pool.BucketCount(), 0u);
}

TEST(ObjectPool, AMissingAssetIsReportedOnceByItsBucket) {
    BuiltAssets a;
    auto& pool = ObjectPool::Instance();
    EXPECT_FALSE(pool.GetResources<GameObject>("a/b"));
    // The bucket made by the first request remembers the failure, so asking again gives null
    // without a second line.
    EXPECT_FALSE(pool.GetResources<GameObject>("a/b"));
    int lines = 0;
    for (const LogEntry& e : a.log.entries)
        if (e.level == LogLevel::Error) {
            EXPECT_EQ(e.message, "ObjectItem load asset is null! LoadMode: Resource. AssetPath: a/b");
            ++lines;
        }
    EXPECT_EQ(lines, 1);
    a.log.entries.clear();
    EXPECT_FALSE(pool.GetSceneAssetBundle<GameObject>("c/d")) << "no scene bundle loaded";
    ASSERT_EQ(a.log.Count(LogLevel::Error), 1);
    EXPECT_EQ(a.log.entries.back().message,
              "ObjectItem load asset is null! LoadMode: SceneAssetBundle. AssetPath: c/d");
}

TEST(ObjectPool, GivingBackIgnoresNoneAndDestroysObjectsThePoolDidNotMake) {
    BuiltAssets a;
    auto& pool = ObjectPool::Instance();
    pool.DisposeGameObject(nullptr);
    GameObject* stranger = GameObject::Create("Stranger");
    pool.DisposeGameObject(stranger);
    // Queued, not gone: no frame has run, so the raw pointer can still be read here.
    EXPECT_TRUE(stranger->IsDestroyQueued());
    EXPECT_EQ(pool.BucketCount(), 0u);
}

TEST(ObjectPool, PathBuildersPutTheDefaultFolderBeforeThePathAndName) {
    EXPECT_EQ(ObjectPool::GetViewPath("GameView/GameView"), "Prefabs/View/GameView/GameView");
    EXPECT_EQ(ObjectPool::GetGamePath("b", "a"), "Prefabs/Game/a/b");
    // Each part loses its leading slash, otherwise "/fire" would be absolute and replace the
    // folders before it.
    EXPECT_EQ(ObjectPool::GetParticlePath("/fire", "/fx"), "Prefabs/ParticleSystem/fx/fire");
    EXPECT_EQ(ObjectPool::GetMaterialPath("Glow", std::nullopt, false), "Glow");
    EXPECT_EQ(ObjectPool::GetFullPath("c", "b", "/a"), "a/b/c");
}

TEST(ObjectPool, MaterialsArePooledAsCopiesOfTheLoadedOne) {
    BuiltAssets a;
    auto& pool = ObjectPool::Instance();
    auto copy = pool.GetMaterial("ParticlesAdditive");
    ASSERT_TRUE(copy) << a.log.Problems();
    auto loaded = Resources::Load<Material>("Materials/ParticlesAdditive");
    EXPECT_NE(copy, loaded);
    EXPECT_EQ(copy->shader, loaded->shader);
    // Changes the copy alone. If the two were one object, later users of the loaded material would
    // see this colour.
    copy->color = Color{1, 0, 0, 1};
    // A material is not a game object and carries no component, so the caller has to say which
    // path and mode it came from.
    pool.Dispose<Material>(copy, "Materials/ParticlesAdditive", LoadMode::Resource);
    pool.Dispose<Material>(copy, "Materials/ParticlesAdditive", LoadMode::Resource);
    EXPECT_EQ(pool.FindPoolItem<Material>("Materials/ParticlesAdditive")->IdleCount(), 1u);
    EXPECT_EQ(pool.GetMaterial("ParticlesAdditive"), copy);
    EXPECT_NE(pool.GetMaterial("ParticlesAdditive"), copy);
    EXPECT_EQ(loaded->color, Color::White()) << "the loaded material is never handed out";
}

TEST(ObjectPool, HandlersOfTheCopyAndItsActiveChildrenHearHandOutAndGiveBack) {
    Harness h;
    AssetFolder f;
    f.Write("Prefabs/Game/Listening.json", R"({"name": "Listening", "components": [{"type": "PoolListener"}],
        "children": [{"name": "On", "components": [{"type": "PoolListener"}]},
                     {"name": "Off", "active": false, "components": [{"type": "PoolListener"}]}]})");
    auto& pool = ObjectPool::Instance();
    auto copy = pool.GetGame("Listening");
    ASSERT_TRUE(copy) << f.Problems();
    auto* root = copy->GetComponent<PoolListener>();
    auto* on = copy->transform().Find("On")->gameObject().GetComponent<PoolListener>();
    auto* off = copy->transform().Find("Off")->gameObject().GetComponent<PoolListener>();
    // A copy made for the first request counts as handed out too, so its handlers are told once.
    EXPECT_EQ(root->spawns, 1);
    EXPECT_EQ(on->spawns, 1);
    EXPECT_EQ(off->spawns, 0);
    pool.DisposeGameObject(copy.Get());
    EXPECT_EQ(root->disposes, 1);
    EXPECT_EQ(on->disposes, 1);
    EXPECT_FALSE(root->activeWhenDisposed) << "told after it is deactivated";
    // "Off" is switched off itself and so hears neither call.
    EXPECT_EQ(off->disposes, 0);
    // The same copy again, so its counters carry on: the second hand-out brings them to 2.
    EXPECT_EQ(pool.GetGame("Listening"), copy);
    EXPECT_EQ(root->spawns, 2);
    EXPECT_EQ(on->spawns, 2);
}
