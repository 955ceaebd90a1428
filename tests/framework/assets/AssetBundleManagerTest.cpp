/*
 * Runs the bundle manager against the bundles the build packs: a shader and a common bundle loaded
 * by InitAsync, and a pair of scene bundles swapped by index. Files are read by a background
 * worker and handed over in the main loop, so a test asks for a load, steps frames until its
 * callback has run, and only then looks at the bundles. Assets found are cached, which the tests
 * show by comparing pointers. Each test sets up its BuiltAssets before touching the manager, and
 * the log serves to prove that ordinary misses stay quiet.
 */
#include "framework/assets/AssetBundleManager.h"

#include "BuiltAssets.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
using facefall::test::BuiltAssets;
using KWGameUtil::AssetBundleManager;
namespace fs = std::filesystem;

namespace {

const char* const SMOKE = "Prefabs/Animation/GasExplosionFire";
const char* const BACKGROUND = "Images/Game/background";   // in qvgame1 only
const char* const BOMB_BUTTON = "Images/Buttons/boom_btn"; // in qvgame2 only

/// The streaming-assets folder of the build.
fs::path Streaming() { return fs::path(BuiltAssets::ROOT) / "StreamingAssets"; }

// Reads the whole file, or gives an empty vector if it cannot be opened. The bytes are unsigned so
// that the length arithmetic on them further down is not upset by sign extension.
std::vector<unsigned char> Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The stream is a temporary, so the file is flushed and closed by the
// end of the statement, before a bundle load can open it.
void Spit(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST(AssetBundleManager, BundleFilesAreTheStreamingFolderWithTheFilePartAppended) {
    BuiltAssets a;
    const std::string dir = Streaming().string();
    EXPECT_EQ(AssetBundleManager::BundleFile(AssetBundleManager::SHADER_BUNDLE_FILE), dir + "/shader.assetbundle");
    // Index 3 shows that paths are merely put together; the loop below looks on disk for the files
    // of 1 and 2 only.
    EXPECT_EQ(AssetBundleManager::SceneAssetBundleFile(3), dir + "/qvgame3.assetbundle");
    EXPECT_EQ(AssetBundleManager::GameSceneBundleFile(3), dir + "/qvgamescene3.assetbundle");
    for (const char* file : {"shader", "common", "qvgame1", "qvgamescene1", "qvgame2", "qvgamescene2"})
        EXPECT_TRUE(fs::is_regular_file(Streaming() / (std::string(file) + ".assetbundle"))) << file;
}

TEST(AssetBundleManager, InitLoadsTheShaderAndCommonBundlesInTheBackground) {
    BuiltAssets a;
    auto& m = AssetBundleManager::Instance();
    int loaded = 0;
    m.InitAsync([&] { ++loaded; });
    // Lets the worker finish without running a frame, so the zero below cannot simply mean that
    // the files are still being read.
    a.h.engine().GetModule<BackgroundWorker>().WaitIdle();
    EXPECT_EQ(loaded, 0); // read, but handed back through the main loop
    ASSERT_TRUE(a.FramesUntil([&] { return loaded == 1; })) << a.log.Problems();
    ASSERT_TRUE(m.ShaderBundle());
    ASSERT_TRUE(m.CommonBundle());
    EXPECT_EQ(m.CommonBundle()->Name(), "common.assetbundle");

    auto smoke = m.GetCommonAsset<ObjectTemplate>(SMOKE);
    ASSERT_TRUE(smoke) << a.log.Problems();
    EXPECT_EQ(smoke->Name(), "GasExplosionFire");
    EXPECT_EQ(m.GetCommonAsset<ObjectTemplate>(SMOKE), smoke);
    EXPECT_EQ(m.GetCommonAsset<ObjectTemplate>("GasExplosionFire"), smoke) << "by its own name too";
    // One name, two types: two entries of their own.
    auto text = m.GetCommonAsset<TextAsset>(SMOKE);
    ASSERT_TRUE(text);
    EXPECT_NE(text->text.find("\"GasExplosionFire\""), std::string::npos);
    // Asked again after the text was loaded: the second type under this name must not have pushed
    // out the first.
    EXPECT_EQ(m.GetCommonAsset<ObjectTemplate>(SMOKE), smoke);
    EXPECT_FALSE(m.GetCommonAsset<Sprite>(SMOKE));
    EXPECT_FALSE(m.GetCommonAsset<Sprite>("Images/Game/background")) << "not in the common bundle";
    EXPECT_EQ(a.log.Problems(), "") << "a bundle without the asset says nothing";

    // Asynchronously: a later frame, then cached for the synchronous form.
    std::shared_ptr<Sprite> heart;
    bool answered = false;
    m.GetCommonAssetAsync<Sprite>("Images/Particles/heart", [&](const std::shared_ptr<Sprite>& s) {
        heart = s;
        answered = true;
    });
    // No frame has run since the request, so an uncached asset must not be answered from inside
    // the call.
    EXPECT_FALSE(answered);
    ASSERT_TRUE(a.FramesUntil([&] { return answered; }));
    ASSERT_TRUE(heart);
    EXPECT_EQ(m.GetCommonAsset<Sprite>("Images/Particles/heart"), heart);
    // Turns true only if the callback runs during the call and brings the same sprite, as no frame
    // is stepped before the check.
    bool cachedAtOnce = false;
    m.GetCommonAssetAsync<Sprite>("Images/Particles/heart",
                                  [&](const std::shared_ptr<Sprite>& s) { cachedAtOnce = s == heart; });
    EXPECT_TRUE(cachedAtOnce);
    answered = false;
    // A missing asset still gets its callback, with null. The flag is set only for null, so a
    // sprite arriving here would let the wait fail.
    m.GetCommonAssetAsync<Sprite>("Images/Particles/nothing", [&](const std::shared_ptr<Sprite>& s) { answered = !s; });
    ASSERT_TRUE(a.FramesUntil([&] { return answered; }));
}

TEST(AssetBundleManager, FindsShadersInItsBundlesThenAmongTheBuiltInOnes) {
    BuiltAssets a;
    auto& m = AssetBundleManager::Instance();
    bool loaded = false;
    m.InitAsync([&] { loaded = true; });
    ASSERT_TRUE(a.FramesUntil([&] { return loaded; }));
    auto glow = m.FindShader("QVGame/Glow");
    ASSERT_TRUE(glow) << a.log.Problems();
    EXPECT_EQ(glow->base(), "Particles/Additive");
    EXPECT_EQ(m.FindShader("QVGame/Glow"), glow);
    // Not in the shader bundle, so the search falls through to the built-in shaders and must
    // return the very same one. An unknown name gives null without a log entry.
    EXPECT_EQ(m.FindShader("UI/Default"), Shader::Find("UI/Default"));
    EXPECT_FALSE(m.FindShader("Fancy/Toon"));
    EXPECT_EQ(a.log.Problems(), "");
    // The built-in materials ride in the shader bundle.
    auto material = m.ShaderBundle()->LoadAsset<Material>("Materials/ParticlesAdditive");
    ASSERT_TRUE(material);
    // A material from a bundle has to share the built-in shader, not bring a copy of its own.
    EXPECT_EQ(material->shader, Shader::Find("Particles/Additive"));
}

TEST(AssetBundleManager, SceneBundlesAreSwappedByIndex) {
    BuiltAssets a;
    auto& m = AssetBundleManager::Instance();
    std::vector<std::string> calls;
    // The manager starts out at index -1, so this counts as already loaded: the callback runs
    // inside the call and no bundle appears.
    m.LoadSceneAssetBundleAsync(-1, [&] { calls.push_back("-1"); });
    EXPECT_EQ(calls, std::vector<std::string>{"-1"}) << "the index asked for at creation: at once";
    EXPECT_FALSE(m.SceneAssetBundle());

    m.LoadSceneAssetBundleAsync(1, [&] { calls.push_back("1"); });
    ASSERT_TRUE(a.FramesUntil([&] { return calls.size() == 2; })) << a.log.Problems();
    ASSERT_TRUE(m.SceneAssetBundle() && m.GameSceneBundle());
    EXPECT_EQ(m.SceneAssetBundle()->Name(), "qvgame1.assetbundle");
    EXPECT_EQ(m.GameSceneBundle()->Name(), "qvgamescene1.assetbundle");
    auto background = m.GetSceneAsset<Sprite>(BACKGROUND);
    ASSERT_TRUE(background);
    EXPECT_EQ(m.GetSceneAsset<Sprite>(BACKGROUND), background);
    // The button is in the second pair only. This miss must not stick: the same name is found
    // below once index 2 is loaded.
    EXPECT_FALSE(m.GetSceneAsset<Sprite>(BOMB_BUTTON));

    m.LoadSceneAssetBundleAsync(1, [&] { calls.push_back("1 again"); });
    EXPECT_EQ(calls.back(), "1 again");

    // Holding the bundle here keeps the object alive after the manager lets go of it, so that its
    // state can still be asked.
    std::shared_ptr<AssetBundle> first = m.SceneAssetBundle();
    m.LoadSceneAssetBundleAsync(2, [&] { calls.push_back("2"); });
    // No frame has run since the request: unloading the old pair and clearing the field happen
    // within the call. Until the new pair arrives, callers find no scene bundle.
    EXPECT_TRUE(first->IsUnloaded()) << "the old pair goes first";
    EXPECT_FALSE(m.SceneAssetBundle());
    ASSERT_TRUE(a.FramesUntil([&] { return calls.back() == "2"; }));
    EXPECT_EQ(m.SceneAssetBundle()->Name(), "qvgame2.assetbundle");
    // This sprite was cached under index 1 and qvgame2 lacks it, so null proves that the swap
    // cleared the cache.
    EXPECT_FALSE(m.GetSceneAsset<Sprite>(BACKGROUND)) << "the scene cache was emptied";
    EXPECT_TRUE(m.GetSceneAsset<Sprite>(BOMB_BUTTON));
    EXPECT_EQ(a.log.Problems(), "");
}

TEST(AssetBundleManager, AReplacedSceneLoadStopsAndTheSameIndexAnswersAtOnce) {
    BuiltAssets a;
    auto& m = AssetBundleManager::Instance();
    std::vector<std::string> calls;
    m.LoadSceneAssetBundleAsync(1, [&] { calls.push_back("1"); });
    a.Frame(); // index 1 is on its way
    m.LoadSceneAssetBundleAsync(2, [&] { calls.push_back("2"); });
    // The index changes as soon as a load is requested, so a second request for 2 is answered at
    // once although nothing has arrived. A callback is therefore no proof that the bundles are
    // there.
    m.LoadSceneAssetBundleAsync(2, [&] { calls.push_back("2 while loading"); });
    EXPECT_EQ(calls, std::vector<std::string>{"2 while loading"});
    EXPECT_FALSE(m.GameSceneBundle()) << "answered before the bundles are there";
    EXPECT_EQ(m.SceneIndex(), 2);
    ASSERT_TRUE(a.FramesUntil([&] { return calls.size() == 2; }));
    // One more frame gives a late callback from the replaced load of index 1 the chance to show
    // up; it must never come.
    a.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"2 while loading", "2"}));
    EXPECT_EQ(m.SceneAssetBundle()->Name(), "qvgame2.assetbundle");
    EXPECT_EQ(m.GameSceneBundle()->Name(), "qvgamescene2.assetbundle");
}

TEST(AssetBundleManager, UnloadKeepsWhatWasLoadedFromTheScenePair) {
    BuiltAssets a;
    auto& m = AssetBundleManager::Instance();
    bool loaded = false;
    m.LoadSceneAssetBundleAsync(1, [&] { loaded = true; });
    ASSERT_TRUE(a.FramesUntil([&] { return loaded; }));
    auto background = m.GetSceneAsset<Sprite>(BACKGROUND);
    ASSERT_TRUE(background);
    m.Unload();
    // Unlike a swap, Unload leaves the field set, so the bundle can still be reached but reports
    // itself unloaded.
    EXPECT_TRUE(m.SceneAssetBundle()->IsUnloaded());
    EXPECT_EQ(m.GetSceneAsset<Sprite>(BACKGROUND), background) << "still cached";
    EXPECT_FALSE(m.GetSceneAsset<Sprite>("Images/Game/container")) << "nothing new from an unloaded bundle";
    EXPECT_EQ(a.log.Problems(), "");
    loaded = false;
    m.LoadSceneAssetBundleAsync(2, [&] { loaded = true; });
    ASSERT_TRUE(a.FramesUntil([&] { return loaded; }));
    EXPECT_FALSE(m.GetSceneAsset<Sprite>(BACKGROUND)) << "the next scene empties the cache";
}

TEST(AssetBundleManager, MissingOrBrokenBundleFilesLeaveTheirFieldsEmpty) {
    BuiltAssets a;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("facefall_streaming_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // No shader bundle; the common bundle cut short; scene 1's pictures with an entry that
    // points past the end of the file; scene 1's scene bundle intact.
    auto common = Slurp(Streaming() / "common.assetbundle");
    common.resize(common.size() / 2);
    Spit(dir / "common.assetbundle", common);
    auto scene = Slurp(Streaming() / "qvgame1.assetbundle");
    // First entry: u16 name length at 24, the name, u16 tag length, the tag, u64 offset.
    const size_t nameLen = scene[24] | size_t(scene[25]) << 8;
    // Lengths are stored low byte first. The name starts at 26, the tag length follows it, and the
    // offset comes after the tag: with a name of 10 and a tag of 4 bytes, the tag length is at 36
    // and the offset at 28 + 10 + 4 = 42.
    const size_t tagLen = scene[26 + nameLen] | size_t(scene[27 + nameLen]) << 8;
    const size_t offsetAt = 28 + nameLen + tagLen;
    // Eight equal bytes give the same number in either byte order, one far past the end of the
    // file and still positive if read as signed.
    for (int i = 0; i < 8; ++i) scene[offsetAt + size_t(i)] = 0x7f;
    Spit(dir / "qvgame1.assetbundle", scene);
    fs::copy_file(Streaming() / "qvgamescene1.assetbundle", dir / "qvgamescene1.assetbundle");
    // Has to come before the loads below, which take their paths from this folder.
    AssetBundle::SetStreamingAssetsPath(dir.string());

    auto& m = AssetBundleManager::Instance();
    bool init = false, sceneLoaded = false;
    m.InitAsync([&] { init = true; });
    m.LoadSceneAssetBundleAsync(1, [&] { sceneLoaded = true; });
    // Both callbacks run although files are missing or broken, so they signal the end of a load,
    // not its success; callers must check the bundles themselves.
    ASSERT_TRUE(a.FramesUntil([&] { return init && sceneLoaded; }));
    EXPECT_FALSE(m.ShaderBundle());
    EXPECT_FALSE(m.CommonBundle());
    EXPECT_FALSE(m.SceneAssetBundle());
    // The halves of a scene pair load independently: the broken picture bundle does not hold back
    // the intact scene bundle.
    EXPECT_TRUE(m.GameSceneBundle());
    ASSERT_EQ(a.log.Count(LogLevel::Error), 3) << a.log.Problems();
    const char* const expected[] = {"shader.assetbundle\": no such file", "common.assetbundle\": payload is",
                                    "qvgame1.assetbundle\": entry"};
    for (const char* e : expected)
        EXPECT_NE(a.log.Problems().find(e), std::string::npos) << e << " in\n" << a.log.Problems();
    EXPECT_NE(a.log.Problems().find("lies outside the payload"), std::string::npos);

    // Drops the three expected errors, so the empty log at the end speaks for the lookups that
    // follow.
    a.log.entries.clear();
    EXPECT_FALSE(m.GetCommonAsset<ObjectTemplate>(SMOKE));
    EXPECT_FALSE(m.GetSceneAsset<Sprite>(BACKGROUND));
    bool answered = false;
    m.GetCommonAssetAsync<ObjectTemplate>(SMOKE, [&](const std::shared_ptr<ObjectTemplate>& t) { answered = !t; });
    // With no common bundle to ask, the callback comes during the call itself, carrying null.
    EXPECT_TRUE(answered);
    EXPECT_EQ(m.FindShader("QVGame/Glow"), nullptr);
    // Built-in shaders stay available even when the shader bundle could not be loaded.
    EXPECT_EQ(m.FindShader("UI/Default"), Shader::Find("UI/Default"));
    EXPECT_EQ(a.log.Problems(), "");
    fs::remove_all(dir);
}
