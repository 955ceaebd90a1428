// The screens' animations and the notched-phone inset as a player meets them: on the game's
// own templates, through the frame loop, with screenshots of the moments kept in the build
// folder (test_output/) for a look.
#include "ScreenDriver.h"

#include "support/Pixels.h"

#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace engine;
using namespace facefall::test;

namespace {

const std::string kFinish = ViewName::GAME_FINISH_VIEW;

/// Draws the game into a software framebuffer of the fixture's size.
class Screenshots {
public:
    explicit Screenshots(GameFixture& f) : renderer_(Renderer::CreateSoftware(Screen::Width(), Screen::Height())) {
        rendering_ = &f.h().engine().GetModule<RenderModule>();
        rendering_->SetRenderer(renderer_.get(), false);
    }
    ~Screenshots() { rendering_->SetRenderer(nullptr, false); }
    /// Draws the current frame, keeps it as test_output/<name>.png and returns its pixels.
    ImagePtr Shoot(const std::string& name) {
        const std::filesystem::path out = std::filesystem::path(FACEFALL_BINARY_DIR) / "test_output" / (name + ".png");
        std::filesystem::create_directories(out.parent_path());
        rendering_->DrawFrame();
        renderer_->SavePng(out.string());
        return renderer_->ReadPixels();
    }

private:
    std::unique_ptr<Renderer> renderer_;
    RenderModule* rendering_ = nullptr;
};

/// Framebuffer rectangle of an element of an open screen, top-left origin.
Rect OnScreen(const std::string& view, const std::string& path) {
    Transform* t = ViewElement(view, path);
    return t ? ScreenRectOf(*t) : Rect{};
}

bool SameColour(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace

TEST(ScreenAnimations, TheResultPanelDropsInAndTheContinueButtonBreathes) {
    GameFixture f;
    Screenshots camera(f);
    f.h().RunFor(0.2);
    f.game().SetGameOver(true);
    ASSERT_TRUE(OpenView(kFinish));
    const Rect above = OnScreen(kFinish, "Panel");
    EXPECT_LT(above.y + above.height, 0) << "made above the screen";
    ImagePtr first = camera.Shoot("result_drop_0_made");

    f.h().Step(10);
    const Rect falling = OnScreen(kFinish, "Panel");
    EXPECT_GT(falling.y, above.y);
    camera.Shoot("result_drop_1_falling");

    f.h().RunFor(0.4);
    const Rect landed = OnScreen(kFinish, "Panel");
    EXPECT_NEAR(landed.y + landed.height / 2, 960 - 80, 1) << "at its place, 80 units above the centre";
    ImagePtr settled = camera.Shoot("result_drop_2_landed");
    const Rgb panelColour = PixelAt(settled.get(), 540, 960 + 80 + 400); // near the panel's top, below the header
    EXPECT_FALSE(SameColour(PixelAt(first.get(), 540, 960 + 80 + 400), panelColour))
        << "the panel was not there when the screen was made";

    // The continue button breathes from its scale at the first frame: 1 → 1.1 → 1 every 3 s.
    Transform* button = ViewElement(kFinish, "Panel/VideoButton");
    ASSERT_TRUE(button);
    float smallest = 10, largest = 0;
    for (int i = 0; i < 180; ++i) {
        f.h().Step();
        smallest = std::min(smallest, button->localScale().x);
        largest = std::max(largest, button->localScale().x);
    }
    EXPECT_NEAR(smallest, 1, 0.01f);
    EXPECT_NEAR(largest, 1.1f, 0.01f);
    camera.Shoot("result_breathing");
}

TEST(ScreenAnimations, GameScreenButtonsShrinkWhilePressed) {
    GameFixture f;
    f.h().RunFor(0.2);
    Transform* settings = f.game().ViewRoot()->Find("SettingButton");
    ASSERT_TRUE(settings);
    const Rect r = ScreenRectOf(*settings);
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    f.Down(x, y);
    f.h().RunFor(0.35);
    EXPECT_FLOAT_EQ(settings->localScale().x, 0.9f);
    f.Move(x + 400, y + 400); // off the button: no click, and the release still reaches it
    f.h().Step();
    f.Up(x + 400, y + 400);
    f.h().RunFor(0.35);
    EXPECT_FLOAT_EQ(settings->localScale().x, 1);
    EXPECT_FALSE(OpenView(ViewName::SETTING_VIEW));
}

// On the notched phone the game screen and the screens over it lose a band of 104.04 units
// at the top and the bottom (R = 1920); their backgrounds still fill the screen.
TEST(ScreenAnimations, TheNotchedPhoneInsetsTheTopBarClearOfTheSensorHousing) {
    constexpr float kTopBandPixels = 132;
    struct Case {
        int w, h;
        bool inset;
    };
    for (const Case c : {Case{1125, 2436, true}, Case{1080, 1920, false}}) {
        SCOPED_TRACE(c.w);
        GameFixture f({.width = c.w, .height = c.h, .saveJson = ""});
        Screenshots camera(f);
        f.h().RunFor(0.2);
        Transform* root = f.game().ViewRoot();
        EXPECT_NEAR(root->offsetMin().y, c.inset ? 104.04f : 0, 0.01f);
        EXPECT_NEAR(root->offsetMax().y, c.inset ? -104.04f : 0, 0.01f);
        for (const char* bar : {"BestScoreText", "ScoreText", "SettingButton"}) {
            const Rect r = ScreenRectOf(*root->Find(bar));
            if (c.inset) {
                EXPECT_GT(r.y, kTopBandPixels) << bar;
            }
        }
        if (c.inset) camera.Shoot("notched_phone_game");
        const Rect background = ScreenRectOf(*root->Find("Background"));
        EXPECT_LE(background.y, 0);
        EXPECT_GE(background.y + background.height, float(c.h));

        f.game().SetGameOver(true);
        LetOpen(f);
        const Rect backdrop = OnScreen(kFinish, "Backdrop");
        EXPECT_LE(backdrop.y, 0);
        EXPECT_GE(backdrop.y + backdrop.height, float(c.h)) << "the backdrop still blocks the whole screen";
        if (c.inset) camera.Shoot("notched_phone_result");
    }
}
