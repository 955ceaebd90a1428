/*
 * Checks how assets are found, decoded, cached and dropped by path. A load vets the path, tries
 * the extensions registered for the requested type in order, hands the file to that type's loader
 * and keeps a successful result in a cache. The AssetFolder in each test serves as the asset root
 * and collects log lines, so both results and messages can be examined. Loaders and cache are
 * static state of Resources, so the tests register loaders for types of their own and clear or
 * unload where a changed file must be read again.
 */
#include "AssetFolder.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;
using facefall::test::AssetFolder;

TEST(Resources, LoadsTextByPathWithoutExtensionAndCaches) {
    AssetFolder f;
    f.Write("CSVTable/Units.csv", "a,b\n1,2\n");
    auto t = Resources::Load<TextAsset>("CSVTable/Units");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "a,b\n1,2\n");
    EXPECT_EQ(t->path, "CSVTable/Units");
    // Compares the shared pointers, so equal text is not enough: the second load must return the
    // same object.
    EXPECT_EQ(Resources::Load<TextAsset>("CSVTable/Units"), t);
    // Changing the file does not change the cached asset until it is unloaded.
    f.Write("CSVTable/Units.csv", "changed");
    EXPECT_EQ(Resources::Load<TextAsset>("CSVTable/Units")->text, "a,b\n1,2\n");
    Resources::Unload("CSVTable/Units");
    auto reloaded = Resources::Load<TextAsset>("CSVTable/Units");
    EXPECT_EQ(reloaded->text, "changed");
    // Unloading by the asset itself works the same way.
    f.Write("CSVTable/Units.csv", "third");
    // The asset is still held by reloaded here, so dropping it from the cache does not free it;
    // the next load just has to read the file again.
    Resources::UnloadAsset(reloaded);
    EXPECT_EQ(Resources::Load<TextAsset>("CSVTable/Units")->text, "third");
}

TEST(Resources, MissingAssetYieldsNoneAndIsRetried) {
    AssetFolder f;
    // The miss must not be remembered, or the load after the file is written below would still
    // yield none.
    EXPECT_FALSE(Resources::Load<TextAsset>("Nope/none"));
    // The caller reports a miss where it must; the store only notes it at debug level.
    EXPECT_EQ(f.Count(LogLevel::Warning) + f.Count(LogLevel::Error), 0) << f.Problems();
    ASSERT_EQ(f.Count(LogLevel::Debug), 1);
    EXPECT_NE(f.log.back().message.find("Nope/none"), std::string::npos);
    f.Write("Nope/none.txt", "here now");
    auto t = Resources::Load<TextAsset>("Nope/none");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "here now");
}

TEST(Resources, RefusesPathsThatLeaveTheRoot) {
    AssetFolder f;
    f.Write("inside.txt", "x");
    struct Case {
        const char* path;
        bool safe;
    };
    // A ".." counts only as a whole path component: "..a/b" is accepted, while "a/.." is refused
    // even though it leads no higher than the root. The backslash form "a\..\b" is refused as
    // well.
    const Case cases[] = {
        {"inside", true},     {"a/b/c", true},      {"a/./b", true},        {"..", false},
        {"../inside", false}, {"a/../../x", false}, {"/etc/passwd", false}, {"C:/x", false},
        {"a\\..\\b", false},  {"~/x", false},       {"a/..", false},        {"..a/b", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::IsSafePath(c.path), c.safe) << c.path;
    f.log.clear();
    EXPECT_FALSE(Resources::Load<TextAsset>("../inside"));
    EXPECT_FALSE(Resources::Load<TextAsset>("/inside"));
    // Each refused path is logged as an error, unlike a plain miss, which is noted at debug level.
    EXPECT_EQ(f.Count(LogLevel::Error), 2);
}

TEST(Resources, RefusesALinkThatLeadsOutOfTheRoot) {
    AssetFolder outside;
    outside.Write("secret.txt", "do not read");
    AssetFolder f;
    std::filesystem::create_symlink(outside.Dir() / "secret.txt", f.Dir() / "link.txt");
    // The path "link" has nothing wrong in its spelling, so the refusal must come from where the
    // link leads.
    EXPECT_FALSE(Resources::Load<TextAsset>("link"));
    EXPECT_EQ(f.Count(LogLevel::Error), 1) << f.Problems();
}

TEST(Resources, LoaderOrderPicksTheFirstExtensionFound) {
    AssetFolder f;
    struct Blob {
        std::string ext;
    };
    // The loader keeps the extension it was given, which reveals the file that was chosen, and
    // returns null for an empty file to stand for bytes it cannot decode.
    Resources::RegisterLoader<Blob>({".b1", ".b2"}, [](const AssetSource& s) {
        return s.bytes.empty() ? nullptr : std::make_shared<Blob>(Blob{s.extension});
    });
    f.Write("x.b2", "2");
    EXPECT_EQ(Resources::Load<Blob>("x")->ext, ".b2");
    f.Write("x.b1", "1");
    // Without this the cached ".b2" asset would be returned and the new file would not be looked
    // for.
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load<Blob>("x")->ext, ".b1");
    // A loader that refuses the bytes yields none and nothing is cached.
    f.Write("empty.b1", "");
    EXPECT_FALSE(Resources::Load<Blob>("empty"));
}

TEST(Resources, LoadAllWalksAFolderInPathOrderSkippingSidecars) {
    AssetFolder f;
    f.Write("T/b.txt", "b");
    f.Write("T/a.csv", "a");
    f.Write("T/sub/c.txt", "c");
    f.Write("T/a.svg.meta.json", "{}");
    f.Write("T/image.png", "not text");
    std::string joined;
    // Path order gives a.csv, b.txt, sub/c.txt, hence "abc". The sidecar and the image would show
    // up as extra text if they were taken in.
    for (auto& t : Resources::LoadAll<TextAsset>("T")) joined += t->text;
    EXPECT_EQ(joined, "abc");
}

TEST(Resources, UnloadUnusedKeepsWhatIsHeld) {
    AssetFolder f;
    f.Write("a.txt", "a");
    f.Write("b.txt", "b");
    auto held = Resources::Load<TextAsset>("a");
    // The result is dropped, so the cache holds the only reference to b and UnloadUnused may
    // remove it.
    Resources::Load<TextAsset>("b");
    EXPECT_EQ(Resources::CachedCount(), 2u);
    Resources::UnloadUnused();
    EXPECT_EQ(Resources::CachedCount(), 1u);
    EXPECT_EQ(Resources::Load<TextAsset>("a"), held);
}

TEST(Resources, CompoundExtensionsNameTheAssetWithoutThem) {
    AssetFolder f;
    struct Mat {
        std::string ext;
    };
    Resources::RegisterLoader<Mat>({".mat.json"},
                                   [](const AssetSource& s) { return std::make_shared<Mat>(Mat{s.extension}); });
    f.Write("Materials/Glow.mat.json", "{}");
    f.Write("Materials/Plain.json", "{}");
    auto m = Resources::Load<Mat>("Materials/Glow");
    ASSERT_TRUE(m) << f.Problems();
    EXPECT_EQ(m->ext, ".mat.json");
    // One file has two names: Glow.mat.json is "Materials/Glow" for Mat, which claims ".mat.json",
    // and "Materials/Glow.mat" for text, which takes ".json".
    EXPECT_EQ(Resources::ListPaths("Materials", typeid(Mat)), (std::vector<std::string>{"Materials/Glow"}));
    EXPECT_EQ(Resources::ListPaths("Materials", typeid(TextAsset)),
              (std::vector<std::string>{"Materials/Glow.mat", "Materials/Plain"}));

    // The entry is stored split at the last dot, as name "Materials/Glow.mat" and extension
    // ".json". The bundle has to match the compound extension across that split to list
    // "Materials/Glow" and to give the loader ".mat.json".
    auto bundle = AssetBundle::LoadFromMemory(AssetBundle::Write({{{"Materials/Glow.mat", ".json", 0, 0}, {'{', '}'}}}),
                                              "materials");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Materials/Glow"}));
    auto fromBundle = bundle->LoadAsset<Mat>("Glow");
    ASSERT_TRUE(fromBundle);
    EXPECT_EQ(fromBundle->ext, ".mat.json");
}

TEST(Resources, AnOnDiskLoaderGetsTheCheckedFileAndNoBytes) {
    AssetFolder outside;
    outside.Write("secret.big", "do not read");
    AssetFolder f;
    struct Streamed {
        std::string file;
        size_t bytes;
    };
    Resources::RegisterLoader<Streamed>(
        {".big"},
        [](const AssetSource& s) {
            return std::make_shared<Streamed>(Streamed{s.diskFile, s.bytes.size()});
        },
        AssetBytes::OnDisk);
    f.Write("fonts/a.big", "glyphs");
    auto a = Resources::Load<Streamed>("fonts/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bytes, 0u);
    // Asks whether both paths lead to the same file, so the spelling of the path handed to the
    // loader does not matter.
    EXPECT_TRUE(std::filesystem::equivalent(a->file, f.Dir() / "fonts/a.big"));
    // The same safety rules as for files that are read.
    std::filesystem::create_symlink(outside.Dir() / "secret.big", f.Dir() / "link.big");
    EXPECT_FALSE(Resources::Load<Streamed>("link"));
    EXPECT_EQ(f.Count(LogLevel::Error), 1) << f.Problems();
    // Bytes from elsewhere (a bundle) still reach it as bytes.
    AssetSource fromBundle;
    fromBundle.file = "b.big";
    fromBundle.extension = ".big";
    fromBundle.bytes = {'x', 'y'};
    // Decode returns a pointer without its type, so the cast is right only because the typeid
    // passed in is that of the same type. No diskFile is set on the source, which is why b->file
    // comes out empty.
    auto b = std::static_pointer_cast<Streamed>(Resources::Decode(typeid(Streamed), fromBundle));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bytes, 2u);
    EXPECT_TRUE(b->file.empty());
}

TEST(Resources, APreloadOnAnotherThreadFillsTheCacheAndLeavesFailuresToLoad) {
    AssetFolder f;
    struct Parsed {
        std::string text;
    };
    Resources::RegisterLoader<Parsed>({".parsed"}, [](const AssetSource& s) -> std::shared_ptr<Parsed> {
        // Judges by the first byte: "ok" passes, while "broken" fails and logs an error.
        if (s.bytes.empty() || s.bytes[0] != 'o') {
            Log::Error("parsed: " + s.file + " is malformed");
            return nullptr;
        }
        return std::make_shared<Parsed>(Parsed{std::string(s.bytes.begin(), s.bytes.end())});
    });
    f.Write("a.parsed", "ok");
    f.Write("bad.parsed", "broken");
    bool preloaded[3] = {};
    // The worker only stores results; join makes them visible to this thread, and the checks run
    // after it.
    std::thread worker([&] {
        preloaded[0] = Resources::Preload<Parsed>("a");
        preloaded[1] = Resources::Preload<Parsed>("bad");
        preloaded[2] = Resources::Preload<Parsed>("missing");
    });
    worker.join();
    EXPECT_TRUE(preloaded[0]);
    EXPECT_FALSE(preloaded[1]);
    EXPECT_FALSE(preloaded[2]);
    EXPECT_EQ(f.Count(LogLevel::Error), 0) << "the worker's lines are not said there: " << f.Problems();
    // The preloaded asset is the cached one; the failure is decoded again, and said, by Load.
    auto a = Resources::Load<Parsed>("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "ok");
    EXPECT_TRUE(Resources::Preload<Parsed>("a"));
    // Preloading a path already in the cache reports success and leaves the same object in place.
    EXPECT_EQ(Resources::Load<Parsed>("a"), a);
    EXPECT_FALSE(Resources::Load<Parsed>("bad"));
    EXPECT_EQ(f.Count(LogLevel::Error), 1) << f.Problems();
}
