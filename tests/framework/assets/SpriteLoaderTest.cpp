/*
 * Checks that the sprite loader keeps its own cache of atlases, apart from the Resources store,
 * and that it also answers the atlas requests made through SpriteAtlasManager. The tests start a
 * harness, call Init and then work through Instance, since the loader is a component on an object
 * of the running scene. Clearing the store or deleting the files between two loads shows which
 * cache the second one came from. Destroying the loader's object ends its service until Init is
 * called again.
 */
#include "framework/assets/SpriteLoader.h"

#include "BuiltAssets.h"

#include "engine/assets/AssetFolder.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlasManager.h"
#include "support/Harness.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::BuiltAssets;
using facefall::test::Harness;
using KWGameUtil::SpriteLoader;

namespace {

// The two 16x16 sprites lie side by side and fill the 32x16 image, so emoji_2 starts at x = 16. A
// failed ASSERT in here leaves only this helper: the test is marked as failed but goes on.
void WriteAtlas(const AssetFolder& f, const std::string& name) {
    f.Write("Atlas/" + name + ".json", R"({"sprites": [{"name": "emoji_1", "rect": [0, 0, 16, 16]},
                                                       {"name": "emoji_2", "rect": [16, 0, 16, 16]}]})");
    ImagePtr img = MakeSolidImage(32, 16, {1, 1, 0, 1});
    // IMG_SavePNG returns 0 on success and creates no folder, so Atlas has to exist by now.
    ASSERT_EQ(IMG_SavePNG(img.get(), (f.Dir() / ("Atlas/" + name + ".png")).c_str()), 0);
}

} // namespace

TEST(SpriteLoader, LoadsEachAtlasOnceAndRetriesOnesThatWereMissing) {
    Harness h;
    AssetFolder f;
    SpriteLoader::Init();
    SpriteLoader* loader = SpriteLoader::Instance();
    ASSERT_TRUE(loader);
    // Nothing is written yet. A miss must leave no entry behind, or the load after WriteAtlas
    // would still come back empty.
    EXPECT_FALSE(loader->LoadSprite("Faces", "emoji_1"));
    EXPECT_EQ(loader->CachedAtlasCount(), 0u);
    EXPECT_TRUE(f.log.empty()) << "a missing atlas is not logged";

    WriteAtlas(f, "Faces");
    auto one = loader->LoadSprite("Faces", "emoji_1");
    ASSERT_TRUE(one) << f.Problems();
    // The files go and the store forgets: the second sprite still comes, from the cached atlas.
    std::filesystem::remove_all(f.Dir() / "Atlas");
    Resources::ClearCache();
    auto two = loader->LoadSprite("Faces", "emoji_2");
    ASSERT_TRUE(two);
    // The same image pointer means the second sprite was cut from the picture already loaded.
    EXPECT_EQ(two->image(), one->image());
    EXPECT_FALSE(loader->LoadSprite("Faces", "emoji_9"));
    EXPECT_FALSE(loader->LoadAtlas("../Faces")) << "names stay inside the atlas folder";

    loader->UnloadAtlas("Faces");
    // With the files deleted and the entry dropped there is nothing left to load from; a result
    // here would mean that the unload had kept the atlas.
    EXPECT_FALSE(loader->LoadAtlas("Faces"));
    EXPECT_EQ(f.Count(LogLevel::Warning), 0) << f.Problems();
}

TEST(SpriteLoader, TheBuiltAtlasLoadsOnceForAllItsSprites) {
    BuiltAssets a;
    SpriteLoader::Init();
    SpriteLoader* loader = SpriteLoader::Instance();
    auto heart = loader->LoadSprite("Particles", "heart");
    ASSERT_TRUE(heart) << a.log.Problems();
    EXPECT_FLOAT_EQ(heart->rect().width, 64);
    Resources::ClearCache(); // the store forgets; the loader does not
    auto sparkle = loader->LoadSprite("Particles", "sparkle");
    ASSERT_TRUE(sparkle);
    EXPECT_EQ(sparkle->image(), heart->image()) << "one atlas, loaded once";
    EXPECT_EQ(loader->CachedAtlasCount(), 1u);
    std::shared_ptr<SpriteAtlas> answered;
    // The callback has run by the time RequestAtlas returns, so the answer can be compared at
    // once.
    SpriteAtlasManager::RequestAtlas("Particles", [&](const std::shared_ptr<SpriteAtlas>& atlas) { answered = atlas; });
    EXPECT_EQ(answered, loader->LoadAtlas("Particles")) << "the engine's request is answered from the cache";
    EXPECT_EQ(a.log.Problems(), "");
}

TEST(SpriteLoader, UnloadingWhatWasNeverLoadedLeavesTheStoreAlone) {
    Harness h;
    AssetFolder f;
    WriteAtlas(f, "Faces");
    WriteAtlas(f, "Hearts");
    SpriteLoader::Init();
    SpriteLoader* loader = SpriteLoader::Instance();
    Resources::Load<TextAsset>("Atlas/Hearts"); // cached by the store, held by nobody
    const size_t cached = Resources::CachedCount();
    // A sweep of unused assets would drop the Hearts text loaded above and lower the count.
    loader->UnloadAtlas("Faces");
    EXPECT_EQ(Resources::CachedCount(), cached) << "no unloading of unused assets";
    // A weak pointer does not keep the atlas alive, so it expires only if the loader gives up its
    // reference too.
    std::weak_ptr<SpriteAtlas> faces = loader->LoadAtlas("Faces");
    ASSERT_TRUE(loader->LoadAtlas("Hearts"));
    loader->UnloadAllAtlas();
    EXPECT_EQ(loader->CachedAtlasCount(), 0u);
    EXPECT_TRUE(faces.expired());
}

TEST(SpriteLoader, ANewerLoaderReplacesTheOlderAndInitMakesOnlyOne) {
    Harness h;
    AssetFolder f;
    SpriteLoader::Init();
    SpriteLoader::Init();
    ASSERT_TRUE(SpriteLoader::Instance());
    EXPECT_EQ(h.scene().FindObjectsOfType<SpriteLoader>().size(), 1u);
    // Taken while this loader is still the instance. The Ref turns false once the object is
    // destroyed, so it can be asked after the step.
    Ref<GameObject> older(&SpriteLoader::Instance()->gameObject());
    // Adding the component by hand is enough to take over: Instance changes within this call,
    // while the older object is only queued and goes in the next step.
    auto* newer = GameObject::Create("Another")->AddComponent<SpriteLoader>();
    EXPECT_EQ(SpriteLoader::Instance(), newer);
    EXPECT_TRUE(older->IsDestroyQueued());
    h.Step();
    EXPECT_FALSE(older);
    Destroy(&newer->gameObject());
    h.Step();
    EXPECT_FALSE(SpriteLoader::Instance());
    SpriteLoader::Init();
    EXPECT_TRUE(SpriteLoader::Instance()) << "a destroyed loader counts as none";
}

TEST(SpriteLoader, AnswersTheEnginesLateBoundAtlasRequests) {
    Harness h;
    AssetFolder f;
    WriteAtlas(f, "Faces");
    SpriteLoader::Init();
    std::shared_ptr<SpriteAtlas> answered;
    EXPECT_TRUE(
        SpriteAtlasManager::RequestAtlas("Faces", [&](const std::shared_ptr<SpriteAtlas>& a) { answered = a; }));
    ASSERT_TRUE(answered) << f.Problems();
    EXPECT_EQ(answered, SpriteLoader::Instance()->LoadAtlas("Faces"));
    EXPECT_TRUE(SpriteAtlasManager::RequestSprite("Faces", "emoji_2"));
    bool none = false;
    // A request for an atlas that does not exist is still answered, with null. The flag starts
    // false, so it also shows that the callback ran.
    SpriteAtlasManager::RequestAtlas("Nope", [&](const std::shared_ptr<SpriteAtlas>& a) { none = !a; });
    EXPECT_TRUE(none);
    Destroy(&SpriteLoader::Instance()->gameObject());
    h.Step();
    // Reset, so that the true expected below can only come from a new callback.
    none = false;
    answered.reset();
    SpriteLoader::Instance(); // none now
    SpriteAtlasManager::RequestAtlas("Other", [&](const std::shared_ptr<SpriteAtlas>& a) { none = !a; });
    EXPECT_TRUE(none) << "a gone loader no longer answers";
}
