/*
 * Loads sprite atlases, each a JSON description plus a PNG, through the resource loader and from a
 * bundle built in memory, and then exercises the request route by which listeners supply atlases
 * by name. The loading tests write their files into a temporary asset folder whose log collects
 * the loader's problems, so a refusal is judged by the logged text as well as by the null result.
 * The manager test needs no files: it passes one empty atlas through listeners and checks who was
 * asked, in what order, and which answer counted.
 */
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetFolder.h"
#include "engine/render/SpriteAtlasManager.h"
#include "support/Harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using facefall::test::AssetFolder;

namespace {

/// Writes a w × h PNG into the folder and returns its bytes.
std::string WritePng(const AssetFolder& f, const std::string& rel, int w, int h) {
    ImagePtr img = MakeSolidImage(w, h, {1, 0, 0, 1});
    // The parent directories have to exist before the save, since SDL_image opens the path as
    // given and creates none. The bytes are read back from the finished file, so a bundle entry
    // made from them holds the same PNG as the disk.
    const auto path = f.Dir() / rel;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_EQ(IMG_SavePNG(img.get(), path.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Both regions fit a 64 x 32 image: emoji_1 fills the left half, and emoji_2 spans x 32 to 64 but
// only the upper 16 rows. Only emoji_2 sets a pivot and a border, each value different enough to
// show a mixed-up order; the border's fourth number is its top.
const char* kFaces = R"({"pixelsPerUnit": 50, "sprites": [
    {"name": "emoji_1", "rect": [0, 0, 32, 32]},
    {"name": "emoji_2", "rect": [32, 0, 32, 16], "pivot": [0, 1], "border": [1, 2, 3, 4]}]})";

} // namespace

TEST(SpriteAtlas, LoadsNamedRegionsOfItsImage) {
    AssetFolder f;
    f.Write("Atlas/Faces.json", kFaces);
    WritePng(f, "Atlas/Faces.png", 64, 32);
    auto atlas = Resources::Load<SpriteAtlas>("Atlas/Faces");
    ASSERT_TRUE(atlas) << f.Problems();
    EXPECT_EQ(atlas->Name(), "Faces");
    EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"emoji_1", "emoji_2"}));
    auto s = atlas->GetSprite("emoji_2");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rect().x, 32);
    EXPECT_EQ(s->size(), Vec2(32, 16));
    EXPECT_EQ(s->pivot(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 50);
    EXPECT_FLOAT_EQ(s->border().top, 4);
    EXPECT_EQ(s->image(), atlas->GetSprite("emoji_1")->image()); // one shared image
    // An unknown name gives null rather than some other region.
    EXPECT_FALSE(atlas->GetSprite("emoji_3"));
}

TEST(SpriteAtlas, LoadsFromABundleWithItsImage) {
    AssetFolder f;
    // The PNG is written only to obtain its encoded bytes; the atlas below must find its image
    // among the bundle's entries. Both entries share the path Atlas/Faces and differ in extension,
    // which is what pairs them.
    const std::string png = WritePng(f, "scratch.png", 64, 32);
    const std::string json = kFaces;
    std::vector<std::pair<AssetBundle::Entry, std::vector<unsigned char>>> entries;
    entries.push_back({{"Atlas/Faces", ".json", 0, 0}, {json.begin(), json.end()}});
    entries.push_back({{"Atlas/Faces", ".png", 0, 0}, {png.begin(), png.end()}});
    auto image = AssetBundle::Write(entries);
    auto bundle = AssetBundle::LoadFromMemory(image, "atlas");
    ASSERT_TRUE(bundle);
    // The asset is asked for by its last path part, though its entries are stored under
    // Atlas/Faces.
    auto atlas = bundle->LoadAsset<SpriteAtlas>("Faces");
    ASSERT_TRUE(atlas) << f.Problems();
    EXPECT_EQ(atlas->spriteCount(), 2u);
}

// Each case breaks one rule of the format and must give null with exactly one error containing the
// expected text. In the first, x 40 plus width 32 reaches 72, past the 64 pixel wide image; in the
// second, a zero width is refused as outside too.
TEST(SpriteAtlas, MalformedAtlasesAreRefused) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"sprites": [{"name": "a", "rect": [40, 0, 32, 32]}]})", "outside the 64 x 32 image"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 0, 5]}]})", "outside"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 5]}]})", "\"rect\" must be"},
        {R"({"sprites": [{"rect": [0, 0, 5, 5]}]})", "needs a \"name\""},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 5, 5]}, {"name": "a", "rect": [0, 0, 5, 5]}]})", "twice"},
        {R"({"regions": []})", "\"sprites\" array"},
        {R"({"pixelsPerUnit": 0, "sprites": []})", "pixelsPerUnit"},
        {R"({"sprites": [)", "not valid JSON"},
    };
    AssetFolder f;
    WritePng(f, "Atlas/Faces.png", 64, 32);
    for (const Case& c : cases) {
        f.Write("Atlas/Faces.json", c.json);
        // All cases reuse one path, so the cache is emptied to have the new JSON read, and the log
        // is cleared so that the count of one error covers this case alone.
        Resources::ClearCache();
        f.log.clear();
        EXPECT_FALSE(Resources::Load<SpriteAtlas>("Atlas/Faces")) << c.json;
        ASSERT_EQ(f.Count(LogLevel::Error), 1) << c.json << "\n" << f.Problems();
        EXPECT_NE(f.log.back().message.find(c.expected), std::string::npos) << f.log.back().message;
    }
    // The JSON is valid here, so the absent image is the only cause; with no "image" key the PNG
    // is looked for under the atlas's own name.
    f.Write("Atlas/NoImage.json", kFaces);
    EXPECT_FALSE(Resources::Load<SpriteAtlas>("Atlas/NoImage"));
    EXPECT_NE(f.Problems().find("\"Atlas/NoImage.png\" is missing"), std::string::npos) << f.Problems();
    f.Write("Atlas/Escape.json", R"({"image": "../../outside.png", "sprites": []})");
    EXPECT_FALSE(Resources::Load<SpriteAtlas>("Atlas/Escape"));
}

TEST(SpriteAtlasManager, RequestsAreAnsweredByListenersAndBound) {
    facefall::test::Harness h; // listeners and bound atlases are the engine's
    auto atlas = std::make_shared<SpriteAtlas>();
    std::shared_ptr<SpriteAtlas> got = atlas; // overwritten by every answer
    auto ask = [&](const std::string& name) {
        // Resetting to a non-null atlas makes an answer of none visible: got turns null only if
        // the callback ran with null.
        got = atlas;
        bool any = SpriteAtlasManager::RequestAtlas(name, [&](const std::shared_ptr<SpriteAtlas>& a) { got = a; });
        return any;
    };
    EXPECT_FALSE(ask("Faces"));
    EXPECT_FALSE(got); // nobody listens: answered with none

    std::vector<std::string> asked;
    SpriteAtlasManager::AtlasCallback later;
    // Answering null does not end the request: the next listener is still asked, in the order of
    // registration.
    const int none = SpriteAtlasManager::AddAtlasRequestedListener([&](const std::string& n, auto answer) {
        asked.push_back("none:" + n);
        answer(nullptr);
    });
    const int deferred = SpriteAtlasManager::AddAtlasRequestedListener([&](const std::string& n, auto answer) {
        asked.push_back("deferred:" + n);
        // The answer callback is copied out and called after RequestAtlas has returned, so it must
        // stay usable beyond the request.
        later = answer;
    });
    got = atlas;
    // got already equals atlas before the answer, so this flag is what proves whether the callback
    // has run.
    bool gotCalled = false;
    SpriteAtlasManager::RequestAtlas("Faces", [&](const std::shared_ptr<SpriteAtlas>& a) {
        gotCalled = true;
        got = a;
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"none:Faces", "deferred:Faces"}));
    EXPECT_FALSE(gotCalled); // waiting for the deferred answer
    later(atlas);
    EXPECT_TRUE(gotCalled);
    EXPECT_EQ(got, atlas);
    later(nullptr); // a second answer is ignored
    EXPECT_EQ(got, atlas);

    // Bound now: served without asking again.
    asked.clear();
    EXPECT_TRUE(ask("Faces"));
    EXPECT_EQ(got, atlas);
    EXPECT_TRUE(asked.empty());

    // The deferred listener goes first, since it would leave the request for "Other" pending and
    // got unchanged. With only the null-answering one left, the request still returns true: the
    // result tells that somebody was asked, not that an atlas was found.
    SpriteAtlasManager::RemoveAtlasRequestedListener(deferred);
    EXPECT_TRUE(ask("Other"));
    EXPECT_FALSE(got); // every listener answered none
    SpriteAtlasManager::RemoveAtlasRequestedListener(none);
}
