/*
 * Checks how asset paths are put together and what the loading helpers do with them. The path
 * cases compare GetFullPath with worked results; the kind cases load from an empty AssetFolder and
 * read the path asked for out of its log line for the miss. Later tests write real files into the
 * folder, load and place them, and then cover the bundle calls and the shared instance. Tests that
 * create objects keep a Harness alive for as long as those objects are used.
 */
#include "framework/assets/AssetUtils.h"

#include "engine/assets/AssetFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::Harness;
using KWGameUtil::AssetUtils;
using KWGameUtil::OptString;

namespace {

const OptString NONE = std::nullopt;

std::string Show(const OptString& s) { return s ? "\"" + *s + "\"" : "none"; }

// The path the store was asked for, read from its "nothing at" line.
std::string MissedPath(const AssetFolder& folder) {
    // The first matching line wins. If a message is just the key followed by Sounds/merge and a
    // quote, the path starts at 12 and the closing quote stands at 24, so 12 characters are taken.
    for (const LogEntry& e : folder.log) {
        const std::string key = "nothing at \"";
        if (auto at = e.message.find(key); at != std::string::npos) {
            const size_t from = at + key.size();
            return e.message.substr(from, e.message.find('"', from) - from);
        }
    }
    // No expected path looks like this, so a load that never reached the store fails the
    // comparison.
    return "(nothing asked)";
}

// The name goes in unescaped, so it must hold no quotes or backslashes.
std::string Template(const std::string& name) { return R"({"name": ")" + name + R"("})"; }

} // namespace

TEST(AssetUtils, GetFullPathJoinsRootPathAndName) {
    struct Case {
        OptString name, path, root, expected;
    };
    // Arguments come name first, but the join runs root, path, name. For "/c", "/b", "/a" each
    // part loses its slash, which gives a/b/c. For "x", "//p", "r" the path becomes "/p", which is
    // absolute and throws away the root: /p/x.
    const Case cases[] = {
        {NONE, NONE, NONE, NONE},
        {"/merge", NONE, NONE, "merge"},
        {"merge", "Sounds", NONE, "Sounds/merge"},
        {"GameView/GameView", NONE, "Prefabs/View/", "Prefabs/View/GameView/GameView"},
        {"/c", "/b", "/a", "a/b/c"},
        {"b", "a", "Sprites/", "Sprites/a/b"},
        // Only one leading "/" goes; a second one makes the part absolute in the join.
        {"//x", "p", NONE, "/x"},
        {"x", "//p", "r", "/p/x"},
        // Empty parts drop out of the join.
        {"", "", "", ""},
        {"x", "", "r", "r/x"},
        {"", "p", "r", "r/p"},
        {NONE, "p/", "r", "r/p/"},
        {"x", NONE, "r/", "r/x"},
        {"x", "p/", NONE, "p/x"},
        {NONE, NONE, "/r", "r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetUtils::GetFullPath(c.name, c.path, c.root), c.expected)
            << "name " << Show(c.name) << ", path " << Show(c.path) << ", root " << Show(c.root);
    }
}

TEST(AssetUtils, KindLoadsPutTheirFolderBeforePathAndName) {
    struct Case {
        const char* what;
        // Wrapped in a function so that loaders of different return types fit one table and run
        // only when the case's folder exists.
        std::function<bool()> load; // true when something came back
        const char* asked;
    };
    const Case cases[] = {
        {"GetPrefabView", [] { return bool(AssetUtils::GetPrefabView("b")); }, "Prefabs/View/b"},
        {"GetPrefabView without folder", [] { return bool(AssetUtils::GetPrefabView("b", false)); }, "b"},
        {"GetView", [] { return bool(AssetUtils::GetView("b", "a")); }, "Prefabs/View/a/b"},
        {"GetView without folder", [] { return bool(AssetUtils::GetView("b", NONE, false)); }, "b"},
        {"GetGame", [] { return bool(AssetUtils::GetGame("b", "a")); }, "Prefabs/Game/a/b"},
        {"GetAnimation", [] { return bool(AssetUtils::GetAnimation("b")); }, "Prefabs/Animation/b"},
        {"GetSprite", [] { return bool(AssetUtils::GetSprite("b", "a")); }, "Sprites/a/b"},
        {"GetMaterial", [] { return bool(AssetUtils::GetMaterial("b")); }, "Materials/b"},
        {"GetSound", [] { return bool(AssetUtils::GetSound("merge")); }, "Sounds/merge"},
        {"Get with a folder", [] { return bool(AssetUtils::Get<AudioClip>("merge", "Sounds")); }, "Sounds/merge"},
        {"GetParticle", [] { return bool(AssetUtils::GetParticle("Spark")); }, "Prefabs/ParticleSystem/Spark"},
    };
    for (const Case& c : cases) {
        // A fresh, empty folder for each case makes the load miss and leaves only that case's line
        // in the log.
        AssetFolder folder;
        EXPECT_FALSE(c.load()) << c.what;
        EXPECT_EQ(MissedPath(folder), c.asked) << c.what;
    }
}

TEST(AssetUtils, LoadsFoundAssetsAndOnlyAMissingParticleIsReported) {
    AssetFolder folder;
    folder.Write("Prefabs/View/GameView/GameView.json", Template("GameView"));
    folder.Write("Prefabs/ParticleSystem/Spark.json", Template("Spark"));
    folder.Write("Materials/Glow.mat", R"({"shader": "Sprites/Default", "color": "#FF000080"})");

    auto view = AssetUtils::GetPrefabView("GameView/GameView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Name(), "GameView");
    ASSERT_TRUE(AssetUtils::GetParticle("Spark"));
    auto glow = AssetUtils::GetMaterial("Glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->shader->Name(), "Sprites/Default");
    // Hex alpha 80 is 128, and 128 / 255 is about 0.502; the tolerance allows for float rounding.
    EXPECT_NEAR(glow->color.a, 128 / 255.f, 1e-4f);
    EXPECT_EQ(folder.Count(LogLevel::Error), 0) << folder.Problems();

    EXPECT_FALSE(AssetUtils::GetGame("Missing"));
    EXPECT_FALSE(AssetUtils::GetSprite("Missing"));
    EXPECT_EQ(folder.Count(LogLevel::Warning) + folder.Count(LogLevel::Error), 0)
        << "a missing asset other than a particle is the caller's business: " << folder.Problems();
    EXPECT_FALSE(AssetUtils::GetParticle("Smoke"));
    EXPECT_EQ(folder.Count(LogLevel::Warning), 0) << folder.Problems();
    ASSERT_EQ(folder.Count(LogLevel::Error), 1) << "one line for the missing particle";
    // The line starts with the name as the caller gave it, without the folder put before it.
    EXPECT_EQ(folder.log.back().message, "Smoke : 此粒子效果不存在");
}

TEST(AssetUtils, AddViewByPrefabPlacesTheCopyAmongItsSiblings) {
    AssetFolder folder;
    folder.Write("Prefabs/View/Item.json", R"({"name": "Item", "transform": {"position": [5, 6], "scale": [2, 2]}})");
    Harness h;
    auto item = AssetUtils::GetPrefabView("Item");
    ASSERT_TRUE(item);

    struct Case {
        int sibIdx, expectedIndex;
    };
    // Three siblings hold 0 to 2, so an appended copy gets 3. Indexes 1 and 2 are taken as given,
    // while -1, 0 and the too large 7 all leave the copy last; 0 does not mean first.
    for (Case c : {Case{-1, 3}, Case{0, 3}, Case{1, 1}, Case{2, 2}, Case{7, 3}}) {
        GameObject* root = GameObject::Create("Root");
        // With the parent at (100, 100), a copy that kept its world place would have the local
        // position (-95, -94) and fail the check below.
        root->transform().SetPosition({100, 100, 0});
        for (int i = 0; i < 3; ++i) GameObject::Create("Old", &root->transform());
        Ref<GameObject> copy = AssetUtils::AddViewByPrefab(item, root, c.sibIdx);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->transform().GetSiblingIndex(), c.expectedIndex) << "sibIdx " << c.sibIdx;
        EXPECT_EQ(copy->transform().parent(), &root->transform());
        EXPECT_EQ(copy->transform().localPosition(), Vec3(5, 6, 0)) << "the template's local placement is kept";
        EXPECT_EQ(copy->transform().localScale(), Vec3(2, 2, 1));
    }

    GameObject* root = GameObject::Create("Root");
    EXPECT_FALSE(AssetUtils::AddViewByPrefab(nullptr, root));
    EXPECT_EQ(root->transform().childCount(), 0);
    EXPECT_FALSE(AssetUtils::AddViewByPrefab(item, nullptr)) << "no parent: nothing spawned";
    EXPECT_EQ(folder.Count(LogLevel::Error), 1);
}

TEST(AssetUtils, BundleOperationsLoadNothing) {
    Harness h;
    EXPECT_FALSE(AssetUtils::LoadAssetBundle("emojis"));
    EXPECT_FALSE(AssetUtils::LoadAssetBundle(std::vector<std::string>{"emojis", "views"}));

    int calls = 0;
    // Starts as true, so the first false checked below has to come from the callback.
    bool result = true;
    AssetUtils::LoadAssetBundleAsync("emojis", [&](bool ok) { ++calls, result = ok; });
    EXPECT_EQ(calls, 1) << "called back before returning";
    EXPECT_FALSE(result);
    AssetUtils::LoadAssetBundleAsync(std::vector<std::string>{"a", "b"}, [&](bool ok) { ++calls, result = ok; });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(result);
    // Leaving out the callback is allowed; the call must simply return.
    AssetUtils::LoadAssetBundleAsync("emojis", nullptr);

    // Without an instance, and with one that has no such bundle: nothing happens.
    AssetUtils::UnloadAssetBundle("emojis");
    AssetUtils::UnloadAssetBundle(NONE);
    AssetUtils* instance = AssetUtils::Instance();
    ASSERT_TRUE(instance);
    AssetUtils::UnloadAssetBundle("emojis");
    EXPECT_EQ(AssetUtils::Instance(), instance);
    EXPECT_EQ(instance->gameObject().Name(), "AssetUtils");
    EXPECT_TRUE(instance->gameObject().IsPersistent());
}

TEST(AssetUtils, InstanceAdoptsAnObjectOfItsName) {
    Harness h;
    // Made before the first Instance call, which has to find this object by name and put its
    // component there instead of creating a second object.
    GameObject* existing = GameObject::Create("AssetUtils");
    AssetUtils* instance = AssetUtils::Instance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(&instance->gameObject(), existing);
    EXPECT_TRUE(existing->IsPersistent());
}
