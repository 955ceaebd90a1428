/*
 * Builds small scenes in a test harness, draws them with the software renderer and checks the
 * resulting pixels and layer counts. Two helpers set up canvases and their graphics; a renderer is
 * then handed to the render module, the harness is stepped, and a frame is taken either as a PNG
 * file or straight from the framebuffer. The scene tests attach the renderer with false, so a
 * frame has to be asked for. The letterbox test needs no scene and checks plain rectangle
 * arithmetic.
 */
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "support/Harness.h"
#include "support/Pixels.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace engine;
using facefall::test::Harness;

using facefall::test::PixelAt;
using facefall::test::Rgb;

namespace {

// A world unit covers 100 pixels in the 1080 × 1920 frames below, so a 200 × 200 image spans two
// units.
std::shared_ptr<Sprite> Solid(int w, int h, Color c) { return Sprite::FromImage(MakeSolidImage(w, h, c)); }

// The reference resolution equals the 1080 × 1920 framebuffer, so one canvas unit is one pixel and
// the probes can use the layout numbers directly.
GameObject* MakeCanvas(const char* name, CanvasRenderMode mode) {
    GameObject* o = GameObject::Create(name);
    auto* c = o->AddComponent<Canvas>();
    c->renderMode = mode;
    // With the camera at z = -10 this puts a camera-mode canvas at z = 30, between the sprites at
    // 0 and 50.
    c->planeDistance = 40;
    auto* s = o->AddComponent<CanvasScaler>();
    s->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    s->referenceResolution = {1080, 1920};
    return o;
}

// Positions count from the parent's centre with y growing downwards: {0, -600} under a full-screen
// canvas centres the element on pixel (540, 360).
template <class G>
G* MakeUi(GameObject* parent, const char* name, Vec2 at, Vec2 size) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    G* g = o->AddComponent<G>();
    o->transform().SetAnchoredPosition(at);
    o->transform().SetSizeDelta(size);
    return g;
}

} // namespace

// One scene with every kind of layer; the PNG is read back and checked where things lie
// and where they overlap.
TEST(HeadlessRender, ScreenshotShowsLayersInDrawOrder) {
    Resources::SetRoot(FACEFALL_BINARY_DIR "/assets");
    Harness h;
    auto renderer = Renderer::CreateSoftware(1080, 1920);
    ASSERT_TRUE(renderer);
    RenderModule& rendering = h.engine().GetModule<RenderModule>();
    rendering.SetRenderer(renderer.get(), false);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});

    // Camera-mode canvas at z = 30: red square in the middle (340..740 × 760..1160).
    GameObject* world = MakeCanvas("Window(40)", CanvasRenderMode::ScreenSpaceCamera);
    MakeUi<Image>(world, "Red", {0, 0}, {400, 400})->color = {1, 0, 0, 1};
    // A half-transparent group: grey over black shows at half strength.
    GameObject* faded = GameObject::Create("Faded", &world->transform());
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Centred on pixel (140, 460), clear of every other layer, so only the black background shows
    // through.
    MakeUi<Image>(faded, "White", {-400, -500}, {100, 100});

    // World sprite at z = 0, nearer than the canvas: green over the red's right edge (640..840).
    GameObject* piece = GameObject::Create("Piece");
    piece->AddComponent<SpriteRenderer>()->sprite = Solid(200, 200, {0, 1, 0, 1});
    // Two units right of the centre is pixel x = 740, and half the 200-pixel width on each side
    // gives 640..840.
    piece->transform().SetPosition({2, 0, 0});
    // Behind the canvas (z = 50): hidden under the red square.
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<SpriteRenderer>()->sprite = Solid(100, 100, {0, 1, 1, 1});
    hidden->transform().SetPosition({0, 0, 50});

    // Overlay canvas on top of everything: blue over the red's left edge (240..440), a
    // rotated yellow button, a label.
    GameObject* overlay = MakeCanvas("Overlay", CanvasRenderMode::ScreenSpaceOverlay);
    MakeUi<Image>(overlay, "Blue", {-200, 0}, {200, 200})->color = {0, 0, 1, 1};
    Image* button = MakeUi<Image>(overlay, "Button", {0, -600}, {300, 100});
    button->color = {1, 1, 0, 1};
    button->gameObject().AddComponent<Button>();
    // Turning about the centre (540, 360) changes the covered area from 390..690 × 310..410 to
    // 490..590 × 210..510.
    button->transform().SetLocalRotation(90); // now 100 wide, 300 high
    TextLabel* label = MakeUi<TextLabel>(overlay, "Label", {0, 700}, {800, 200});
    label->text = "最佳 128";
    label->fontSize = 120;

    // World particles: a burst of still magenta dots around world (-3, 6).
    GameObject* fx = GameObject::Create("Splash");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 1;
    ps->startColor = {1, 0, 1, 1};
    ps->endColor = {1, 1, 1, 1};
    ps->emissionRate = 0;
    ps->startLifetime = 10;
    ps->bursts = {{0, 20}};
    fx->transform().SetPosition({-3, 6, 0});

    h.Step(3);
    // Without live particles the magenta probe would fail with no hint of the cause.
    ASSERT_GT(ps->particleCount(), 0);
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    const auto file =
        std::filesystem::temp_directory_path() / ("facefall_headless_render_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(rendering.SaveScreenshot(file.string()));

    SDL_Surface* raw = IMG_Load(file.string().c_str());
    ASSERT_TRUE(raw);
    // IMG_Load picks the surface format from the file; converting fixes the byte order to R, G, B,
    // A before pixels are read.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // The probes are absolute pixel positions, so a wrong size has to stop the test before any of
    // them is read.
    ASSERT_EQ(shot->w, 1080);
    ASSERT_EQ(shot->h, 1920);
    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    };
    // Overlaps are probed where both layers lie: x = 700 is in red (340..740) and green
    // (640..840), x = 400 in red and blue (240..440). The centre probe also covers the hidden cyan
    // sprite, which would show there if depth were ignored. The two button probes each lie in only
    // one of the turned and unturned rectangles, so a missing rotation fails both.
    const Probe probes[] = {
        {"canvas image", 540, 960, {255, 0, 0}},
        {"world sprite over the camera canvas", 700, 960, {0, 255, 0}},
        {"world sprite alone", 800, 960, {0, 255, 0}},
        {"overlay over the camera canvas", 400, 960, {0, 0, 255}},
        {"overlay alone", 300, 960, {0, 0, 255}},
        {"rotated button, inside its turned rectangle", 540, 360 + 120, {255, 255, 0}},
        {"rotated button, outside its turned rectangle", 540 + 120, 360, {0, 0, 0}},
        {"group alpha 0.5", 140, 460, {128, 128, 128}},
        {"particles", 240, 1560, {255, 0, 255}},
        {"background", 50, 50, {0, 0, 0}},
    };
    for (const Probe& p : probes) {
        const Rgb c = PixelAt(shot, p.x, p.y);
        // The tolerance of 3 absorbs rounding in blending: white at half strength is 127.5, not a
        // whole value.
        EXPECT_NEAR(c.r, p.expected.r, 3) << p.what;
        EXPECT_NEAR(c.g, p.expected.g, 3) << p.what;
        EXPECT_NEAR(c.b, p.expected.b, 3) << p.what;
    }
    // The label drew white glyph pixels somewhere in its rectangle (140..940 × 1560..1760).
    int white = 0;
    // Every second pixel both ways gives 400 × 100 = 40000 samples. Magenta dots reaching into the
    // rectangle do not count, since their green is far below 200.
    for (int y = 1560; y < 1760; y += 2)
        for (int x = 140; x < 940; x += 2)
            if (Rgb c = PixelAt(shot, x, y); c.r > 200 && c.g > 200 && c.b > 200) ++white;
    EXPECT_GT(white, 200);
    SDL_FreeSurface(shot);
    if (!getenv("FACEFALL_KEEP_SCREENSHOTS")) std::filesystem::remove(file);
}

// World sprites and particle systems tell the render module while they are active and
// enabled; at one depth and order they draw in hierarchy order, and a system inside a canvas
// is its canvas's to draw.
TEST(HeadlessRender, WorldLayersDrawWhileEnabledInHierarchyOrder) {
    Harness h;
    auto renderer = Renderer::CreateSoftware(1080, 1920);
    ASSERT_TRUE(renderer);
    RenderModule& rendering = h.engine().GetModule<RenderModule>();
    rendering.SetRenderer(renderer.get(), false);
    // Each sprite stays at the same default position, so the two cover each other fully and only
    // hierarchy order decides the centre colour.
    auto sprite = [](const char* name, Color c) {
        auto* s = GameObject::Create(name)->AddComponent<SpriteRenderer>();
        s->sprite = Solid(200, 200, c);
        return s;
    };
    SpriteRenderer* red = sprite("Red", {1, 0, 0, 1});
    SpriteRenderer* green = sprite("Green", {0, 1, 0, 1});
    auto* fx = GameObject::Create("Splash")->AddComponent<ParticleSystem>();
    // Moved away from the centre, so the system counts as a layer without covering the probed
    // pixel.
    fx->transform().SetPosition({-3, 6, 0});
    fx->emissionRate = 0;
    fx->startLifetime = 10;
    fx->bursts = {{0, 5}};
    // Draws a fresh frame on each call, so changes to the scene show without a step. The layer
    // count describes the last frame drawn, so call this before reading it.
    auto centre = [&] {
        EXPECT_TRUE(rendering.DrawFrame());
        ImagePtr shot = renderer->ReadPixels();
        return shot ? PixelAt(shot.get(), 540, 960) : Rgb{};
    };
    h.Step(2);
    EXPECT_EQ(centre().g, 255) << "the later one in the hierarchy on top";
    EXPECT_EQ(rendering.worldLayersDrawn(), 3u);
    green->transform().SetSiblingIndex(0);
    EXPECT_EQ(centre().r, 255) << "moved ahead of the other";
    red->SetEnabled(false);
    EXPECT_EQ(centre().g, 255) << "a disabled sprite is not drawn";
    Destroy(&green->gameObject());
    h.Step();
    EXPECT_EQ(centre().g, 0) << "nor a destroyed one";
    // Red still exists but is disabled, so a count of one shows that disabling also takes a sprite
    // off the module's list.
    EXPECT_EQ(rendering.worldDrawableCount(), 1u) << "the particle system alone";
    red->SetEnabled(true);
    EXPECT_EQ(centre().r, 255);

    GameObject* canvas = MakeCanvas("Canvas", CanvasRenderMode::ScreenSpaceOverlay);
    fx->transform().SetParent(&canvas->transform());
    // Called only to draw a new frame for the count; the colour is not needed. Red is the one
    // world layer left.
    centre();
    EXPECT_EQ(rendering.worldLayersDrawn(), 1u) << "the system is drawn with its canvas";
    fx->transform().SetParent(nullptr);
    centre();
    EXPECT_EQ(rendering.worldLayersDrawn(), 2u) << "and out of it as a world layer again";
}

TEST(HeadlessRender, NothingIsDrawnUntilAScreenshotIsAsked) {
    Harness h;
    auto renderer = Renderer::CreateSoftware(64, 64);
    RenderModule& rendering = h.engine().GetModule<RenderModule>();
    rendering.SetRenderer(renderer.get(), false);
    rendering.clearColor = {1, 1, 1, 1};
    h.Step(2);
    EXPECT_EQ(renderer->drawCalls(), 0);
    const auto file =
        std::filesystem::temp_directory_path() / ("facefall_requested_" + std::to_string(getpid()) + ".png");
    // SaveScreenshot has its file ready on return; a request has to be fulfilled by the end of the
    // following step.
    rendering.RequestScreenshot(file.string());
    h.Step();
    EXPECT_TRUE(rendering.screenshotWritten());
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

TEST(Renderer, LetterboxKeepsTheFramebufferAspect) {
    struct Case {
        int outW, outH;
        SDL_Rect expected;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 1000 × 960 they are
    // 0.926 and 0.5, giving 540 × 960 with (1000 - 540) / 2 = 230 on each side. A window of size
    // zero must give an empty rectangle.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},    // same aspect
        {1000, 960, {230, 0, 540, 960}}, // wide window: bars left and right
        {540, 1200, {0, 120, 540, 960}}, // tall window: bars top and bottom
        {0, 0, {0, 0, 0, 0}},            // minimised
    };
    for (const Case& c : cases) {
        const SDL_Rect r = Renderer::Letterbox(1080, 1920, c.outW, c.outH);
        EXPECT_EQ(r.x, c.expected.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}
