/*
 * Checks how one scene replaces another. LoadSceneNow switches at once, while LoadScene called
 * from an update waits for the start of the next frame, so the frame in progress finishes with its
 * own objects. A switch destroys the old roots except those marked with DontDestroyOnLoad and
 * builds new ones from the JSON file; a scene that cannot be loaded leaves the current one alone.
 */
#include "AssetFolder.h"

#include "engine/assets/SceneAsset.h"
#include "engine/core/Transform.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::Harness;

namespace {

/// Asks for a scene change from inside its update, as game code does.
class SceneSwitcher : public Component {
public:
    std::string mScene;
    void Update() override {
        if (!mScene.empty()) SceneLoader::LoadScene(mScene);
        // Cleared so that the request is made once and not again on each later update.
        mScene.clear();
    }
};
FACEFALL_COMPONENT(SceneSwitcher) { type.Field("mScene", &SceneSwitcher::mScene); }

const char* kMain = R"({"name": "Main", "roots": [
    {"name": "Camera", "transform": {"position": [0, 0, -10]}},
    {"name": "Canvas", "children": [{"name": "GameView"}]}]})";

} // namespace

TEST(SceneAsset, SceneChangeKeepsPersistentRootsAndBuildsTheNewOnes) {
    Harness h;
    AssetFolder f;
    f.Write("Scenes/Main.json", kMain);
    GameObject* keeper = GameObject::Create("AssetUtils");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> old(GameObject::Create("OldRoot"));
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Scenes/Main")) << f.Problems();
    // The Ref turns empty when its object is destroyed, which shows that the old root is gone.
    EXPECT_FALSE(old);
    std::vector<std::string> roots;
    for (Transform* r : h.scene().roots()) roots.push_back(r->gameObject().Name());
    // The kept root stays ahead of the new ones, which follow in file order.
    EXPECT_EQ(roots, (std::vector<std::string>{"AssetUtils", "Camera", "Canvas"}));
    EXPECT_TRUE(h.scene().Find("GameView"));
    EXPECT_EQ(SceneLoader::ActiveSceneName(), "Main");
}

TEST(SceneAsset, ChangeAskedDuringAnUpdateHappensAtTheNextFrameStart) {
    Harness h;
    AssetFolder f;
    f.Write("Scenes/Main.json", kMain);
    f.Write("Scenes/Start.json", R"({"roots": [{"name": "Boot", "components": [
        {"type": "SceneSwitcher", "fields": {"mScene": "Scenes/Main"}}]}]})");
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Scenes/Start"));
    // This file has no "name", so its path serves as the scene name; Main has one and is known by
    // it.
    EXPECT_EQ(SceneLoader::ActiveSceneName(), "Scenes/Start");
    h.Step(); // Boot starts and asks for the change in its update
    EXPECT_TRUE(h.scene().Find("Boot"));
    h.Step();
    EXPECT_FALSE(h.scene().Find("Boot"));
    EXPECT_TRUE(h.scene().Find("Camera"));
}

TEST(SceneAsset, UnloadableSceneLeavesTheCurrentOneInPlace) {
    Harness h;
    AssetFolder f;
    f.Write("Scenes/Broken.json", R"({"roots": [{"name": "A"}, {"nme": "B"}]})");
    f.Write("Scenes/NoRoots.json", R"({"name": "x"})");
    GameObject::Create("Current");
    for (const char* path : {"Scenes/Broken", "Scenes/NoRoots", "Scenes/Missing", "../Scenes/Main"}) {
        EXPECT_FALSE(SceneLoader::LoadSceneNow(path)) << path;
        EXPECT_TRUE(h.scene().Find("Current")) << path;
    }
    // Roots are counted from 0, so "root 1" is the second entry, the one with the misspelt key.
    EXPECT_NE(f.Problems().find("root \"root 1\": root object: unknown key \"nme\""), std::string::npos)
        << f.Problems();
}
