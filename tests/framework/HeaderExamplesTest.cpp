// The usage examples of the library's header comments, word for word between the
// "example:" and "end example" lines (tests/headers/header_examples_test.sh holds each one
// to its header), compiled and run with the few names around them that a caller would have.

#include "assets/BuiltAssets.h"
#include "engine/assets/AssetFolder.h"
#include "framework/ui/UiScene.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetUtils.h"
#include "framework/assets/ObjectPool.h"
#include "framework/assets/SpriteLoader.h"
#include "framework/ui/ClickListener.h"
#include "framework/ui/PointerUpDownListener.h"
#include "framework/ui/RectTransformExtensions.h"
#include "framework/util/SpinLock.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using facefall::test::AssetFolder;
using facefall::test::BuiltAssets;
using facefall::test::Harness;
using facefall::test::MakeUiCanvas;
using facefall::test::MakeUiElement;

namespace {

using namespace engine;
using namespace KWGameUtil;

// What the examples' callers have.
int gSettingsOpened = 0, gCoins = 0, gDropped = 0;
void OpenSettings() { ++gSettingsOpened; }
void AddCoins(int step) { gCoins += step; }
void Drop(GameObject&) { ++gDropped; }

void ListenTo(GameObject* button, Button* plusButton) {
    // example: framework/ui/EventTriggerListenerBase.h
    ClickListener::Get(button)->onClickNull.Add([] { OpenSettings(); });
    // end example
    // example: framework/ui/PointerUpDownListener.h
    auto* l = PointerUpDownListener::Get(plusButton);
    l->onDown.Add([l, b = Ref<Button>(plusButton)](GameObject&, const PointerEventData&) {
        l->DoAutoUpgrade(
            b, [](int step) { AddCoins(step); }, 5);
    });
    // end example
}

int shared = 0;
void Count() {
    // example: framework/util/SpinLock.h
    static KWGameUtil::SpinLock lock; // beside what it guards
    std::lock_guard guard(lock);
    ++shared;
    // end example
}

void DropIfOver(GameObject& piece, GameObject& bin) {
    // example: framework/ui/RectTransformExtensions.h
    if (RectTransformExtensions::Overlaps(piece.transform(), bin.transform())) Drop(piece);
    // end example
}

} // namespace

TEST(HeaderExamples, ListenersAndRectangles) {
    Harness h;
    GameObject* canvas = MakeUiCanvas();
    GameObject* gear = MakeUiElement(canvas, "Gear", {-200, 0}, {100, 100});
    GameObject* plus = MakeUiElement(canvas, "Plus", {200, 0}, {100, 100});
    ListenTo(gear, plus->AddComponent<Button>());
    h.Step();
    h.Tap(540 - 200, 960);
    h.Down(540 + 200, 960);
    h.RunFor(1.0);
    h.Up(540 + 200, 960);
    h.Step(2);
    EXPECT_EQ(gSettingsOpened, 1);
    EXPECT_GT(gCoins, 4); // repeated while held

    DropIfOver(*gear, *plus);
    EXPECT_EQ(gDropped, 0);
    DropIfOver(*plus, *plus);
    EXPECT_EQ(gDropped, 1);
}

TEST(HeaderExamples, AssetLookup) {
    AssetFolder f;
    f.Write("Prefabs/View/GameView/GameView.json", R"({"name": "GameView"})");
    Harness h;
    // example: framework/assets/AssetUtils.h
    auto view = AssetUtils::GetPrefabView("GameView/GameView");        // Prefabs/View/GameView/GameView
    auto clip = AssetUtils::Get<engine::AudioClip>("merge", "Sounds"); // Sounds/merge
    // end example
    EXPECT_TRUE(view);
    EXPECT_FALSE(clip); // none in this folder: the caller's to report; the store notes where it looked
    EXPECT_EQ(f.Count(LogLevel::Warning), 0);
    EXPECT_EQ(f.Count(LogLevel::Debug), 1);
}

TEST(HeaderExamples, BundlesPoolAndAtlases) {
    BuiltAssets a;
    std::shared_ptr<engine::ObjectTemplate> fire;
    // example: framework/assets/AssetBundleManager.h
    auto& bundles = AssetBundleManager::Instance();
    bundles.InitAsync([&] { fire = bundles.GetCommonAsset<engine::ObjectTemplate>("GasExplosionFire"); });
    // end example
    EXPECT_TRUE(a.FramesUntil([&] { return fire != nullptr; })) << a.log.Problems();

    // example: framework/assets/ObjectPool.h
    auto& pool = ObjectPool::Instance();
    engine::Ref<engine::GameObject> fx = pool.GetResources<engine::GameObject>("Prefabs/Animation/HeartPoof");
    fx->transform().SetPosition({1, 2, 0}); // active, for as long as it is out
    pool.DisposeGameObject(fx.Get());       // back under the pool, inactive
    // end example
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(pool.GetResources<engine::GameObject>("Prefabs/Animation/HeartPoof"), fx);

    // example: framework/assets/SpriteLoader.h
    SpriteLoader::Init();
    auto heart = SpriteLoader::Instance()->LoadSprite("Particles", "heart"); // Atlas/Particles
    // end example
    EXPECT_TRUE(heart);
    EXPECT_EQ(a.log.Problems(), "");
}

TEST(HeaderExamples, SpinLockKeepsCountsOfManyThreads) {
    constexpr int THREADS = 4, COUNTS = 20000;
    std::vector<std::thread> threads;
    threads.reserve(THREADS);
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < COUNTS; ++i) Count();
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared, THREADS * COUNTS);
}
