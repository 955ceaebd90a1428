#include "engine/ui/TextLabel.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteDraw.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* ALIGN_NAMES[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                       "Right",   "BottomLeft", "Bottom",   "BottomRight"};

template <class T>
void RegisterTextFields(ComponentTypeBuilder<T>& type) {
    type.Field("text", static_cast<std::string T::*>(&TextLabel::text))
        .Field("fontSize", static_cast<float T::*>(&TextLabel::fontSize))
        .Field("color", static_cast<Color T::*>(&Graphic::color))
        .Field("alignment", static_cast<TextAlignment T::*>(&TextLabel::alignment))
        .Field("font", static_cast<std::string T::*>(&TextLabel::font))
        .Field("wordWrap", static_cast<bool T::*>(&TextLabel::wordWrap))
        .Field("outlineWidth", static_cast<float T::*>(&TextLabel::outlineWidth))
        .Field("outlineShade", static_cast<float T::*>(&TextLabel::outlineShade))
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
    static const ImagePtr none;
    Font* f = ResolveFont();
    const int px = ToIntClamped(std::round(fontSize * pixelScale));
    if (!f || text.empty() || px < 1) return none;
    const float width = transform().rect().width * pixelScale;
    const int wrap = wordWrap && width >= 1 ? ToIntClamped(width) : 0;
    const int outlinePx = outlineWidth > 0 ? std::max(1, ToIntClamped(std::round(outlineWidth * pixelScale))) : 0;
    const float shade = std::clamp(outlineShade, 0.f, 1.f);
    if (cache_ && cacheText_ == text && cachePixelSize_ == px && cacheWrap_ == wrap && cacheFont_ == f &&
        cacheAlign_ == alignment && cacheOutline_ == outlinePx && (outlinePx == 0 || cacheShade_ == shade))
        return cache_;
    cache_.reset();
    cacheText_ = text;
    cachePixelSize_ = px;
    cacheWrap_ = wrap;
    cacheFont_ = f;
    cacheAlign_ = alignment;
    cacheOutline_ = outlinePx;
    cacheShade_ = shade;
    cacheScale_ = pixelScale;
    TTF_Font* face = f->AtSize(px);
    if (!face) return none;
    const int column = int(alignment) % 3;
    TTF_SetFontWrappedAlign(face, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* s =
        outlinePx > 0 ? RenderOutlined(face, wrap, outlinePx)
                      : TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrap));
    if (!s) return none;
    cache_ = MakeImage(s);
    return cache_;
}

SDL_Surface* TextLabel::RenderOutlined(TTF_Font* face, int wrap, int outlinePx) {
    const SDL_Color white{255, 255, 255, 255};
    // The face is shared by every label of this font and size: its outline is put back at once.
    TTF_SetFontOutline(face, outlinePx);
    SDL_Surface* ring = TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, Uint32(wrap));
    TTF_SetFontOutline(face, 0);
    SDL_Surface* fill = TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, Uint32(wrap));
    SDL_Surface* out = ring ? SDL_ConvertSurfaceFormat(ring, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Surface* top = fill ? SDL_ConvertSurfaceFormat(fill, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(ring);
    SDL_FreeSurface(fill);
    if (!out || !top) {
        SDL_FreeSurface(out);
        SDL_FreeSurface(top);
        return nullptr;
    }
    // The ring's glyphs sit outlinePx further right and down; the fill goes over it there
    // ("over" blending of white on the ring's grey, which the label's colour then tints).
    const float grey = 255.f * cacheShade_;
    for (int y = 0; y < out->h; ++y) {
        auto* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        const int fy = y - outlinePx;
        const Uint8* fillRow =
            fy >= 0 && fy < top->h ? static_cast<const Uint8*>(top->pixels) + fy * top->pitch : nullptr;
        for (int x = 0; x < out->w; ++x) {
            Uint8* px = row + 4 * x;
            const int fx = x - outlinePx;
            const float fa = fillRow && fx >= 0 && fx < top->w ? fillRow[4 * fx + 3] / 255.f : 0.f;
            const float ra = px[3] / 255.f;
            const float a = fa + ra * (1 - fa);
            const float c = a > 0 ? (255.f * fa + grey * ra * (1 - fa)) / a : 0.f;
            px[0] = px[1] = px[2] = Uint8(std::lround(c));
            px[3] = Uint8(std::lround(255.f * a));
        }
    }
    SDL_FreeSurface(top);
    return out;
}

Vec2 TextLabel::PreferredSize() {
    const ImagePtr& img = Rendered(cacheScale_ > 0 ? cacheScale_ : 1);
    if (!img) return {};
    return {img->w / cacheScale_, img->h / cacheScale_};
}

void TextLabel::DrawGraphic(DrawContext& ctx, const Affine2& m, Color c) {
    // Output pixels per canvas unit along y, so text is rendered at the size it shows.
    const float scale = std::sqrt(m.c * m.c + m.d * m.d) * ctx.renderer.outputScale();
    if (!(scale > 0.001f)) return;
    const ImagePtr& img = Rendered(scale);
    if (!img) return;
    const Rect r = transform().rect();
    const float w = img->w / scale, h = img->h / scale;
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const float x = column == 0 ? r.xMin() : column == 1 ? r.xMin() + (r.width - w) / 2 : r.xMax() - w;
    const float y = row == 0 ? r.yMax() - h : row == 1 ? r.yMin() + (r.height - h) / 2 : r.yMin();
    const Vec2 corners[4] = {m.Apply({x, y, 0}).xy(), m.Apply({x, y + h, 0}).xy(), m.Apply({x + w, y + h, 0}).xy(),
                             m.Apply({x + w, y, 0}).xy()};
    ctx.renderer.DrawQuad(img, corners, {0, 0, 1, 1}, c);
}

} // namespace engine
