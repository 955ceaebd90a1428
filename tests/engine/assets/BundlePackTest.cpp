// The packing tool writes bundles that the engine reads back entry for entry.

#include "AssetFolder.h"

#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace engine;
using facefall::test::AssetFolder;
namespace fs = std::filesystem;

namespace {

const fs::path kTool = FACEFALL_BINARY_DIR "/tools/bundlepack/bundlepack";

// Runs the tool through the shell and hands back its exit code, with the output thrown away so
// that tests judge only the code and the files left on disk. The inner quotes keep a tool path
// with spaces in one piece; callers must quote their own path arguments.
int RunTool(const std::string& args) {
    const std::string cmd = "\"" + kTool.string() + "\" " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be extracted from
    // it. A tool killed by a signal gives -1, which matches none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(BundlePack, PacksAFolderThatLoadsBackAndIsReproducible) {
    if (!fs::exists(kTool)) GTEST_SKIP() << "bundlepack not built";
    AssetFolder f;
    f.Write("src/CSVTable/Units.CSV", "a,b\n");
    f.Write("src/Text/hello.txt", "hello");
    f.Write("src/Text/sub/deep.txt", "deep");
    const fs::path src = f.Dir() / "src";
    const fs::path out1 = f.Dir() / "one.assetbundle", out2 = f.Dir() / "two.assetbundle";
    ASSERT_EQ(RunTool("pack \"" + out1.string() + "\" \"" + src.string() + "\""), 0);
    ASSERT_EQ(RunTool("pack \"" + out2.string() + "\" \"" + src.string() + "\""), 0);
    // The same folder packed twice must give identical bytes, so nothing that differs between runs
    // may enter the bundle. Slurp gives an empty string for a file it cannot open, so the exit
    // code checks above come first.
    EXPECT_EQ(Slurp(out1), Slurp(out2));

    auto b = AssetBundle::LoadFromFile(out1.string());
    ASSERT_TRUE(b) << f.Problems();
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"CSVTable/Units", "Text/hello", "Text/sub/deep"}));
    ASSERT_TRUE(b->LoadAsset<TextAsset>("Units")); // the tag is lower-cased, so the text loader takes it
    EXPECT_EQ(b->LoadAsset<TextAsset>("Text/sub/deep")->text, "deep");

    // Only the named part of the folder.
    ASSERT_EQ(RunTool("pack \"" + out2.string() + "\" \"" + src.string() + "\" Text/sub"), 0);
    // Names stay relative to the source folder, not to the named part: Text/sub/deep, not deep.
    EXPECT_EQ(AssetBundle::LoadFromFile(out2.string())->GetAllAssetNames(),
              (std::vector<std::string>{"Text/sub/deep"}));
}

TEST(BundlePack, RefusesBadArgumentsAndLeavesNoFileBehind) {
    if (!fs::exists(kTool)) GTEST_SKIP() << "bundlepack not built";
    AssetFolder f;
    f.Write("src/a.txt", "a");
    const std::string out = (f.Dir() / "x.assetbundle").string();
    const std::string src = (f.Dir() / "src").string();
    // An incomplete command line exits with 2; a complete one that fails exits with 1.
    EXPECT_EQ(RunTool(""), 2);
    EXPECT_EQ(RunTool("pack \"" + out + "\""), 2);
    EXPECT_EQ(RunTool("pack \"" + out + "\" \"" + src + "\" ../outside"), 1);
    EXPECT_EQ(RunTool("pack \"" + out + "\" \"" + (f.Dir() / "missing").string() + "\""), 1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".tmp"));
    f.Write("not.assetbundle", "garbage");
    EXPECT_EQ(RunTool("list \"" + (f.Dir() / "not.assetbundle").string() + "\""), 1);
}
