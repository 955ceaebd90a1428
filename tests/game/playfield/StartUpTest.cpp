// Starting the game: saved data, a first run, a broken save file, other screen heights.
#include "support/game/GameFixture.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "game/GameState.h"
#include "game/UserDataController.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/MergeNewEmojiView.h"
#include "game/screens/VideoGetBtnToolView.h"
#include "game/screens/ViewName.h"

#include "../tools/ToolDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using facefall::test::GameFixture;

namespace {
/// Root mean square of interleaved stereo samples from frame `from` for `count` frames.
double Rms(const std::vector<float>& stereo, size_t from, size_t count) {
    double sum = 0;
    // Left and right alternate, so frame n occupies samples 2n and 2n + 1. The second condition
    // stops at the end of a buffer that is too short.
    for (size_t i = 2 * from; i < 2 * (from + count) && i < stereo.size(); ++i) sum += double(stereo[i]) * stereo[i];
    // Divides by the full length even if the buffer ended early, so missing samples count as
    // silence. The count must not be 0.
    return std::sqrt(sum / double(2 * count));
}
} // namespace

TEST(StartUp, ShowsTheSavedValuesBeforeTheFirstMove) {
    // The keys have to be spelled as the game reads them, MUISC included. Under another spelling
    // the music switch would keep its default, which is on.
    GameFixture f({.saveJson = R"({"USER_BEST_SCORE": 321, "BOOM_BUTTON_COUNT": 4, "HEART_BUTTON_COUNT": 2,
                                  "VELKOR_SETTING_MUISC": false, "VELKOR_SETTING_SOUND": true})"});
    const auto state = GameState::Build();
    EXPECT_EQ(state["labels"]["ScoreText"], "0");
    EXPECT_NE(state["labels"]["BestScoreText"].get<std::string>().find("321"), std::string::npos);
    EXPECT_EQ(state["labels"]["BoomButton/CountText"], "4");
    EXPECT_EQ(state["labels"]["HeartButton/CountText"], "2");
    EXPECT_EQ(state["music"], false);
    EXPECT_EQ(state["screens"], nlohmann::json::array({"GameView/GameView"}));
    ASSERT_EQ(state["pieces"].size(), 1u);
    EXPECT_EQ(state["pieces"][0]["level"], 1);
    EXPECT_EQ(state["pieces"][0]["current"], true);
}

// The build draws every picture the first screen shows to a PNG, so its first frame
// rasterises no SVG (in a browser, nanosvg took a third of the first frame).
TEST(StartUp, TheFirstFrameRasterisesNoSvgPicture) {
    // Read before the game is built, so that pictures rasterised while it starts up count as well
    // as those of the first frame.
    const long long before = engine::Sprite::SvgRasterised();
    GameFixture f;
    ASSERT_TRUE(f.Frame());
    EXPECT_EQ(engine::Sprite::SvgRasterised(), before);
}

// Every game (every engine) starts from nothing the one before left: no screens or windows,
// no armed tool, no score, no recorded cues, the screens' arguments at their defaults.
TEST(StartUp, AGameAfterAnotherStartsClean) {
    {
        // The inner block ends this game before the next one is built. Until then it leaves behind
        // as much as it can: an armed and used tool, drops, points, changed screen arguments and
        // an open window.
        GameFixture f(facefall::test::WithStocks(1, 1));
        ASSERT_TRUE(facefall::test::TapGame(f, "HeartButton"));
        ASSERT_TRUE(f.game().onHeart);
        f.DropAt(300); // the heart, silently
        f.h().RunFor(0.6);
        f.DropAt(700);
        f.h().RunFor(0.2);
        f.game().AddScore(7);
        MergeNewEmojiView::emojiIndex = 12;
        VideoGetBtnToolView::btnType = BtnType::Heart;
        ASSERT_TRUE(facefall::test::TapGame(f, "SettingButton"));
        facefall::test::LetOpen(f);
        ASSERT_TRUE(facefall::test::OpenView(ViewName::SETTING_VIEW));
        // The drop's cue stays recorded, never taken.
    }
    GameFixture f;
    const auto state = GameState::Build();
    EXPECT_EQ(state["screens"], nlohmann::json::array({"GameView/GameView"}));
    EXPECT_EQ(f.OpenScreens(), std::vector<std::string>{"GameView"});
    EXPECT_EQ(state["labels"]["ScoreText"], "0");
    EXPECT_EQ(state["score"], 0);
    EXPECT_EQ(state["onBoom"], false);
    EXPECT_EQ(state["onHeart"], false);
    EXPECT_EQ(state["sounds"], nlohmann::json::array());
    ASSERT_EQ(state["pieces"].size(), 1u);
    // These two are static and outlive a game unless they are reset. The first game set them to 12
    // and Heart, so finding the defaults here shows the reset.
    EXPECT_EQ(int(MergeNewEmojiView::emojiIndex), 0);
    EXPECT_EQ(BtnType(VideoGetBtnToolView::btnType), BtnType::Boom);
}

TEST(StartUp, FirstRunAndBrokenSaveFileStartWithDefaultsAndKeepTheBrokenFileAside) {
    // Besides the first run, the cases are an object cut off before its closing brace and bytes
    // that are not JSON at all. Both must lead to the same defaults as a first run.
    for (const char* save : {"", "{\"USER_BEST_SCORE\": 5", "\x01\x02 not json at all"}) {
        GameFixture f({.saveJson = save});
        auto& data = UserDataController::Instance();
        EXPECT_EQ(data.GameRecordData->UserBestScore, 0);
        EXPECT_EQ(data.BackpackData->BoomBtnCount, 0);
        EXPECT_EQ(data.BackpackData->HeartBtnCount, 0);
        EXPECT_TRUE(data.SettingData->IsMusicOn());
        EXPECT_TRUE(data.SettingData->IsSoundOn());
        EXPECT_EQ(f.game().AllEmojis.size(), 1u) << "the game runs";
        int aside = 0;
        // Searching from position 0 and expecting 0 tests whether the name starts with this
        // prefix. Whatever follows the prefix is left open.
        for (auto& entry : std::filesystem::directory_iterator(f.saveDir()))
            if (entry.path().filename().string().rfind("save.json.corrupt-", 0) == 0) ++aside;
        EXPECT_EQ(aside, *save ? 1 : 0) << "a broken file is kept, not lost: \"" << save << "\"";
    }
}

// The spawn point lies height / 4.5 above the container's origin: about 426.7 for 1920, 520 for
// 2340 and 541.3 for 2436.
TEST(StartUp, SpawnPointSitsInTheContainersTopBandOnTallerPhones) {
    for (int height : {1920, 2340, 2436}) {
        GameFixture f({.width = 1080, .height = height, .saveJson = ""});
        const engine::Vec3 container = f.game().mEmojiParent->localPosition();
        EXPECT_NEAR(f.game().watermelonOriginLocalPos.y - container.y, height / 4.5f, 1e-3f);
        const auto c = GameState::Build()["container"];
        // In this state y grows downwards, so a spawn point below the upper edge has the larger
        // value.
        const float spawnY = c["spawn"]["y"], top = c["top"], bottom = c["bottom"];
        EXPECT_GT(spawnY, top) << height << ": below the container's upper edge";
        EXPECT_LT(spawnY, top + 0.25f * (bottom - top)) << height << ": in its top band";
    }
}

TEST(StartUp, APieceDroppedAtTheScreenEdgeStaysInTheContainer) {
    GameFixture f;
    for (float x : {0.f, 1079.f}) {
        f.DropAt(x);
        // Long enough for the piece to land and for the next one to spawn, so the second drop has
        // a piece to release.
        f.h().RunFor(3);
    }
    const auto state = GameState::Build();
    for (const auto& p : state["pieces"]) {
        // The waiting piece has not been dropped, so it is left out of the check.
        if (!p["dropped"]) continue;
        EXPECT_GE(p["x"].get<float>(), state["container"]["left"].get<float>());
        EXPECT_LE(p["x"].get<float>(), state["container"]["right"].get<float>());
        EXPECT_LE(p["y"].get<float>(), state["container"]["bottom"].get<float>());
    }
}

TEST(StartUp, TheBackgroundMusicFadesInAtLaunchWhenTheMusicSwitchIsOn) {
    // The output against the music clip itself, a quarter second at a time: their level ratio
    // is the music's fade, whatever the tune does meanwhile.
    constexpr size_t QUARTER = engine::AudioClip::RATE / 4;
    for (bool musicOn : {true, false}) {
        GameFixture f({.saveJson = musicOn ? "" : R"({"VELKOR_SETTING_MUISC": false})", .captureAudio = true});
        // Ten quarter seconds: eight for the 2 s fade and two more at full level.
        f.h().RunFor(2.5);
        const std::vector<float> out = f.audio().TakeCapture();
        const auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/background_music");
        ASSERT_TRUE(clip);
        // The clip at the mixer's rate, stepped through as the mixer does.
        std::vector<float> tune;
        // How far to move in the clip for each output frame. A clip at half the output rate gives
        // 0.5, so output frame 3 reads position 1.5, halfway between samples 1 and 2.
        const double step = double(clip->rate()) / engine::AudioClip::RATE;
        // Three seconds of the tune, more than the ten quarters that are compared.
        for (size_t i = 0; i < 3 * 4 * QUARTER; ++i) {
            const double pos = double(i) * step;
            const size_t i0 = size_t(pos);
            const float t = float(pos - double(i0));
            for (int c = 0; c < 2; ++c)
                tune.push_back(clip->Sample(i0, c) + (clip->Sample(i0 + 1, c) - clip->Sample(i0, c)) * t);
        }
        ASSERT_GE(out.size(), 2 * 10 * QUARTER);
        // One ratio for each quarter, output level over clip level. Loud and quiet passages affect
        // both alike and cancel out, which leaves the gain.
        std::vector<double> fade;
        for (size_t q = 0; q < 10; ++q)
            fade.push_back(Rms(out, q * QUARTER, QUARTER) / Rms(tune, q * QUARTER, QUARTER));
        if (!musicOn) {
            // Exactly 0 is expected, not merely something quiet: nothing at all may be mixed in.
            for (double g : fade) EXPECT_EQ(g, 0.0) << "music off in the save: silence";
            continue;
        }
        // A steady rise over eight quarters has its average near the middle of each: about 0.06 in
        // the first, 0.56 in the fifth and 0.94 in the eighth. The tolerance allows for the level
        // changing within a quarter.
        for (size_t q = 0; q < 8; ++q)
            EXPECT_NEAR(fade[q], (double(q) + 0.5) / 8, 0.04) << "rising over 2 s, quarter " << q;
        EXPECT_NEAR(fade[8], 1.0, 0.03) << "full from 2 s on";
        EXPECT_NEAR(fade[9], 1.0, 0.03);
    }
}
