// A font of the asset folder is read from its file as it is used; a file that is no font
// says so once, when text first asks for it, and draws nothing.

#include "engine/render/Font.h"
#include "engine/assets/AssetFolder.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using facefall::test::AssetFolder;

TEST(Font, AFontOfTheAssetFolderOpensFromItsFile) {
    const std::filesystem::path built = FACEFALL_BINARY_DIR "/assets/Fonts/NotoSansCJK-Bold.otf";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "no built font";
    AssetFolder f;
    std::filesystem::create_directories(f.Dir() / "Fonts");
    std::filesystem::copy_file(built, f.Dir() / "Fonts/Face.otf");
    auto font = Resources::Load<Font>("Fonts/Face");
    ASSERT_TRUE(font);
    TTF_Font* small = font->AtSize(20);
    TTF_Font* large = font->AtSize(64);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(font->AtSize(20), small);
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(large, "最佳 123", &w, &h), 0);
    EXPECT_GT(w, 0);
    EXPECT_EQ(f.Count(LogLevel::Error), 0) << f.Problems();
}

TEST(Font, AFileThatIsNoFontSaysSoOnce) {
    AssetFolder f;
    f.Write("Fonts/Broken.ttf", "this is not a font, only some text");
    auto font = Resources::Load<Font>("Fonts/Broken");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->AtSize(20), nullptr);
    EXPECT_EQ(font->AtSize(30), nullptr);
    EXPECT_EQ(f.Count(LogLevel::Error), 1) << f.Problems();
}
