/*
 * Builds sprites from encoded picture bytes, from images already in memory and from JSON settings.
 * Decode tells PNG from SVG, refuses oversized pictures before decoding where their size is known,
 * then hands the decoded surface to a shared image that FromImage wraps in a sprite.
 * SpriteMeta::Parse supplies the settings: the size steers SVG decoding, while pivot, border and
 * pixels per unit go into the sprite. The one piece of shared state is an atomic count of SVG
 * decodes.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/ImagePixels.h"
#include "engine/render/SvgCheck.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
// The test is nested because a compiler without __has_feature could not parse its use in the same
// condition as the defined() check.
#define FACEFALL_LEAK_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through this macro instead. Defining the name twice with the same
// value is allowed.
#define FACEFALL_LEAK_SANITIZER 1
#endif
#ifdef FACEFALL_LEAK_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

// Passes an empty callback and name, so there is no way to decode such an image again.
ImagePtr MakeImage(SDL_Surface* surface) { return MakeReloadableImage(surface, {}, {}); }

// Sizes below 1 are raised to 1, so a zero or negative size still gives an image.
ImagePtr MakeSolidImage(int w, int h, Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Clamping comes first because a value outside 0..255 would wrap in a byte. 0.5 becomes 127.5
    // and rounds to 128.
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    return MakeImage(s);
}

namespace {

// Relaxed ordering is enough for a plain tally, as no other data is published through it.
std::atomic<long long> svgRasterised{0};

// Demands exactly `n` numbers. On failure `out` may be partly written, so callers must not use it
// then.
bool ReadNumbers(const nlohmann::json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        // A valid JSON number such as 1e300 does not fit a float, and is refused here.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

/// SDL2_image's SVG decoder (nanosvg, built into libSDL2_image) keeps the record of a
/// document it parses without a size (IMG_LoadSizedSVG_RW returns without freeing it: 16
/// bytes and the shapes). CheckSvg refuses such documents first; should one still get
/// through, this is the LeakSanitizer suppression for that library's leak. A suppression by
/// name would not match: LSan's fast stack traces stop inside libSDL2's SDL_malloc, before
/// the library's frames.
SDL_Surface* DecodeSvg(SDL_RWops* rw, int w, int h) {
#ifdef FACEFALL_LEAK_SANITIZER
    // Lasts until the function returns, so leaks elsewhere are still reported.
    __lsan::ScopedDisabler libraryLeaks;
#endif
    return IMG_LoadSizedSVG_RW(rw, w, h);
}

/// Width and height from a PNG header, so oversized files are refused before decoding.
bool PngSize(const std::vector<unsigned char>& b, int& w, int& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The height field read below ends at byte 23, so 24 bytes must be present.
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return false;
    auto be32 = [&](size_t at) {
        // Each byte is widened to unsigned before shifting, as a high byte shifted by 24 would
        // overflow a signed int. Bytes 0, 0, 4, 0 give 1024.
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    const uint32_t uw = be32(16), uh = be32(20);
    // Capping keeps huge values positive. 0xffffffff cast straight to int would become -1 and pass
    // the upper limit check in Decode.
    w = uw > 0x7fffffff ? 0x7fffffff : int(uw);
    h = uh > 0x7fffffff ? 0x7fffffff : int(uh);
    return true;
}

} // namespace

// Fills a local copy and assigns `out` only at the end, so a failed parse leaves the caller's
// settings as they were. Unknown keys are ignored.
bool SpriteMeta::Parse(const std::string& text, SpriteMeta& out, std::string& error) {
    // The false argument turns exceptions off; bad syntax comes back as a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    SpriteMeta m;
    float v[4];
    if (j.contains("size")) {
        // ReadNumbers must stay first in the condition, since `v` holds nothing usable until it
        // succeeds.
        if (!ReadNumbers(j["size"], 2, v) || v[0] < 1 || v[1] < 1 || v[0] > Sprite::MAX_IMAGE_SIZE ||
            v[1] > Sprite::MAX_IMAGE_SIZE) {
            error = "\"size\" must be [w, h] of numbers from 1 to " + std::to_string(Sprite::MAX_IMAGE_SIZE);
            return false;
        }
        m.size = Vec2{v[0], v[1]};
    }
    if (j.contains("pivot")) {
        // No range is imposed, so a pivot outside the picture, such as [0.5, -0.2], is accepted.
        if (!ReadNumbers(j["pivot"], 2, v)) {
            error = "\"pivot\" must be [x, y]";
            return false;
        }
        m.pivot = {v[0], v[1]};
    }
    if (j.contains("border")) {
        if (!ReadNumbers(j["border"], 4, v) || *std::min_element(v, v + 4) < 0) {
            error = "\"border\" must be [left, bottom, right, top] of numbers >= 0";
            return false;
        }
        m.border = {v[0], v[1], v[2], v[3]};
    }
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || !(j["pixelsPerUnit"].get<float>() > 0)) {
            error = "\"pixelsPerUnit\" must be a positive number";
            return false;
        }
        m.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
    out = m;
    return true;
}

// A pixels-per-unit value that is zero, negative or NaN falls back to the default, which keeps
// worldSize from dividing by zero.
Sprite::Sprite(ImagePtr image, Rect region, Vec2 pivot, float pixelsPerUnit, SpriteBorder border)
    : image_(std::move(image)), rect_(region), pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : DEFAULT_PIXELS_PER_UNIT), border_(border) {}

std::shared_ptr<Sprite> Sprite::FromImage(ImagePtr image, const SpriteMeta& meta) {
    if (!image) return nullptr;
    // The size is read here because the image pointer is moved away on the next line.
    Rect r{0, 0, float(image->w), float(image->h)};
    return std::make_shared<Sprite>(std::move(image), r, meta.pivot, meta.pixelsPerUnit, meta.border);
}

long long Sprite::SvgRasterised() { return svgRasterised.load(std::memory_order_relaxed); }

namespace {
/// Why an SVG picture is refused (empty: it is not), and the size to draw it at (0 × 0: the
/// size it declares).
std::string SvgRefusal(const std::vector<unsigned char>& bytes, const SpriteMeta& meta, int& w, int& h) {
    // `w` and `h` are written only when the settings give a size. Otherwise they keep the caller's
    // zeros, which make the decoder use the declared size.
    const int limit = Sprite::MAX_IMAGE_SIZE;
    SvgSize declared;
    std::string why;
    if (!CheckSvg({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, declared, why))
        return " is not a whole SVG picture: " + why;
    if (meta.size) {
        w = ToIntClamped(meta.size->x + 0.5f);
        h = ToIntClamped(meta.size->y + 0.5f);
        // Parse already bounds the size, but a SpriteMeta can also be filled in directly by code,
        // so the limit is tested again.
        if (w > limit || h > limit)
            return " asks for " + std::to_string(w) + "x" + std::to_string(h) + ", above the limit of " +
                   std::to_string(limit);
    } else if (declared.width > limit || declared.height > limit) {
        // Without a size asked for, the decoder renders at the size the file declares.
        return " declares " + std::to_string(ToIntClamped(std::ceil(declared.width))) + "x" +
               std::to_string(ToIntClamped(std::ceil(declared.height))) + ", above the limit of " +
               std::to_string(limit);
    }
    return {};
}
} // namespace

std::shared_ptr<Sprite> Sprite::Decode(const std::vector<unsigned char>& bytes, const std::string& extension,
                                       const SpriteMeta& meta, const std::string& name,
                                       std::function<ImagePtr()> again) {
    if (bytes.empty()) {
        Log::Error("sprite: empty file " + name);
        return nullptr;
    }
    // The stream reads straight from `bytes` without copying, and is closed before this function
    // returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    // Pictures are taken by their content, as SDL_image would: a PNG, or an SVG (under its own
    // name or another one). Its other decoders allocate whatever size a header claims.
    int pngWidth = 0, pngHeight = 0;
    // An ".svg" name skips the PNG test, so PNG bytes under that name are judged as SVG and go to
    // CheckSvg. SVG text under another name is still recognised.
    const bool png = extension != ".svg" && PngSize(bytes, pngWidth, pngHeight);
    const bool svg = !png && (extension == ".svg" || IMG_isSVG(rw));
    // Closes the stream itself, so it may be used only before the close that follows decoding.
    auto refuse = [&](const std::string& why) {
        SDL_RWclose(rw);
        Log::Error("sprite: " + name + why);
        return nullptr;
    };
    SDL_Surface* surface = nullptr;
    if (svg) {
        int w = 0, h = 0;
        if (const std::string why = SvgRefusal(bytes, meta, w, h); !why.empty()) return refuse(why);
        // Counted before decoding, so an attempt that then fails is included.
        svgRasterised.fetch_add(1, std::memory_order_relaxed);
        Log::Debug("sprite: rasterising the SVG " + name);
        surface = DecodeSvg(rw, w, h);
    } else if (png) {
        if (pngWidth > MAX_IMAGE_SIZE || pngHeight > MAX_IMAGE_SIZE)
            return refuse(" is " + std::to_string(pngWidth) + "x" + std::to_string(pngHeight) +
                          ", above the limit of " + std::to_string(MAX_IMAGE_SIZE));
        surface = IMG_LoadPNG_RW(rw);
    } else {
        return refuse(" is neither a PNG nor an SVG picture");
    }
    // Neither decoder closes the stream it is given, so this is needed whether or not a surface
    // came back.
    SDL_RWclose(rw);
    if (!surface) {
        Log::Error("sprite: cannot decode " + name + ": " + IMG_GetError());
        return nullptr;
    }
    // Checks the surface really produced, whatever the header or the settings said. It is freed
    // here because no image owns it yet.
    if (surface->w > MAX_IMAGE_SIZE || surface->h > MAX_IMAGE_SIZE || surface->w < 1 || surface->h < 1) {
        Log::Error("sprite: " + name + " is " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
                   ", outside the limit of " + std::to_string(MAX_IMAGE_SIZE));
        SDL_FreeSurface(surface);
        return nullptr;
    }
    ImagePtr image = MakeReloadableImage(surface, std::move(again), name);
    if (!image) {
        Log::Error("sprite: cannot convert " + name);
        return nullptr;
    }
    // The image is known to be non-null here, so FromImage returns a sprite and the name can be
    // set without a check.
    auto sprite = FromImage(std::move(image), meta);
    sprite->name = name;
    return sprite;
}

} // namespace engine
