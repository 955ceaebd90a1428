/*
 * Exercises asset bundles from packed bytes to loaded assets: lookup by full and short name,
 * refusal of damaged images, unloading, and asynchronous loading. Nearly everything starts from
 * one small image built in memory, which is loaded directly, damaged byte by byte, or written to a
 * file first. A small asset type with its own loader records its sidecar and decoding thread, so
 * the tests can tell where the work was done. Asynchronous requests need both the worker and a
 * frame: the worker reads and decodes, and the main thread marks the request done in a later step.
 */
#include "AssetFolder.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

using namespace engine;
using facefall::test::AssetFolder;
using facefall::test::Harness;

namespace {

/// A test asset that needs its sidecar, as sprites do; it notes the thread that decoded it.
struct Paired {
    std::string body, meta;
    std::thread::id decodedOn;
};
// The constant exists for its initialiser, which registers the loader during static
// initialisation, before the tests run.
const bool kPairedLoader = [] {
    Resources::RegisterLoader<Paired>({".pair"}, [](const AssetSource& s) -> std::shared_ptr<Paired> {
        // Reads through the source's own reader and not from disk, so the sidecar can come out of
        // the bundle: "Sprites/star.pair" asks for "Sprites/star.pair.meta.json", packed below
        // under the name "Sprites/star.pair.meta" with the tag ".json".
        auto meta = s.read(s.file + ".meta.json");
        if (!meta) {
            Log::Error("pair: no sidecar for " + s.file);
            return nullptr;
        }
        return std::make_shared<Paired>(Paired{std::string(s.bytes.begin(), s.bytes.end()),
                                               std::string(meta->begin(), meta->end()), std::this_thread::get_id()});
    });
    return true;
}();

class LoaderHost : public Component {};

std::vector<unsigned char> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The entries are chosen for the lookups: two end in "hello" to make that short name ambiguous,
// "star" has its sidecar, and "lonely" has none, so its decoding fails. The malformed cases rely
// on "CSVTable/Units" coming first, as their byte offsets are worked out from it.
std::vector<unsigned char> SampleImage() {
    return AssetBundle::Write({
        {{"CSVTable/Units", ".csv", 0, 0}, Bytes("a,b\n")},
        {{"Text/hello", ".txt", 0, 0}, Bytes("hello")},
        {{"Sprites/star", ".pair", 0, 0}, Bytes("star")},
        {{"Sprites/star.pair.meta", ".json", 0, 0}, Bytes("{\"size\":1}")},
        {{"Other/hello", ".csv", 0, 0}, Bytes("other hello")},
        {{"Sprites/lonely", ".pair", 0, 0}, Bytes("no sidecar")},
    });
}

void WriteFile(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// Runs frames until `done`, letting the worker finish what it was given before each one.
bool RunUntilDone(Harness& h, const bool& done, int maxFrames = 20) {
    // `done` is a reference to the request's own flag, so it changes while frames run; the request
    // must outlive the call. The frame limit turns a request that never finishes into a failed
    // check instead of a hang.
    auto& worker = h.engine().GetModule<BackgroundWorker>();
    for (int i = 0; i < maxFrames && !done; ++i) {
        worker.WaitIdle();
        h.Step();
    }
    return done;
}

// Writes the lowest byte first, as the bundle format stores it: 1 << 30 becomes 0, 0, 0, 0x40 and
// four zeros. The buffer must already reach at + 8.
void PutU64(std::vector<unsigned char>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

TEST(AssetBundle, LoadsNamedAssetsThroughTheStoreLoaders) {
    AssetFolder f;
    auto b = AssetBundle::LoadFromMemory(SampleImage(), "sample");
    ASSERT_TRUE(b) << f.Problems();
    // Six entries but five names: the sidecar is not listed as an asset.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"CSVTable/Units", "Text/hello", "Sprites/star",
                                                               "Other/hello", "Sprites/lonely"}));
    auto units = b->LoadAsset<TextAsset>("CSVTable/Units");
    ASSERT_TRUE(units);
    EXPECT_EQ(units->text, "a,b\n");
    EXPECT_EQ(b->LoadAsset<TextAsset>("Units"), units); // by its own name, and cached
    // "hello" names two entries: the short name is ambiguous, the full one is not.
    EXPECT_FALSE(b->LoadAsset<TextAsset>("hello"));
    EXPECT_EQ(b->LoadAsset<TextAsset>("Other/hello")->text, "other hello");
    auto star = b->LoadAsset<Paired>("star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->meta, "{\"size\":1}");
    EXPECT_EQ(star->decodedOn, std::this_thread::get_id());
    // Drops what the lookups above logged, so the warning count below covers the Contains calls
    // alone.
    f.log.clear();
    EXPECT_TRUE(b->Contains<Paired>("star"));
    EXPECT_FALSE(b->Contains<Paired>("Units"));
    EXPECT_EQ(f.Count(LogLevel::Warning), 0);    // asking is quiet
    EXPECT_FALSE(b->LoadAsset<Paired>("Units")); // wrong type
    // The two "hello" entries and "Units"; the pairs and the sidecar are left out.
    EXPECT_EQ(b->LoadAllAssets<TextAsset>().size(), 3u);
}

TEST(AssetBundle, MalformedBundlesAreRefusedWhole) {
    const std::vector<unsigned char> good = SampleImage();
    // Header: magic 0..7, version 8..11, count 12..15, payload size 16..23; first entry at 24:
    // u16 name length, "CSVTable/Units" (14), u16 tag length, ".csv" (4), u64 offset at 46, u64 size at 54.
    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* expected;
    };
    // Each case breaks one field. Setting byte 14 turns the count of 6 into 0xff0006, or 16711686.
    // Cutting to 40 bytes keeps the first name, which ends at byte 39, but not its tag length. The
    // climbing name overwrites 13 of the 14 name bytes, so the stored length still holds and only
    // the name itself is wrong.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "bad magic"},
        {"bad magic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
        {"truncated header", [](auto& b) { b.resize(14); }, "truncated header"},
        {"future version", [](auto& b) { b[8] = 9; }, "version 9"},
        {"huge count", [](auto& b) { b[14] = 0xff; }, "over the limit"},
        {"truncated table", [](auto& b) { b.resize(40); }, "truncated entry table"},
        {"offset outside", [](auto& b) { PutU64(b, 46, 1u << 30); }, "outside the payload"},
        {"size wraps",
         [](auto& b) {
             PutU64(b, 46, 1);
             // 1 + (2^64 - 1) wraps to 0, so a check that merely adds offset and size would find
             // the entry inside the payload.
             PutU64(b, 54, ~0ull);
         },
         "outside the payload"},
        {"payload cut", [](auto& b) { b.pop_back(); }, "the header says"},
        {"zero name", [](auto& b) { b[24] = 0; }, "bad name length"},
        {"climbing name", [](auto& b) { std::memcpy(&b[26], "../../x/Units", 13); }, "bad name"},
    };
    AssetFolder f;
    for (const Case& c : cases) {
        // A fresh copy for each case, so that damage does not add up.
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        f.log.clear();
        EXPECT_FALSE(AssetBundle::LoadFromMemory(bytes, "bad")) << c.name;
        // Exactly one error for each refusal; stopping here also keeps back() below from running
        // on an empty log.
        ASSERT_EQ(f.Count(LogLevel::Error), 1) << c.name;
        EXPECT_NE(f.log.back().message.find(c.expected), std::string::npos) << c.name << ": " << f.log.back().message;
    }
    auto dup = AssetBundle::Write({{{"a", ".txt", 0, 0}, Bytes("1")}, {{"a", ".txt", 0, 0}, Bytes("2")}});
    EXPECT_FALSE(AssetBundle::LoadFromMemory(dup, "dup"));
    EXPECT_FALSE(AssetBundle::LoadFromFile((f.Dir() / "missing.assetbundle").string()));
}

TEST(AssetBundle, UnloadWithOrWithoutItsLoadedAssets) {
    AssetFolder f;
    // Weak pointers, so that the test itself does not keep the assets alive and expired() tells
    // whether anyone else does.
    std::weak_ptr<TextAsset> dropped, kept;
    {
        auto b = AssetBundle::LoadFromMemory(SampleImage(), "a");
        dropped = b->LoadAsset<TextAsset>("Units");
        b->Unload(true);
        EXPECT_TRUE(b->IsUnloaded());
        EXPECT_FALSE(b->LoadAsset<TextAsset>("Units"));
    }
    EXPECT_TRUE(dropped.expired());
    {
        auto b = AssetBundle::LoadFromMemory(SampleImage(), "b");
        kept = b->LoadAsset<TextAsset>("Units");
        b->Unload(false);
    }
    // The bundle object is gone by now, so the asset is held outside it until the store drops what
    // nobody uses.
    EXPECT_FALSE(kept.expired()); // still loaded, as after unloading a bundle but not its assets
    Resources::UnloadUnused();
    EXPECT_TRUE(kept.expired());
}

TEST(AssetBundle, ReadsAndDecodesOnTheWorkerAndCompletesInALaterFrame) {
    Harness h;
    AssetFolder f;
    auto& worker = h.engine().GetModule<BackgroundWorker>();
    const auto file = f.Dir() / "common.assetbundle";
    WriteFile(file, SampleImage());
    auto* host = GameObject::Create("Loader")->AddComponent<LoaderHost>();
    auto req = AssetBundle::LoadFromFileAsync(*host, file.string());
    // With the worker idle the read is over, so the check below cannot pass merely because the
    // disk was slow.
    worker.WaitIdle();
    EXPECT_FALSE(req->isDone); // read, but taken by the main thread only in a frame
    h.Step();
    ASSERT_TRUE(req->isDone);
    ASSERT_TRUE(req->bundle) << f.Problems();
    EXPECT_EQ(req->bundle->Name(), "common.assetbundle");

    auto all = req->bundle->LoadAllAssetsAsync<TextAsset>(*host);
    auto one = req->bundle->LoadAssetAsync<Paired>(*host, "Sprites/star");
    auto broken = req->bundle->LoadAssetAsync<Paired>(*host, "lonely");
    EXPECT_FALSE(all->isDone);
    ASSERT_TRUE(RunUntilDone(h, all->isDone));
    ASSERT_TRUE(RunUntilDone(h, broken->isDone));
    // Not waited for by itself: it was requested before the broken one, which has finished by now.
    ASSERT_TRUE(one->isDone);
    EXPECT_EQ(all->assets.size(), 3u);
    ASSERT_TRUE(one->asset());
    EXPECT_EQ(one->asset()->body, "star");
    EXPECT_NE(one->asset()->decodedOn, std::this_thread::get_id());
    EXPECT_EQ(req->bundle->LoadAsset<Paired>("star"), one->asset()); // the bundle keeps what it decoded
    // The decoder's complaint and the bundle's own reach the log from the main thread, in order.
    EXPECT_FALSE(broken->asset());
    // ASSERT, because the two lines below index the log; the counts also show that the two good
    // requests logged no error.
    ASSERT_EQ(f.Count(LogLevel::Error), 2) << f.Problems();
    EXPECT_EQ(f.log[0].message, "pair: no sidecar for Sprites/lonely.pair");
    EXPECT_NE(f.log[1].message.find("\"Sprites/lonely.pair\" did not load"), std::string::npos);

    // A bundle unloaded while a decode runs gives nothing, though the worker finished it.
    auto late = req->bundle->LoadAssetAsync<TextAsset>(*host, "Text/hello");
    h.Step();
    // Comes before the request is seen to be done. The request must still complete, with no asset,
    // or whoever waits for it would wait forever.
    req->bundle->Unload(true);
    ASSERT_TRUE(RunUntilDone(h, late->isDone));
    EXPECT_FALSE(late->asset());

    f.log.clear();
    auto missing = AssetBundle::LoadFromFileAsync(*host, (f.Dir() / "nope.assetbundle").string());
    ASSERT_TRUE(RunUntilDone(h, missing->isDone));
    EXPECT_FALSE(missing->bundle);
    ASSERT_EQ(f.Count(LogLevel::Error), 1);
    EXPECT_NE(f.log[0].message.find("nope.assetbundle\": no such file"), std::string::npos) << f.log[0].message;
}

TEST(AssetBundle, StreamingAssetsSitInsideTheAssetRoot) {
    AssetFolder f;
    EXPECT_EQ(AssetBundle::StreamingAssetsPath(), (f.Dir() / "StreamingAssets").string());
    // The trailing slash is dropped, so callers can append "/name" without doubling it.
    AssetBundle::SetStreamingAssetsPath("somewhere/else/");
    EXPECT_EQ(AssetBundle::StreamingAssetsPath(), "somewhere/else");
    // The path is static and would otherwise carry over into later tests of the same process.
    AssetBundle::SetStreamingAssetsPath("");
}
