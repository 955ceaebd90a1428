// A text label's outline, as drawn: a ring in a dark shade of the label's colour round
// glyphs that keep the colour, tinted and faded with the label.
#include "engine/ui/TextLabel.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "support/Harness.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;
using facefall::test::PixelAt;
using facefall::test::Rgb;

namespace {

struct Tally {
    int ink = 0;  // the label's red
    int ring = 0; // a dark shade of it
};

/// A red "+88" of 120 units on white, with an outline of `outline` units, counted pixel by pixel.
Tally DrawLabel(float outline, float alpha) {
    Resources::SetRoot(FACEFALL_BINARY_DIR "/assets");
    Harness h;
    auto renderer = Renderer::CreateSoftware(540, 960);
    RenderModule& rendering = h.engine().GetModule<RenderModule>();
    rendering.SetRenderer(renderer.get(), false);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->transform().SetPosition({0, 0, -10});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    GameObject* back = GameObject::Create("Back", &canvas->transform());
    back->AddComponent<Image>()->color = Color::White();
    back->transform().SetSizeDelta({1080, 1920});
    GameObject* text = GameObject::Create("Text", &canvas->transform());
    auto* label = text->AddComponent<TextLabel>();
    text->transform().SetSizeDelta({800, 300});
    label->text = "+88";
    label->fontSize = 120;
    label->color = {1, 0, 0, alpha};
    label->outlineWidth = outline;
    label->outlineShade = 0.2f;
    h.Step();
    EXPECT_TRUE(rendering.DrawFrame());
    ImagePtr frame = renderer->ReadPixels();
    Tally t;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            const Rgb p = PixelAt(frame.get(), x, y);
            if (p.r > 230 && p.g < 30 && p.b < 30) ++t.ink;
            if (p.r < 90 && p.g < 30 && p.b < 30) ++t.ring;
        }
    return t;
}

} // namespace

TEST(TextLabel, AnOutlineRingsTheGlyphsInADarkShadeOfTheColourAndFadesWithIt) {
    const Tally plain = DrawLabel(0, 1);
    const Tally ringed = DrawLabel(6, 1);
    const Tally faded = DrawLabel(6, 0.4f);
    EXPECT_GT(plain.ink, 1000);
    EXPECT_EQ(plain.ring, 0);
    EXPECT_GT(ringed.ring, plain.ink / 4) << "no ring round the glyphs";
    EXPECT_GT(ringed.ink, plain.ink * 8 / 10) << "the ring covers the glyphs";
    EXPECT_EQ(faded.ring + faded.ink, 0) << "the ring does not fade with the label";
}
