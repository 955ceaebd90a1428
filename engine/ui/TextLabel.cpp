/*
 * Shows text as one rendered image. GetText picks the string: a term first, then the localized
 * value, then the plain text. Rendered turns it into a white image at a pixel size that follows
 * the scale, and keeps that image until the text, size, wrap, font, alignment or outline changes.
 * DrawGraphic places the image in the element's rectangle and tints it. PreferredSize,
 * WidestUnbreakable and InkRect measure at the scale of the last rendering, or at 1 before the
 * first, and give results in the element's units.
 */
#include "engine/ui/TextLabel.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Utf8.h"
#include "engine/data/Localization.h"
#include "engine/render/SpriteDraw.h"
#include "engine/ui/LineBreaks.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
// The position is the alignment's index: row times 3 plus column. "Right" is 5, so Placement gets
// row 1 and column 2. Reordering the names would change what templates mean.
constexpr const char* ALIGN_NAMES[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                       "Right",   "BottomLeft", "Bottom",   "BottomRight"};

template <class T>
void RegisterTextFields(ComponentTypeBuilder<T>& type) {
    type.Field("text", static_cast<std::string T::*>(&TextLabel::text))
        .Field("term", static_cast<std::string T::*>(&TextLabel::term))
        .Field("fontSize", static_cast<float T::*>(&TextLabel::fontSize))
        .Field("color", static_cast<Color T::*>(&Graphic::color))
        .Field("alignment", static_cast<TextAlignment T::*>(&TextLabel::alignment))
        .Field("font", static_cast<std::string T::*>(&TextLabel::font))
        .Field("wordWrap", static_cast<bool T::*>(&TextLabel::wordWrap))
        .Field("outlineWidth", static_cast<float T::*>(&TextLabel::outlineWidth))
        .Field("outlineShade", static_cast<float T::*>(&TextLabel::outlineShade))
        .Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

} // namespace

FACEFALL_COMPONENT(TextLabel) { RegisterTextFields(type); }
FACEFALL_COMPONENT(Text) { RegisterTextFields(type); }

// Takes an index from 0 to 8 or an exact, case-sensitive name. On failure v stays as it was and
// err says why.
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

const std::string& TextLabel::GetText() const {
    if (term.empty() && localized_.Empty()) return text;
    const uint64_t revision = Localization::Revision();
    if (revision != shownRevision_ || term != shownTerm_) {
        shown_ = term.empty() ? localized_.Resolve() : Localization::GetTranslationOr(term, "");
        shownTerm_ = term;
        shownRevision_ = revision;
    }
    return shown_;
}

// Clears the other two sources, which GetText would otherwise prefer over the plain text.
void TextLabel::SetText(std::string value) {
    text = std::move(value);
    term.clear();
    localized_ = {};
}

void TextLabel::SetText(LocalizedText value) {
    term.clear();
    localized_ = std::move(value);
    // GetText compares only the revision and the term, and neither tells two localized values
    // apart. Resetting the remembered revision makes it resolve the new one, as long as Revision()
    // does not return 0.
    shownRevision_ = 0;
}

void TextLabel::SetTerm(std::string value) {
    term = std::move(value);
    localized_ = {};
}

std::vector<std::string> TextLabel::Terms() const {
    if (!term.empty()) return {term};
    return localized_.Terms();
}

Font* TextLabel::ResolveFont() {
    // An asset with no recorded path is used whatever font says; one loaded from a path is kept
    // only while font still names it. A missing font is looked for again on each call but logged
    // once.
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
    const std::string& shown = GetText();
    if (!f || shown.empty() || px < 1) return none;
    const float width = transform().rect().width * pixelScale;
    const int wrap = wordWrap && width >= 1 ? ToIntClamped(width) : 0;
    // Rounding must not lose a thin outline: a width of 0.3 at scale 1 rounds to 0 and is raised
    // to 1 pixel.
    const int outlinePx = outlineWidth > 0 ? std::max(1, ToIntClamped(std::round(outlineWidth * pixelScale))) : 0;
    const float shade = std::clamp(outlineShade, 0.f, 1.f);
    // Whole pixels are compared, not the scale, so small scale changes reuse the image: font size
    // 20 without wrapping or outline gives 20 pixels at scale 1 and at 1.01. The shade counts only
    // with an outline.
    if (cache_ && cacheText_ == shown && cachePixelSize_ == px && cacheWrap_ == wrap && cacheFont_ == f &&
        cacheAlign_ == alignment && cacheOutline_ == outlinePx && (outlinePx == 0 || cacheShade_ == shade))
        return cache_;
    // Dropping the image before the new key is stored makes a failed rendering start over on the
    // next call, because the test above needs a cached image.
    cache_.reset();
    cacheText_ = shown;
    cachePixelSize_ = px;
    cacheWrap_ = wrap;
    cacheFont_ = f;
    cacheAlign_ = alignment;
    cacheOutline_ = outlinePx;
    // RenderOutlined reads this value, so it must be set before that call.
    cacheShade_ = shade;
    cacheScale_ = pixelScale;
    TTF_Font* face = f->AtSize(px);
    if (!face) return none;
    const int column = int(alignment) % 3;
    // Alignment is a setting of the shared face, so it is set before each rendering. It lines up
    // the rows inside the image; Placement positions the image itself.
    TTF_SetFontWrappedAlign(face, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // The lines break where the label's languages allow (LineBreaks.h), and SDL_ttf only at
    // "\n" (its own wrapping also breaks a line that fits when a "\n" ends it).
    const std::string laidOut =
        wrap > 0 ? Joined(WrapLines(shown, wrap,
                                    [face](std::string_view line) {
                                        int w = 0, h = 0;
                                        return TTF_SizeUTF8(face, std::string(line).c_str(), &w, &h) == 0 ? w : 0;
                                    }))
                 : shown;
    SDL_Surface* s = outlinePx > 0
                         ? RenderOutlined(face, laidOut, outlinePx)
                         : TTF_RenderUTF8_Blended_Wrapped(face, laidOut.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return none;
    if (!missingGlyphsLogged_) {
        if (const std::u32string missing = MissingGlyphs(); !missing.empty()) {
            missingGlyphsLogged_ = true;
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(missing.front()));
            Log::Warning("text: the font " + f->Name() + " has no glyph for " + code + " (\"" +
                             EncodeUtf8(missing.substr(0, 1)) + "\") of \"" + shown + "\"",
                         this);
        }
    }
    cache_ = MakeImage(s);
    return cache_;
}

// Renders the text twice, with the stroke and without, and joins both into one new surface that is
// handed to the caller; nullptr if a rendering or conversion fails.
SDL_Surface* TextLabel::RenderOutlined(TTF_Font* face, const std::string& shown, int outlinePx) {
    const SDL_Color white{255, 255, 255, 255};
    // The face is shared by every label of this font and size: its outline is put back at once.
    TTF_SetFontOutline(face, outlinePx);
    SDL_Surface* ring = TTF_RenderUTF8_Blended_Wrapped(face, shown.c_str(), white, 0);
    TTF_SetFontOutline(face, 0);
    SDL_Surface* fill = TTF_RenderUTF8_Blended_Wrapped(face, shown.c_str(), white, 0);
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, which the
    // indexing 0 to 3 below relies on.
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
            // With an outline of 2, output pixel (5, 7) takes fill pixel (3, 5); outside the fill
            // its alpha is 0 and the ring alone shows.
            const float fa = fillRow && fx >= 0 && fx < top->w ? fillRow[4 * fx + 3] / 255.f : 0.f;
            const float ra = px[3] / 255.f;
            const float a = fa + ra * (1 - fa);
            // The colour is divided by the joint alpha because the image stores it unmultiplied. A
            // fill alpha of 51 over a solid ring of shade 0 gives fa 0.2, a 1 and c 51.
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

float TextLabel::WidestUnbreakable() {
    const float scale = cacheScale_ > 0 ? cacheScale_ : 1;
    Font* f = ResolveFont();
    const int px = ToIntClamped(std::round(fontSize * scale));
    TTF_Font* face = f && px >= 1 ? f->AtSize(px) : nullptr;
    if (!face) return 0;
    const std::u32string chars = DecodeUtf8(GetText());
    const std::u32string_view all(chars);
    // Measures each run between break points and keeps the widest. "a big word" with wrapping
    // gives "a", "big" and "word"; without wrapping only line feeds separate runs.
    int widest = 0;
    size_t start = 0;
    for (size_t i = 1; i <= chars.size(); ++i) {
        const bool end = i == chars.size() || chars[i] == U'\n';
        if (!end && !(wordWrap && MayBreakBefore(all, i))) continue;
        // Both ends are trimmed: a run may end in spaces, and it starts on the line feed that
        // ended the run before.
        size_t stop = i;
        while (stop > start && (chars[stop - 1] == U' ' || chars[stop - 1] == U'\n')) --stop;
        while (start < stop && (chars[start] == U' ' || chars[start] == U'\n')) ++start;
        int w = 0, h = 0;
        if (stop > start && TTF_SizeUTF8(face, EncodeUtf8(all.substr(start, stop - start)).c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        start = i;
    }
    return float(widest) / scale;
}

std::u32string TextLabel::MissingGlyphs() {
    std::u32string out;
    Font* f = ResolveFont();
    if (!f) return out;
    for (char32_t c : DecodeUtf8(GetText()))
        if (c != U'\n' && !f->HasGlyph(c) && out.find(c) == std::u32string::npos) out.push_back(c);
    return out;
}

Rect TextLabel::Placement(const SDL_Surface& img, float scale) {
    const Rect r = transform().rect();
    const float w = img.w / scale, h = img.h / scale;
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    // An image wider than the rectangle overflows by alignment: 260 units centred in 200 start 30
    // left of xMin, while left aligned they run out on the right.
    const float x = column == 0 ? r.xMin() : column == 1 ? r.xMin() + (r.width - w) / 2 : r.xMax() - w;
    const float y = row == 0 ? r.yMax() - h : row == 1 ? r.yMin() + (r.height - h) / 2 : r.yMin();
    return {x, y, w, h};
}

Rect TextLabel::InkRect() {
    const float scale = cacheScale_ > 0 ? cacheScale_ : 1;
    const ImagePtr& img = Rendered(scale);
    if (!img || img->format->BytesPerPixel != 4 || SDL_LockSurface(img.get()) != 0) return {};
    // The start values are inverted so that the first inked pixel sets all four bounds; right
    // stays -1 when there is none.
    int left = img->w, right = -1, top = img->h, bottom = -1;
    for (int y = 0; y < img->h; ++y)
        for (int x = 0; x < img->w; ++x) {
            Uint8 r, g, b, a;
            const auto* row = static_cast<const Uint8*>(img->pixels) + y * img->pitch;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(row + x * 4), img->format, &r, &g, &b, &a);
            if (a == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    SDL_UnlockSurface(img.get());
    if (right < 0) return {};
    // The bounds are inclusive, hence the + 1. With scale 2, yMax 100, top 4 and bottom 23, the
    // ink runs from y 88 up to 98, a height of 10.
    const Rect at = Placement(*img, scale);
    // Image rows run down from the top; the element's y runs up.
    return {at.x + float(left) / scale, at.yMax() - float(bottom + 1) / scale, float(right + 1 - left) / scale,
            float(bottom + 1 - top) / scale};
}

void TextLabel::DrawGraphic(DrawContext& ctx, const Affine2& m, Color c) {
    // Output pixels per canvas unit along y, so text is rendered at the size it shows.
    const float scale = std::sqrt(m.c * m.c + m.d * m.d) * ctx.renderer.outputScale();
    // The negated test also stops a NaN scale, which a plain scale <= 0.001f would let through.
    if (!(scale > 0.001f)) return;
    const ImagePtr& img = Rendered(scale);
    if (!img) return;
    const auto [x, y, w, h] = Placement(*img, scale);
    const Vec2 corners[4] = {m.Apply({x, y, 0}).xy(), m.Apply({x, y + h, 0}).xy(), m.Apply({x + w, y + h, 0}).xy(),
                             m.Apply({x + w, y, 0}).xy()};
    ctx.renderer.DrawQuad(img, corners, {0, 0, 1, 1}, c);
}

} // namespace engine
