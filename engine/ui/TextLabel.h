#pragma once
// A text label: UTF-8 text in a font (default "Fonts/NotoSansCJK-Bold"), a size in canvas
// units, a colour and an alignment inside the element's rectangle. Lines break at "\n" and,
// with wordWrap, at the rectangle's width. The rendered text is cached and only made again
// when the text, font, size, width, outline or pixel scale changes. An outline rings the
// glyphs in a darker shade of the label's colour, so the text reads over light and dark
// pictures alike, and colour and alpha tweens tint both.

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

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

    std::string text;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::Center;
    /// Resources path of the font.
    std::string font = Font::DEFAULT_PATH;
    bool wordWrap = true;
    /// Width of the ring drawn round the glyphs, in canvas units (0: none).
    float outlineWidth = 0;
    /// Brightness of the ring as a share of the label's colour (0 black, 1 the colour itself).
    float outlineShade = 0;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    /// Uses this font instead of loading `font` from the resources store.
    void SetFont(std::shared_ptr<Font> f) { fontAsset_ = std::move(f); }
    /// Size of the rendered text in canvas units at the current pixel scale ({0, 0} if empty).
    Vec2 PreferredSize();

protected:
    void DrawGraphic(DrawContext& ctx, const Affine2& toScreen, Color finalColor) override;

private:
    Font* ResolveFont();
    /// Renders (or reuses) the text at `pixelScale` framebuffer pixels per canvas unit.
    const ImagePtr& Rendered(float pixelScale);
    /// The glyphs of `face` ringed `outlinePx` pixels wide in `shade` grey, the fill white.
    SDL_Surface* RenderOutlined(TTF_Font* face, int wrap, int outlinePx);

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
