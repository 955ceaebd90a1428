#pragma once
// A text label: UTF-8 text in a font (default "Fonts/NotoSansCJK-Bold"), a size in canvas
// units, a colour and an alignment inside the element's rectangle. Lines break at "\n" and,
// with wordWrap, at the rectangle's width, where the text's language lets a line break
// (engine/ui/LineBreaks.h: between words, or between characters of Chinese and Japanese but
// never before a closing "。"; a word wider than the rectangle is broken where it overflows). The
// rendered text is cached and only made again when the text, font, size, width, outline or
// pixel scale changes. An outline rings the glyphs in a darker shade of the label's colour,
// so the text reads over light and dark pictures alike, and colour and alpha tweens tint both.
//
// A label shows a plain text (`text`, SetText(string): numbers, scores) or follows the
// language: `term` names the translation it shows (templates say "term": "Settings"), and
// SetText(LocalizedText) shows terms and numbers put together ("Best: " and the score). Either
// is read again in the current language whenever the language changes (Localization), so every
// open screen shows the new language from its next frame.

#include "engine/core/ComponentRegistry.h"
#include "engine/data/LocalizedText.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextAlignment {
    TopLeft = 0,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

class TextLabel : public Graphic {
public:
    TextLabel() { raycastTarget = false; }

    /// The plain text shown while the label has no term or localised text.
    std::string text;
    /// Translation term shown in the current language (nothing when the table lacks it);
    /// empty: the label shows `text` or its localised text.
    std::string term;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::Center;
    /// Resources path of the font.
    std::string font = Font::DEFAULT_PATH;
    bool wordWrap = true;
    /// Width of the ring drawn round the glyphs, in canvas units (0: none).
    float outlineWidth = 0;
    /// Brightness of the ring as a share of the label's colour (0 black, 1 the colour itself).
    float outlineShade = 0;

    /// The text shown: the term's or the localised text's translation now, else `text`.
    const std::string& GetText() const;
    /// Shows a plain text (a number); the label stops following the language.
    void SetText(std::string value);
    /// Shows terms and literals put together in the current language, again at each change.
    void SetText(LocalizedText value);
    /// Shows the translation of one term.
    void SetTerm(std::string value);
    /// The terms the label shows (its term, or those of its localised text).
    std::vector<std::string> Terms() const;
    /// Uses this font instead of loading `font` from the resources store.
    void SetFont(std::shared_ptr<Font> f) { fontAsset_ = std::move(f); }
    /// Size of the rendered text in canvas units at the current pixel scale ({0, 0} if empty).
    Vec2 PreferredSize();
    /// The widest run of the text that wrapping keeps on one line (a word; a character of
    /// Chinese or Japanese with the punctuation that holds to it), in canvas units at the
    /// current pixel scale: wider than the rectangle, it is broken inside. Without wordWrap,
    /// the widest line.
    float WidestUnbreakable();
    /// The rectangle, in the element's units as rect(), that the drawn text's visible pixels
    /// cover at the current pixel scale; empty when nothing is drawn. Outside rect(), the
    /// text runs over its box.
    Rect InkRect();
    /// The characters of the shown text that the font has no glyph for (drawn as boxes).
    std::u32string MissingGlyphs();

protected:
    void DrawGraphic(DrawContext& ctx, const Affine2& toScreen, Color finalColor) override;

private:
    Font* ResolveFont();
    /// Where the rendered text of `img` lies in the element at `scale` pixels per unit.
    Rect Placement(const SDL_Surface& img, float scale);
    /// Renders (or reuses) the text at `pixelScale` framebuffer pixels per canvas unit.
    const ImagePtr& Rendered(float pixelScale);
    /// The lines of `shown` in `face` ringed `outlinePx` pixels wide in `shade` grey, the fill
    /// white.
    SDL_Surface* RenderOutlined(TTF_Font* face, const std::string& shown, int outlinePx);

    LocalizedText localized_;
    // What GetText shows for a term or localised text, and what it was made from.
    mutable std::string shown_;
    mutable std::string shownTerm_;
    mutable uint64_t shownRevision_ = 0;
    bool missingGlyphsLogged_ = false;

    std::shared_ptr<Font> fontAsset_;
    std::string loadedFontPath_;
    bool fontMissingLogged_ = false;
    ImagePtr cache_;
    std::string cacheText_;
    int cachePixelSize_ = 0;
    int cacheWrap_ = -1;
    int cacheOutline_ = 0;
    float cacheShade_ = 0;
    Font* cacheFont_ = nullptr;
    TextAlignment cacheAlign_ = TextAlignment::Center;
    float cacheScale_ = 1;
};

/// The basic UI text; the same as a text label (some UI tweens look for this type).
class Text : public TextLabel {};

template <>
struct FieldCodec<TextAlignment> {
    /// An index 0..8 or a name: "TopLeft", "Center", "BottomRight", ...
    static bool Read(const Json& j, TextAlignment& v, const FieldContext& ctx, std::string& err);
};

} // namespace engine
