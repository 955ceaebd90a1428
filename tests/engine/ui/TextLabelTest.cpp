// A text label's outline, as drawn: a ring in a dark shade of the label's colour round
// glyphs that keep the colour, tinted and faded with the label. Labels that name a term
// follow the language; what a label shows is measured against its box and its font.
#include "engine/ui/TextLabel.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "support/Harness.h"
#include "support/LogCapture.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

using namespace engine;
using facefall::test::Harness;
using facefall::test::PixelAt;
using facefall::test::Rgb;

namespace {

// Pixel counts of one drawn frame. The two ranges of red leave a gap between them, so the blended
// pixels at glyph edges may count as neither.
struct Tally {
    int ink = 0;  // the label's red
    int ring = 0; // a dark shade of it
};

/// A red "+88" of 120 units on white, with an outline of `outline` units, counted pixel by pixel.
Tally DrawLabel(float outline, float alpha) {
    Resources::SetRoot(FACEFALL_BINARY_DIR "/assets");
    Harness h;
    // Half the reference resolution, so a canvas unit is half a pixel: the 120 unit text is 60 px
    // and an outline of 6 units is 3 px wide.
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
    // Created before the text, so it is drawn beneath it. Being white, it has high green and blue,
    // which keeps bare background out of both tallies.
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
    // The order matters: the step updates the scene, DrawFrame renders it, and only then do the
    // pixels hold the label.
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
    // At alpha 0.4 the white behind keeps 0.6 of its weight, so green and blue stay near 153, far
    // over the limit of 30, and a faded pixel counts as neither ink nor ring.
    const Tally faded = DrawLabel(6, 0.4f);
    // Shows that glyphs were drawn at all, since the comparisons below are relative to this count
    // and would mean little against an empty picture.
    EXPECT_GT(plain.ink, 1000);
    EXPECT_EQ(plain.ring, 0);
    EXPECT_GT(ringed.ring, plain.ink / 4) << "no ring round the glyphs";
    EXPECT_GT(ringed.ink, plain.ink * 8 / 10) << "the ring covers the glyphs";
    EXPECT_EQ(faded.ring + faded.ink, 0) << "the ring does not fade with the label";
}

namespace {

// The header names the key column and then the languages. "Best: " is quoted and ends in a space,
// which has to survive loading for "Best: 120" to come out right.
const char* TABLE = "Key,en,ja\n"
                    "Settings,SETTINGS,設定\n"
                    "最佳,\"Best: \",ベスト：\n";

TextLabel* MakeLabel(Vec2 size) {
    GameObject* o = GameObject::Create("Label");
    o->transform().SetSizeDelta(size);
    return o->AddComponent<TextLabel>();
}

} // namespace

// Covers three ways to name a term: the field, a text that mixes a term with a literal, and
// SetTerm. In the mixed text only the term part changes with the language; the literal 120 stays.
TEST(TextLabel, ALabelOfTermsShowsTheLanguageOfTheMomentUntilGivenAPlainText) {
    Harness h;
    ASSERT_TRUE(Localization::LoadTable(TABLE));
    TextLabel* title = MakeLabel({400, 100});
    title->term = "Settings"; // as a template sets it
    TextLabel* best = MakeLabel({400, 100});
    best->SetText(LocalizedText().Term("最佳").Literal("120"));
    TextLabel* missing = MakeLabel({400, 100});
    missing->SetTerm("NoSuchTerm");
    EXPECT_EQ(title->GetText(), "SETTINGS");
    EXPECT_EQ(best->GetText(), "Best: 120");
    EXPECT_EQ(missing->GetText(), "") << "a term the table lacks shows nothing";

    Localization::SetLanguage("ja"); // nothing else is told
    EXPECT_EQ(title->GetText(), "設定");
    EXPECT_EQ(best->GetText(), "ベスト：120");
    EXPECT_EQ(best->Terms(), (std::vector<std::string>{"最佳"}));

    // A plain text replaces the terms. Had they been kept, the switch back to English would bring
    // up "Best: 120" and "SETTINGS" again.
    best->SetText("7");
    title->SetText("plain");
    Localization::SetLanguage("en");
    EXPECT_EQ(best->GetText(), "7") << "a plain text stays as it is";
    EXPECT_EQ(title->GetText(), "plain");
    EXPECT_TRUE(title->Terms().empty());
}

// The width is that of the widest piece that wrapping may not split: "bb" in either order of
// words, but one character in a Chinese text. The factors 1.8 and 3.5 stand below the plain ratios
// of 2 and 4 to leave some slack in the measured widths.
TEST(TextLabel, MeasuresItsWidestWordAndNamesTheCharactersItsFontLacks) {
    Resources::SetRoot(FACEFALL_BINARY_DIR "/assets");
    Harness h;
    TextLabel* label = MakeLabel({2000, 200});
    label->fontSize = 40;
    label->SetText("a bb");
    const float twoLetters = label->WidestUnbreakable();
    label->SetText("bb a");
    EXPECT_FLOAT_EQ(label->WidestUnbreakable(), twoLetters) << "words are measured apart";
    label->SetText("bbbb");
    EXPECT_GT(label->WidestUnbreakable(), 1.8f * twoLetters);
    label->SetText("设置设置");
    const float chinese = label->WidestUnbreakable();
    label->SetText("设");
    EXPECT_FLOAT_EQ(chinese, label->WidestUnbreakable()) << "Chinese breaks between any two characters";
    label->wordWrap = false;
    label->SetText("设置设置");
    EXPECT_GT(label->WidestUnbreakable(), 3.5f * chinese) << "without wrapping, the whole line";

    label->SetText("ok \xF0\x9F\x98\x80 \xEF\xBF\xBF"); // an emoji and a noncharacter: the font has neither
    // Listed as they occur in the text and not by code point, or U+FFFF would come first.
    EXPECT_EQ(label->MissingGlyphs(), (std::u32string{U'\U0001F600', U'\uFFFF'}));
    {
        // Captures two renders of different texts that both lack the same emoji; the second must
        // add no warning of its own.
        facefall::test::LogCapture log;
        label->PreferredSize(); // renders it
        label->SetText("ok \xF0\x9F\x98\x80!");
        label->PreferredSize();
        // An ASSERT, because the next line reads the first entry and needs it to exist.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1) << "said once for the label";
        EXPECT_NE(log.entries[0].message.find("U+1F600"), std::string::npos) << log.entries[0].message;
    }
    // Full-width punctuation and accented Latin letters are in the font, so none of them may be
    // reported.
    label->SetText("最佳：120 Récord Ção ¡!");
    EXPECT_TRUE(label->MissingGlyphs().empty());
}
