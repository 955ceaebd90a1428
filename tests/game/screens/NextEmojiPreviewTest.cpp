// The next-piece preview: the top bar shows the face the next spawn builds, one piece ahead;
// switched off (kept in options.json beside the save file), it is gone and the game deals
// exactly the same pieces.
#include "ScreenDriver.h"
#include "support/LogCapture.h"
#include "support/Pixels.h"

#include "engine/assets/Resources.h"
#include "engine/render/Sprite.h"
#include "game/GameState.h"
#include "game/PlayerOptions.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace engine;
using namespace facefall::test;

namespace {
const char* const kPreview = "NextPreview/Content";

GameObject* PreviewContent(GameFixture& f) {
    Transform* t = f.game().ViewRoot()->Find(kPreview);
    return t ? &t->gameObject() : nullptr;
}

/// Plays `drops` drops across the jar and returns the level of every piece spawned, the first
/// included; checks before each drop that the preview announced the piece that then came.
std::vector<int> PlayAndCheck(GameFixture& f, int drops, bool previewShown) {
    // The list starts with the piece already waiting and gains one entry per drop, so it ends with
    // drops + 1 levels. The newest piece is at the back of AllEmojis.
    std::vector<int> levels{f.game().AllEmojis.back().emojiIndex};
    for (int i = 0; i < drops; ++i) {
        // The state is read before the drop, because afterwards "next" already speaks of the piece
        // after the one being checked.
        const auto state = GameState::Build();
        const int announced = state["next"];
        EXPECT_EQ(state["preview"].get<bool>(), previewShown);
        GameObject* content = PreviewContent(f);
        EXPECT_TRUE(content && content->activeInHierarchy() == previewShown);
        if (previewShown) {
            Image* face = ViewComponent<Image>(ViewName::GAME_VIEW, "NextPreview/Content/Bubble/Face");
            EXPECT_TRUE(face &&
                        face->sprite == Resources::Load<Sprite>("Images/Emojis/emoji_" + std::to_string(announced)));
        }
        // The drop points run through 150, 300 and so on up to 900, then start again, so the
        // seventh drop lands at 150 once more. Spreading the pieces keeps a single column from
        // growing towards a game over.
        f.DropAt(150 + float(i % 6) * 150);
        // The first wait gives the next piece time to spawn before its level is read. The second
        // lets the pile move on before the following drop.
        f.h().RunFor(0.6);
        levels.push_back(f.game().AllEmojis.back().emojiIndex);
        EXPECT_EQ(levels.back(), announced) << "drop " << i;
        f.h().RunFor(0.6);
    }
    return levels;
}
} // namespace

TEST(NextEmojiPreview, AnnouncesEachPieceAndSwitchedOffDealsTheSamePieces) {
    std::vector<int> shown, hidden;
    std::string shownHash, hiddenHash;
    ImagePtr withPreview, without;
    Rect preview;
    {
        // Both games use the same seed and the same drops, so the option is the one difference
        // between them. Each has its own block, so the first is torn down before the second is
        // built.
        GameFixture f({.seed = 7});
        shown = PlayAndCheck(f, 14, true);
        shownHash = GameState::Build()["hash"];
        // The preview's area is measured in the game that shows it, and later separates the
        // expected pixel differences from unexpected ones.
        preview = ScreenRectOf(*f.game().ViewRoot()->Find("NextPreview"));
        withPreview = f.Frame();
    }
    {
        GameFixture f({.seed = 7, .optionsJson = "{\"NEXT_PREVIEW\": false}"});
        hidden = PlayAndCheck(f, 14, false);
        hiddenHash = GameState::Build()["hash"];
        without = f.Frame();
    }
    EXPECT_EQ(shown, hidden) << "the option changes which pieces come";
    // The level lists could agree while the pieces lie differently, so the state hashes are
    // compared too.
    EXPECT_EQ(shownHash, hiddenHash) << "or where they lie";
    ASSERT_TRUE(withPreview && without);
    int inside = 0, outside = 0;
    for (int y = 0; y < without->h; ++y)
        for (int x = 0; x < without->w; ++x) {
            // Here y is in the screen rectangle's coordinates and the image row is flipped to
            // match. Both images get the same flip, so a pixel is compared with its own
            // counterpart.
            const Rgb a = PixelAt(withPreview.get(), x, without->h - 1 - y),
                      b = PixelAt(without.get(), x, without->h - 1 - y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            const bool in = x >= preview.x && x <= preview.xMax() && y >= preview.y && y <= preview.yMax();
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 2000) << "the preview is drawn in the top bar";
    EXPECT_EQ(outside, 0) << "and nothing else differs";
}

TEST(NextEmojiPreview, TheOptionIsKeptInItsOwnFileBesideTheSaveFile) {
    const std::string save = "{\"BOOM_BUTTON_COUNT\": 2, \"HEART_BUTTON_COUNT\": 1, \"USER_BEST_SCORE\": 40, "
                             "\"VELKOR_SETTING_MUISC\": true, \"VELKOR_SETTING_SOUND\": false}";
    GameFixture f({.saveJson = save});
    f.h().Step();
    PlayerOptions& options = f.h().engine().GetModule<PlayerOptions>();
    EXPECT_TRUE(options.NextPreview()) << "on by default";
    ASSERT_TRUE(options.SetNextPreview(false));
    f.h().Step();
    EXPECT_FALSE(PreviewContent(f)->activeInHierarchy());
    // The whole file is compared, with its indentation and final line break, so a change of format
    // or an added key shows up here as well.
    EXPECT_EQ(ReadFile(f.saveDir() / PlayerOptions::FILE_NAME), "{\n  \"NEXT_PREVIEW\": false\n}\n");
    EXPECT_EQ(ReadFile(f.savePath()), save) << "save.json keeps its five keys, untouched";

    // A broken options file is set aside with one error line; the preview shows.
    LogCapture log;
    // The text stops in the middle of "false" and is therefore invalid JSON. The log capture is
    // set up first, as it has to be listening when the fixture starts the game and the file is
    // read.
    GameFixture broken({.optionsJson = "{\"NEXT_PREVIEW\": fals"});
    broken.h().Step();
    EXPECT_TRUE(broken.h().engine().GetModule<PlayerOptions>().NextPreview());
    EXPECT_TRUE(PreviewContent(broken)->activeInHierarchy());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(std::filesystem::exists(broken.saveDir() / PlayerOptions::FILE_NAME)) << "moved aside";
}
