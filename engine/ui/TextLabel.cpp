/*
 * Renders a label's text to an image and draws it as one tinted quad. DrawGraphic works out the
 * output pixels per canvas unit and asks Rendered for an image at that scale. Rendered gets the
 * font from ResolveFont and reuses its cached image while its inputs are the same. Dividing the
 * image's size by the scale brings it back to canvas units for placing and measuring.
 */
#include "engine/ui/TextLabel.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteDraw.h"

#include <SDL_ttf.h>

#include <cmath>

namespace engine {

namespace {
// Indexed by the enum's value, so the order must follow TextAlignment.
constexpr const char* ALIGN_NAMES[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                       "Right",   "BottomLeft", "Bottom",   "BottomRight"};

// The casts turn pointers to inherited members into pointers to members of T, so both label types
// share one field list.
template <class T>
void RegisterTextFields(ComponentTypeBuilder<T>& type) {
    type.Field("text", static_cast<std::string T::*>(&TextLabel::text))
        .Field("fontSize", static_cast<float T::*>(&TextLabel::fontSize))
        .Field("color", static_cast<Color T::*>(&Graphic::color))
        .Field("alignment", static_cast<TextAlignment T::*>(&TextLabel::alignment))
        .Field("font", static_cast<std::string T::*>(&TextLabel::font))
        .Field("wordWrap", static_cast<bool T::*>(&TextLabel::wordWrap))
        .Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
}
} // namespace

FACEFALL_COMPONENT(TextLabel) { RegisterTextFields(type); }
FACEFALL_COMPONENT(Text) { RegisterTextFields(type); }

bool FieldCodec<TextAlignment>::Read(const Json& j, TextAlignment& v, const FieldContext&, std::string& err) {
    if (j.is_number_integer()) {
        const auto i = JsonInteger(j, 0, 8);
        if (!i) {
            err = "alignment index must be 0..8";
            return false;
        }
        v = TextAlignment(*i);
        return true;
    }
    if (j.is_string()) {
        for (int i = 0; i < 9; ++i)
            if (j.get<std::string>() == ALIGN_NAMES[i]) {
                v = TextAlignment(i);
                return true;
            }
    }
    err = "unknown alignment";
    return false;
}

// A font given through SetFont before any load leaves loadedFontPath_ empty and is used whatever
// the path says. Otherwise a changed path loads anew. A failed load is tried again on the next
// call but logged once per label.
Font* TextLabel::ResolveFont() {
    if (fontAsset_ && (loadedFontPath_.empty() || loadedFontPath_ == font)) return fontAsset_.get();
    if (font.empty()) return nullptr;
    fontAsset_ = Resources::Load<Font>(font);
    loadedFontPath_ = font;
    if (!fontAsset_ && !fontMissingLogged_) {
        fontMissingLogged_ = true;
        Log::Error("text: no font at " + font, this);
    }
    return fontAsset_.get();
}

const ImagePtr& TextLabel::Rendered(float pixelScale) {
    // Gives the empty results something lasting to refer to, since the method returns a reference.
    static const ImagePtr none;
    Font* f = ResolveFont();
    // Font size 36 at scale 1.5 renders at 54 pixels.
    const int px = ToIntClamped(std::round(fontSize * pixelScale));
    if (!f || text.empty() || px < 1) return none;
    const float width = transform().rect().width * pixelScale;
    // Wrap width 0 makes SDL_ttf break only at newlines.
    const int wrap = wordWrap && width >= 1 ? ToIntClamped(width) : 0;
    if (cache_ && cacheText_ == text && cachePixelSize_ == px && cacheWrap_ == wrap && cacheFont_ == f &&
        cacheAlign_ == alignment)
        return cache_;
    // The keys are stored before rendering, but a failure leaves cache_ null, so the next call
    // tries again.
    cache_.reset();
    cacheText_ = text;
    cachePixelSize_ = px;
    cacheWrap_ = wrap;
    cacheFont_ = f;
    cacheAlign_ = alignment;
    // Stays with the image: a later scale that rounds to the same pixel size and wrap reuses both.
    cacheScale_ = pixelScale;
    TTF_Font* face = f->AtSize(px);
    if (!face) return none;
    const int column = int(alignment) % 3;
    TTF_SetFontWrappedAlign(face, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // Rendered in white so the quad's colour alone tints it, and a colour change needs no new
    // image.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrap));
    if (!s) return none;
    cache_ = MakeImage(s);
    return cache_;
}

Vec2 TextLabel::PreferredSize() {
    // Uses the scale of the last render, or 1 before the first.
    const ImagePtr& img = Rendered(cacheScale_ > 0 ? cacheScale_ : 1);
    if (!img) return {};
    return {img->w / cacheScale_, img->h / cacheScale_};
}

void TextLabel::DrawGraphic(DrawContext& ctx, const Affine2& m, Color c) {
    // Output pixels per canvas unit along y, so text is rendered at the size it shows.
    const float scale = std::sqrt(m.c * m.c + m.d * m.d) * ctx.renderer.outputScale();
    // Written as a negation so that a NaN scale is rejected too.
    if (!(scale > 0.001f)) return;
    const ImagePtr& img = Rendered(scale);
    if (!img) return;
    const Rect r = transform().rect();
    const float w = img->w / scale, h = img->h / scale;
    // The enum runs row by row in threes: BottomLeft is 6, so column 0 and row 2.
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const float x = column == 0 ? r.xMin() : column == 1 ? r.xMin() + (r.width - w) / 2 : r.xMax() - w;
    // The y axis points up, so the top row hangs from yMax.
    const float y = row == 0 ? r.yMax() - h : row == 1 ? r.yMin() + (r.height - h) / 2 : r.yMin();
    const Vec2 corners[4] = {m.Apply({x, y, 0}).xy(), m.Apply({x, y + h, 0}).xy(), m.Apply({x + w, y + h, 0}).xy(),
                             m.Apply({x + w, y, 0}).xy()};
    ctx.renderer.DrawQuad(img, corners, {0, 0, 1, 1}, c);
}

} // namespace engine
