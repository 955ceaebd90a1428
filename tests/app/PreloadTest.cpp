// The start-up preload: the pictures the first screen's templates name are real pictures of
// the asset folder, and they are in the store once the preload is done, so the first frame
// decodes none of them.
#include "app/Preload.h"

#include "engine/assets/Resources.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Resources;

TEST(StartupPreload, PutsEveryPictureTheFirstScreenNamesInTheStore) {
    Resources::SetRoot(FACEFALL_BINARY_DIR "/assets");
    Resources::ClearCache();
    std::vector<std::string> pictures = FirstScreenPictures();
    for (const char* shown : {"Images/UI/score_board", "Images/Buttons/boom_btn", "Images/Effects/aim"})
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), shown), pictures.end()) << shown;
    { const StartupPreload preload(1.0f); }
    const size_t cached = Resources::CachedCount();
    for (const std::string& path : pictures) EXPECT_NE(Resources::Load<engine::Sprite>(path), nullptr) << path;
    EXPECT_EQ(Resources::CachedCount(), cached) << "a picture of the first screen was not preloaded";
    Resources::ClearCache();
}
