// The window on SDL's offscreen video driver with the software renderer: what is drawn
// and where a click lands agree in every window shape, also in the frame right after a
// resize; the bars show the background enlarged; a frame that shows nothing new is neither
// drawn nor presented again; one drawn
// in parts (changed rectangles, a copy of its still draws) looks like one drawn whole; a
// window made before its renderer sends no presses until it has one; the screen saver stays
// allowed; a change of the system's languages reaches the labels.
#include "support/Harness.h"

#include "engine/data/Localization.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteAssets.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;
using namespace facefall::test;

namespace {

constexpr int FB_W = 1080, FB_H = 1920;

struct Pointers final : InputObserver {
    std::vector<PointerEvent> seen;
    void OnQueued(const PointerEvent& e) override { seen.push_back(e); }
    void OnQueued(const KeyEvent&) override {}
};

/// A window drawing a framebuffer whose upper-left quarter is red on blue.
class WindowFixture : public ::testing::Test, public ILayerDrawable {
public:
    void DrawAsLayer(DrawContext& ctx) override {
        if (background_) {
            // Its edges a rounding short of the framebuffer's, as a scene's transforms leave them.
            constexpr float e = 0.001f;
            const Vec2 all[4] = {{e, e}, {e, FB_H - e}, {FB_W - e, FB_H - e}, {FB_W - e, e}};
            ctx.renderer.DrawQuad(background_, all, {0, 0, 1, 1}, Color::White());
        }
        const Vec2 quarter[4] = {{0, FB_H / 2.f}, {0, FB_H}, {FB_W / 2.f, FB_H}, {FB_W / 2.f, FB_H / 2.f}};
        ctx.renderer.DrawQuad(nullptr, quarter, {0, 0, 1, 1}, {1, 0, 0, 1});
        for (const Box& b : boxes_) {
            const Vec2 c[4] = {{b.x, b.y}, {b.x, b.y + b.size}, {b.x + b.size, b.y + b.size}, {b.x + b.size, b.y}};
            ctx.renderer.DrawQuad(nullptr, c, {0, 0, 1, 1}, b.color);
        }
    }

protected:
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0)
            GTEST_SKIP() << "video already runs on " << SDL_GetCurrentVideoDriver();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The window's own pixels, not a GL texture standing in for them: no GL driver loads.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        std::string error;
        window_ = Window::Open("test", FB_W / 2, FB_H / 2, FB_W, FB_H, error);
        if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
        rendering_ = &h_.engine().GetModule<RenderModule>();
        rendering_->SetRenderer(&window_->renderer(), true);
        rendering_->clearColor = {0, 0, 1, 1};
        rendering_->AddLayerSource([this](std::vector<DrawLayer>& out) {
            DrawLayer layer;
            layer.overlay = true;
            layer.drawable = this;
            out.push_back(layer);
        });
        h_.engine().input().AddObserver(&pointers_);
    }
    void TearDown() override {
        if (window_) {
            h_.engine().input().RemoveObserver(&pointers_);
            rendering_->SetRenderer(nullptr, false);
            window_.reset();
        }
        // Later windows in this process choose their own driver and renderer again.
        for (const char* hint : {SDL_HINT_VIDEODRIVER, SDL_HINT_RENDER_DRIVER, SDL_HINT_FRAMEBUFFER_ACCELERATION})
            SDL_ResetHint(hint);
    }

    void Resize(int w, int h) {
        SDL_SetWindowSize(window_->sdl(), w, h);
        window_->PumpEvents(h_.engine());
    }
    /// A left click at window point (x, y), as SDL reports it; returns where it was queued.
    Vec2 Click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window_->sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        pointers_.seen.clear();
        SDL_PushEvent(&e);
        window_->PumpEvents(h_.engine());
        return pointers_.seen.empty() ? Vec2{-1e9f, -1e9f} : pointers_.seen.back().position;
    }
    /// The window's pixel at window point (x, y) of the last drawn frame.
    SDL_Color Pixel(int x, int y) {
        Uint8 px[4] = {};
        const SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(window_->renderer().sdl(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
        return {px[0], px[1], px[2], px[3]};
    }

    /// The whole window's pixels of the last drawn frame.
    std::vector<Uint8> Pixels() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(window_->renderer().sdl(), &w, &h);
        std::vector<Uint8> px(size_t(w) * size_t(h) * 4);
        SDL_RenderReadPixels(window_->renderer().sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
        return px;
    }

    struct Box {
        float x, y, size; // framebuffer pixels, lower-left corner
        Color color;
    };
    std::vector<Box> boxes_; // drawn over the red quarter, in order
    ImagePtr background_;    // drawn first over the whole framebuffer, when set

    Harness h_;
    std::unique_ptr<Window> window_;
    RenderModule* rendering_ = nullptr;
    Pointers pointers_;
};

} // namespace

TEST_F(WindowFixture, DrawingAndPointerAgreeInEveryShapeRightAfterAResize) {
    struct Case {
        int w, h;
    };
    // Same shape, bars left and right, bars above and below, a tiny window.
    for (Case c : {Case{540, 960}, Case{800, 600}, Case{400, 1000}, Case{90, 160}}) {
        Resize(c.w, c.h);
        h_.Step(); // the first frame after the resize
        const SDL_Rect box = Renderer::Letterbox(FB_W, FB_H, c.w, c.h);
        // A point a quarter into the box from its upper-left: inside the red quarter.
        const int rx = box.x + box.w / 4, ry = box.y + box.h / 4;
        const Vec2 at = Click(rx, ry);
        EXPECT_NEAR(at.x, FB_W / 4.f, FB_W / float(box.w) + 1) << c.w << "x" << c.h;
        EXPECT_NEAR(at.y, FB_H * 3 / 4.f, FB_H / float(box.h) + 1) << c.w << "x" << c.h;
        const SDL_Color red = Pixel(rx, ry);
        EXPECT_TRUE(red.r > 200 && red.b < 50) << c.w << "x" << c.h;
        // Three quarters in, lower-right: the blue clear colour.
        const SDL_Color blue = Pixel(box.x + box.w * 3 / 4, box.y + box.h * 3 / 4);
        EXPECT_TRUE(blue.b > 200 && blue.r < 50) << c.w << "x" << c.h;
        // The bars are black.
        if (box.x > 1) {
            const SDL_Color bar = Pixel(box.x / 2, c.h / 2);
            EXPECT_TRUE(bar.r < 20 && bar.g < 20 && bar.b < 20) << c.w << "x" << c.h;
            EXPECT_LT(Click(box.x / 2, c.h / 2).x, 0) << "a click on the left bar lands left of the framebuffer";
        }
        // Pictures loaded from now on keep what a window of this size draws from them.
        EXPECT_NEAR(PictureOutputScale(), float(box.w) / FB_W, 0.01f) << c.w << "x" << c.h;
    }
}

TEST_F(WindowFixture, BarsShowTheBackgroundEnlargedAlsoWhereAFrameIsDrawnInParts) {
    // Green above, magenta below: the bars show the part of it that lies beyond the box.
    background_ = MakeSolidImage(8, 8, {0, 0.8f, 0, 1});
    const SDL_Rect below{0, 4, 8, 4};
    SDL_FillRect(background_.get(), &below, SDL_MapRGBA(background_->format, 200, 0, 200, 255));
    auto green = [](SDL_Color c) { return c.g > 150 && c.r < 50 && c.b < 50; };
    auto magenta = [](SDL_Color c) { return c.r > 150 && c.b > 150 && c.g < 50; };
    struct Case {
        int w, h;
        int topX, topY, bottomX, bottomY; // a pixel of a bar high up, and one low down
    };
    for (Case c : {Case{800, 600, 60, 60, 60, 540}, Case{400, 1000, 200, 60, 200, 940}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Resize(c.w, c.h);
        boxes_ = {{0, 600, 120, {1, 1, 0, 1}}};
        h_.Step();
        const SDL_Rect box = Renderer::Letterbox(FB_W, FB_H, c.w, c.h);
        const SDL_Point high{c.topX, c.topY};
        ASSERT_FALSE(SDL_PointInRect(&high, &box));
        EXPECT_TRUE(green(Pixel(c.topX, c.topY)));
        EXPECT_TRUE(magenta(Pixel(c.bottomX, c.bottomY)));
        EXPECT_TRUE(magenta(Pixel(box.x + box.w * 3 / 4, box.y + box.h * 3 / 4))) << "the background, not the clear";
        // A box at the framebuffer's left edge moves: its changed rectangles reach into the bar.
        for (int i = 0; i < 6; ++i) {
            boxes_[0].y += 40;
            h_.Step();
        }
        const std::vector<Uint8> partial = Pixels();
        window_->renderer().Invalidate();
        h_.Step();
        const std::vector<Uint8> whole = Pixels();
        ASSERT_EQ(partial.size(), whole.size());
        int differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += std::abs(int(partial[i]) - int(whole[i])) > 2;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(WindowFixture, AStillFrameIsNotDrawnAgainUntilSomethingChanges) {
    h_.Step();
    const long long drawn = window_->renderer().framesSent();
    h_.Step(10);
    EXPECT_EQ(window_->renderer().framesSent(), drawn);
    rendering_->clearColor = {0, 1, 0, 1};
    h_.Step();
    EXPECT_EQ(window_->renderer().framesSent(), drawn + 1);
    const SDL_Rect box = Renderer::Letterbox(FB_W, FB_H, FB_W / 2, FB_H / 2);
    EXPECT_GT(Pixel(box.x + box.w * 3 / 4, box.y + box.h * 3 / 4).g, 200);
    Resize(600, 900);
    h_.Step();
    EXPECT_EQ(window_->renderer().framesSent(), drawn + 2) << "a resize draws the frame again";
}

TEST_F(WindowFixture, AFrameDrawnAgainOnlyWhereItChangedLooksLikeOneDrawnWhole) {
    Resize(600, 800); // with bars above and below
    boxes_ = {{100, 300, 200, {0, 1, 0, 1}}, {200, 1500, 300, {1, 1, 1, 0.5f}}, {700, 900, 120, {0, 0, 0, 0.7f}}};
    h_.Step();
    // A box falls behind the see-through one, another turns, one appears, one goes.
    for (int i = 0; i < 6; ++i) {
        boxes_[0].y -= 35;
        boxes_[1].color.a = 0.5f + 0.08f * i;
        if (i == 2) boxes_.push_back({900, 100, 80, {1, 0, 1, 1}});
        if (i == 4) boxes_.erase(boxes_.begin() + 2);
        h_.Step();
    }
    const long long sent = window_->renderer().framesSent();
    const std::vector<Uint8> partial = Pixels();
    window_->renderer().Invalidate();
    h_.Step();
    ASSERT_EQ(window_->renderer().framesSent(), sent + 1);
    const std::vector<Uint8> whole = Pixels();
    ASSERT_EQ(partial.size(), whole.size());
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += std::abs(int(partial[i]) - int(whole[i])) > 2;
    EXPECT_EQ(differing, 0);
}

TEST_F(WindowFixture, AFrameDrawnOverACopyOfItsStillPartsLooksLikeOneDrawnWhole) {
    Resize(600, 800); // with bars above and below
    // Two large see-through boxes stay; the small one on top keeps moving.
    boxes_ = {{0, 0, 1080, {0, 1, 0, 0.5f}}, {0, 840, 1080, {1, 1, 1, 0.4f}}, {300, 500, 200, {0, 0, 0, 0.7f}}};
    for (int i = 0; i < 40; ++i) {
        boxes_.back().x = 300.f + 10.f * float(i % 2);
        h_.Step();
    }
    ASSERT_EQ(window_->renderer().baseDraws(), 3) << "the quarter and the two still boxes are copied";
    const std::vector<Uint8> copied = Pixels();
    // A still box changes for a frame and back: the copy is dropped, the frame drawn in full.
    boxes_[0].color.a = 0.6f;
    h_.Step();
    boxes_[0].color.a = 0.5f;
    h_.Step();
    ASSERT_EQ(window_->renderer().baseDraws(), 0);
    const std::vector<Uint8> drawn = Pixels();
    ASSERT_EQ(copied.size(), drawn.size());
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += std::abs(int(copied[i]) - int(drawn[i])) > 2;
    EXPECT_EQ(differing, 0);
}

TEST_F(WindowFixture, AWindowMadeBeforeItsRendererTakesEventsAndPressesOnlyOnceItShows) {
    std::string error;
    std::unique_ptr<Window> early = Window::Create("early", FB_W / 4, FB_H / 4, FB_W, FB_H, error);
    ASSERT_TRUE(early) << error;
    const auto press = [&] {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(early->sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 10;
        e.button.y = 10;
        pointers_.seen.clear();
        SDL_PushEvent(&e);
        return early->PumpEvents(h_.engine());
    };
    SDL_SetWindowSize(early->sdl(), FB_W / 4 + 30, FB_H / 4); // told to a window without a renderer
    EXPECT_TRUE(press());
    EXPECT_TRUE(pointers_.seen.empty()) << "a press before anything is shown goes nowhere";
    ASSERT_TRUE(early->MakeRenderer(error)) << error;
    EXPECT_TRUE(press());
    ASSERT_EQ(pointers_.seen.size(), 1u);
    EXPECT_GT(pointers_.seen[0].position.y, FB_H / 2.f) << "near the top, where it was pressed";
}

TEST_F(WindowFixture, LeavesTheScreenSaverOn) {
    // SDL turns it off as its video starts unless told before: a window that only shows a
    // game waiting for a move lets the desktop lock or blank as usual.
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowFixture, AChangeOfTheSystemsLanguagesIsFollowed) {
    // The system's languages become Korean (on Linux, in the environment), and SDL says so.
    static constexpr const char* VARS[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* var : VARS) {
        if (const char* v = std::getenv(var)) saved.emplace_back(var, v);
        ::unsetenv(var);
    }
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    SDL_Event e{};
    e.type = SDL_LOCALECHANGED;
    SDL_PushEvent(&e);
    window_->PumpEvents(h_.engine());
    ::unsetenv("LANG");
    for (auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
#if defined(__linux__)
    EXPECT_EQ(Localization::RequestedLanguages().front(), "ko-KR");
#endif
}
