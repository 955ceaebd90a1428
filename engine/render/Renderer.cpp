#include "engine/render/Renderer.h"

#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/render/ImagePixels.h"
#include "engine/render/SpriteAssets.h"

#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

SDL_Color ToSdlColor(Color c) {
    auto byte = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Log::Error("render: framebuffer size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is out of range");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("render: cannot make the framebuffer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        Log::Error(std::string("render: cannot make a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = r;
    out->surface_ = surface;
    out->width_ = width;
    out->height_ = height;
    return out;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Renderer* renderer, int width, int height) {
    if (!renderer) return nullptr;
    if (width < 1 || height < 1) {
        Log::Error("render: framebuffer size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is out of range");
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = renderer;
    out->window_ = true;
    out->width_ = width;
    out->height_ = height;
    SDL_RendererInfo info;
    out->accelerated_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    out->nearestSampling_ = out->accelerated_ && std::strcmp(info.name, "opengl") == 0;
    // Headless drawing keeps each picture's own texture: its screenshots stay as they were.
    if (out->accelerated_) out->atlas_.Use(renderer, info.max_texture_width, info.max_texture_height);
    return out;
}

Renderer::~Renderer() {
    if (window_) SetPictureOutputScale(1);
    textures_.clear(); // textures go before their renderer
    retired_.clear();
    atlas_.Reset();
    capture_.Reset();
    output_.Reset();
    base_.Reset();
    soft_.Reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::string Renderer::driverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

void Renderer::BeginFrame(Color clear) {
    frame_.Clear();
    lastImage_ = nullptr;
    frame_.clear = ToSdlColor(clear);
    sentThisFrame_ = false;
    if (!window_ || capture_) {
        frame_.outW = width_;
        frame_.outH = height_;
        box_ = {0, 0, width_, height_};
    } else {
        SDL_GetRendererOutputSize(renderer_, &frame_.outW, &frame_.outH);
        box_ = Letterbox(width_, height_, frame_.outW, frame_.outH);
    }
    frame_.box = box_;
    scale_ = box_.w > 0 ? float(box_.w) / float(width_) : 1.f;
    scaleY_ = box_.h > 0 ? float(box_.h) / float(height_) : 1.f;
    // Pictures loaded from now on keep what a window of this size draws from them.
    if (window_ && !capture_ && PictureOutputScale() != std::max(scale_, scaleY_))
        SetPictureOutputScale(std::max(scale_, scaleY_));
    ++framesBegun_;
    // The textures of pictures gone are dropped, their places in atlas pages free for others.
    retired_.clear();
    std::erase_if(textures_, [](const auto& kv) { return kv.second.image.expired(); });
}

namespace {
/// Sent frames the draws at the start of a window's frame must stay the same before they are
/// drawn once into a base picture that later frames copy.
constexpr int BASE_STABLE_FRAMES = 30;
/// A frame with a base picture goes straight to the window while the draws after the base
/// cover less than this many times the changed rectangles' pixels: copying a pixel costs
/// llvmpipe about half what drawing a picture's pixel does, so the rectangles' copies from
/// the base and the kept picture's copy to the window would cost more.
constexpr double BASE_DIRECT_SHARE = 1.5;
/// Frames recorded without reading an image's own pixels after which they are let go, where
/// they can be decoded again: none, since once a frame is recorded what is drawn from them is
/// in textures, and the first half-size copy made from them makes every smaller one. So a
/// large picture goes in the frame that first draws it, before the rest of the game loads.
constexpr long long ORIGINAL_KEPT_FRAMES = 0;
/// Frames recorded without reading an image's half-size copies after which they are let go:
/// long enough that a picture shown growing or shrinking, which needs another level every few
/// frames, finds them.
constexpr long long COPIES_KEPT_FRAMES = 10;
#ifdef __GLIBC__
/// Bytes of pixels let go in one frame from which the C library is asked to give its freed
/// memory back to the system.
constexpr size_t TRIM_FROM_BYTES = 1u << 20;
#endif
/// Halvings at most (a sixteenth of the size).
constexpr int MAX_LEVEL = 4;
/// Output pixels up to which a quad is drawn from the finer copy of its picture that the
/// draw before it used, instead of the next smaller one: on llvmpipe a change of texture
/// costs about as much as filling this many textured pixels.
constexpr float SAME_LEVEL_MAX_PX = 4096;
/// A picture's outline is drawn in place of its rectangle when it covers at most this share
/// of it (the rest is transparent; a disc leaves out about 17 %).
constexpr float OUTLINE_MAX_SHARE = 0.92f;
/// ...and when the output pixels it leaves out are at least this many (a quarter of them for
/// a quad drawn at half resolution). Its six triangles cost llvmpipe more than a quad's two
/// however few pixels they cover: a disc's outline is slower than the plain quad up to about
/// 100 px across and saves 5 to 15 % from 128 px on.
constexpr float OUTLINE_MIN_SAVED_PX = 1500;
/// Output pixels by which a quad's corners may miss whole pixels, and its size its texels,
/// and still be drawn texel for pixel with nearest sampling: linear filtering would mix in
/// under 1/1000 of a neighbour, less than the 1/255 a channel can show.
constexpr float EXACT_TEXEL_PX = 1e-3f;
} // namespace

Renderer::CachedTexture& Renderer::EntryFor(const ImagePtr& image) {
    auto it = textures_.find(image.get());
    if (it != textures_.end() && (it->second.image.expired() || it->second.image.lock() != image)) {
        // An old image at the same address; this frame may have drawn it already.
        retired_.push_back(std::move(it->second));
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end()) it = textures_.emplace(image.get(), CachedTexture{image, {}}).first;
    return it->second;
}

int Renderer::LevelFor(CachedTexture& entry, const ImagePtr& image, int level) {
    // Once its own pixels are read for a smaller level, every smaller level is made from them
    // at once, so that later sizes do not decode the picture again.
    const int wanted = int(entry.levels.size()) <= level && level > 0 ? MAX_LEVEL : level;
    while (int(entry.levels.size()) <= wanted && !entry.failed) {
        Level next;
        std::optional<bool> opaque;
        if (!entry.levels.empty()) {
            const TextureSlot& last = entry.levels.back().slot;
            if (last.w < 2 && last.h < 2) break;
            // The first copy may have been made where the picture was decoded.
            if (entry.levels.size() == 1) next.copy = TakeHalfSize(image);
            if (!next.copy) {
                const SDL_Surface* from = PixelsOf(entry, image, int(entry.levels.size()) - 1);
                if (!from) return -1;
                next.copy = HalveImage(*from);
            }
            if (!next.copy) {
                Log::Error(std::string("render: cannot make a half-size copy: ") + SDL_GetError());
                entry.failed = true;
                break;
            }
            entry.copiesRead = framesBegun_;
        } else {
            opaque = KnownOpaque(image); // the pixels may have gone where it was decoded
            if (!opaque && !PixelsOf(entry, image, 0)) return -1;
        }
        const SDL_Surface& pixels = next.copy ? *next.copy : *image;
        next.slot.opaque = opaque ? *opaque : IsOpaque(pixels);
        next.slot.w = pixels.w;
        next.slot.h = pixels.h;
        entry.levels.push_back(std::move(next));
    }
    return std::min(level, int(entry.levels.size()) - 1);
}

const SDL_Surface* Renderer::PixelsOf(CachedTexture& entry, const ImagePtr& image, int level) {
    if (level == 0) {
        entry.originalRead = framesBegun_;
        return RestorePixels(image) ? image.get() : nullptr;
    }
    entry.copiesRead = framesBegun_;
    Level& l = entry.levels[size_t(level)];
    if (!l.copy) {
        const SDL_Surface* from = PixelsOf(entry, image, level - 1);
        l.copy = from ? HalveImage(*from) : nullptr;
    }
    return l.copy.get();
}

const Renderer::TextureSlot* Renderer::TextureOf(CachedTexture& entry, const ImagePtr& image, int level) {
    TextureSlot& slot = entry.levels[size_t(level)].slot;
    if (slot.texture) return &slot;
    if (entry.failed) return nullptr;
    const SDL_Surface* pixels = PixelsOf(entry, image, level);
    if (pixels) {
        Level& l = entry.levels[size_t(level)];
        if ((l.space = atlas_.Add(*pixels, nextTextureId_))) {
            const TextureAtlas::Place& p = l.space.place();
            const float pw = float(atlas_.pageWidth()), ph = float(atlas_.pageHeight());
            slot.texture = atlas_.texture(p.page);
            slot.id = atlas_.textureId(p.page);
            slot.pictureId = nextTextureId_++;
            slot.shared = true;
            slot.place = {float(p.texels.x) / pw, float(p.texels.y) / ph, float(p.texels.w) / pw,
                          float(p.texels.h) / ph};
            return &slot;
        }
    }
    SDL_Texture* t = pixels ? SDL_CreateTextureFromSurface(renderer_, const_cast<SDL_Surface*>(pixels)) : nullptr;
    if (!t) {
        if (pixels) Log::Error(std::string("render: cannot make a texture: ") + SDL_GetError());
        entry.failed = true;
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    entry.levels[size_t(level)].texture = Texture(t);
    slot.texture = t;
    slot.id = slot.pictureId = nextTextureId_++;
    return &slot;
}

void Renderer::LetGoOfPixels() {
    size_t bytes = 0;
    for (auto& [key, entry] : textures_) {
        if (entry.originalRead >= 0 && framesBegun_ - entry.originalRead >= ORIGINAL_KEPT_FRAMES) {
            if (ImagePtr image = entry.image.lock(); image && ReleasePixels(image))
                bytes += size_t(image->pitch) * size_t(image->h);
            entry.originalRead = -1;
        }
        if (entry.copiesRead >= 0 && framesBegun_ - entry.copiesRead >= COPIES_KEPT_FRAMES) {
            for (Level& l : entry.levels)
                if (l.copy) bytes += size_t(std::exchange(l.copy, nullptr)->pitch) * size_t(l.slot.h);
            entry.copiesRead = -1;
        }
    }
#ifdef __GLIBC__
    // Once a large block is freed glibc keeps freed blocks up to its size for later use, and
    // decoding the next pictures then leaves that much more of the heap resident: give it back.
    if (bytes >= TRIM_FROM_BYTES) malloc_trim(0);
#else
    (void)bytes; // nothing to ask of other C libraries
#endif
}

long long Renderer::textureBytes() const {
    long long bytes = 0;
    for (const auto& [key, entry] : textures_)
        for (const Level& l : entry.levels)
            if (l.texture) bytes += 4LL * l.slot.w * l.slot.h;
    return bytes + atlas_.bytes();
}

Renderer::RegionFacts* Renderer::FactsFor(CachedTexture& entry, const ImagePtr& image, int level, const SDL_Rect& r,
                                          bool soft) {
    const uint64_t key = (uint64_t(uint16_t(r.x)) << 48) | (uint64_t(uint16_t(r.y)) << 32) |
                         (uint64_t(uint16_t(r.w)) << 16) | uint64_t(uint16_t(r.h));
    auto& regions = entry.levels[size_t(level)].regions;
    auto it = regions.find(key);
    if (it == regions.end()) {
        const SDL_Surface* pixels = PixelsOf(entry, image, level);
        if (!pixels) return nullptr;
        RegionFacts facts;
        facts.outline = VisibleOutline(*pixels, r);
        if (facts.outline) facts.uniform = UniformColor(*pixels, r);
        it = regions.emplace(key, facts).first;
    }
    if (soft && it->second.softStep < 0) {
        const SDL_Surface* pixels = PixelsOf(entry, image, level);
        it->second.softStep = pixels ? SoftStep(*pixels, r) : 255;
    }
    return &it->second;
}

void Renderer::Open(const TextureSlot* slot, SDL_BlendMode blend, bool soft, bool nearest) {
    SDL_Texture* texture = slot ? slot->texture : nullptr;
    const uint64_t id = slot ? slot->id : 0;
    if (!frame_.batches.empty()) {
        const RecordedFrame::Batch& last = frame_.batches.back();
        if (last.textureId == id && last.blend == blend && last.soft == soft && last.nearest == nearest) return;
    }
    frame_.batches.push_back({texture, id, blend, int(frame_.indices.size()), 0, soft, nearest});
}

Renderer::TexelAxes Renderer::TexelForPixel(const Vec2 corners[4], Rect uv, int pw, int ph) const {
    // Output corners: top-left, top-right, bottom-left, bottom-right (the framebuffer's y grows upwards).
    const SDL_FPoint tl = ToOutput(corners[1]), tr = ToOutput(corners[2]), bl = ToOutput(corners[0]),
                     br = ToOutput(corners[3]);
    auto same = [](float a, float b) { return std::fabs(a - b) <= EXACT_TEXEL_PX; };
    auto whole = [&](float v) { return same(v, std::round(v)); };
    if (!same(tl.y, tr.y) || !same(bl.y, br.y) || !same(tl.x, bl.x) || !same(tr.x, br.x)) return {};
    const float u0 = uv.x * float(pw), v0 = uv.y * float(ph);
    return {same(tr.x - tl.x, uv.width * float(pw)) && whole(tl.x) && whole(u0),
            same(bl.y - tl.y, uv.height * float(ph)) && whole(tl.y) && whole(v0)};
}

bool Renderer::CoversOutput(const SDL_FPoint* p) const {
    // Only the very first draw of a frame may replace the clear, and only when the whole
    // output lies inside its axis-aligned rectangle.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    for (int i = 0; i < 4; ++i) {
        const bool onX = p[i].x == x0 || p[i].x == x1, onY = p[i].y == y0 || p[i].y == y1;
        if (!onX || !onY) return false; // turned
    }
    return x0 <= 0 && y0 <= 0 && x1 >= float(frame_.outW) && y1 >= float(frame_.outH);
}

void Renderer::DrawQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color) {
    AddQuad(image, corners, uv, color, false);
}

void Renderer::DrawSoftQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color) {
    AddQuad(image, corners, uv, color, window_ && accelerated_);
}

void Renderer::AddQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color, bool soft) {
    SDL_Color c = ToSdlColor(color);
    if (c.a == 0) return;              // nothing would show
    const TextureSlot* slot = nullptr; // none: the plain colour
    const Outline* outline = nullptr;
    bool nearest = false;
    TexelAxes exact;                 // along these it is drawn texel for pixel
    std::array<SDL_FPoint, 8> fan{}; // the outline's corners as fractions of the quad
    const float destX = std::max(Vec2::Distance(corners[1], corners[2]), Vec2::Distance(corners[0], corners[3]));
    const float destY = std::max(Vec2::Distance(corners[1], corners[0]), Vec2::Distance(corners[2], corners[3]));
    if (image) {
        // The level drawn is the smallest that still has about a texel for every pixel shown.
        float texX = std::fabs(uv.width) * float(image->w), texY = std::fabs(uv.height) * float(image->h);
        int k = 0;
        while (k < MAX_LEVEL && texX >= HALF_SIZE_FROM * destX * scale_ && texY >= HALF_SIZE_FROM * destY * scaleY_) {
            texX /= 2, texY /= 2;
            ++k;
        }
        // A small quad of the picture drawn just before at the next finer level (the pieces of
        // a nine-slice, a particle system's younger particles) keeps that level: the change
        // of texture would cost more than the extra texels.
        if (accelerated_ && image.get() == lastImage_ && k == lastLevel_ + 1 &&
            destX * scale_ * destY * scaleY_ <= SAME_LEVEL_MAX_PX) {
            texX *= 2, texY *= 2;
            --k;
        }
        CachedTexture& entry = EntryFor(image);
        k = LevelFor(entry, image, k);
        if (k < 0) return;
        lastImage_ = image.get();
        lastLevel_ = k;
        const int pw = entry.levels[size_t(k)].slot.w, ph = entry.levels[size_t(k)].slot.h;
        const float u0 = std::min(uv.x, uv.x + uv.width) * float(pw);
        const float u1 = std::max(uv.x, uv.x + uv.width) * float(pw);
        const float v0 = std::min(uv.y, uv.y + uv.height) * float(ph);
        const float v1 = std::max(uv.y, uv.y + uv.height) * float(ph);
        const int x0 = std::clamp(ToIntClamped(std::floor(u0)), 0, pw);
        const int y0 = std::clamp(ToIntClamped(std::floor(v0)), 0, ph);
        const int x1 = std::clamp(ToIntClamped(std::ceil(u1)), x0, pw);
        const int y1 = std::clamp(ToIntClamped(std::ceil(v1)), y0, ph);
        const SDL_Rect texels{x0, y0, x1 - x0, y1 - y0};
        const RegionFacts* facts = FactsFor(entry, image, k, texels, soft);
        if (!facts || !facts->outline) return; // no pixels, or every texel it reaches is transparent
        if (facts->uniform) {
            // One colour: drawn untextured, which a software rasteriser fills much faster.
            const SDL_Color t = *facts->uniform;
            auto mul = [](Uint8 a, Uint8 b) { return Uint8((unsigned(a) * b + 127) / 255); };
            c = {mul(c.r, t.r), mul(c.g, t.g), mul(c.b, t.b), mul(c.a, t.a)};
            if (c.a == 0) return;
        } else {
            slot = TextureOf(entry, image, k);
            if (!slot) return;
            if (soft) {
                const float perPx =
                    std::max(texX / std::max(destX * scale_, 1.f), texY / std::max(destY * scaleY_, 1.f));
                soft = float(facts->softStep) * perPx <= SOFT_MAX_STEP_PER_PX;
            }
            // SDL's software renderer draws turned triangles less exactly than rectangles.
            const float shownPx = destX * scale_ * destY * scaleY_ * (soft ? 0.25f : 1.f);
            if (accelerated_ && facts->outline->share <= OUTLINE_MAX_SHARE &&
                (1 - facts->outline->share) * shownPx >= OUTLINE_MIN_SAVED_PX)
                outline = &*facts->outline;
            // Texel for pixel at whole-pixel offsets (a label rasterised at the size it shows,
            // a picture at its level's size): nearest sampling gives the pixels linear
            // filtering gives, for about a third less per pixel on llvmpipe.
            if (nearestSampling_ && !soft) {
                exact = TexelForPixel(corners, uv, pw, ph);
                nearest = exact.x && exact.y;
            }
        }
        if (outline) {
            // Outline corners are fractions of the texel rectangle.
            for (size_t i = 0; i < 8; ++i) {
                const float u = (float(texels.x) + outline->corners[i].x * float(texels.w)) / float(pw);
                const float v = (float(texels.y) + outline->corners[i].y * float(texels.h)) / float(ph);
                fan[i] = {uv.width != 0 ? std::clamp((u - uv.x) / uv.width, 0.f, 1.f) : 0.f,
                          uv.height != 0 ? std::clamp((v - uv.y) / uv.height, 0.f, 1.f) : 0.f};
            }
        }
    }
    // SDL's software renderer overflows on large textured triangles (a full-screen picture
    // crashes it): draw those as a grid of small tiles.
    int nx = 1, ny = 1;
    if (!accelerated_ && slot) {
        constexpr float TILE = 160;
        const float texX = std::fabs(uv.width) * float(slot->w), texY = std::fabs(uv.height) * float(slot->h);
        nx = std::clamp(ToIntClamped(std::ceil(std::max(destX, texX) / TILE)), 1, 64);
        ny = std::clamp(ToIntClamped(std::ceil(std::max(destY, texY) / TILE)), 1, 64);
    }
    // Keep texture coordinates half a texel inside the image so edges do not bleed. Along an
    // axis drawn texel for pixel only texel centres are sampled, and the pieces of a
    // nine-slice stretched the other way line up with their corners drawn texel for pixel.
    const float hu = slot && slot->w > 0 && !exact.x ? 0.5f / float(slot->w) : 0.f;
    const float hv = slot && slot->h > 0 && !exact.y ? 0.5f / float(slot->h) : 0.f;
    const bool opaque = c.a == 255 && (!slot || slot->opaque);
    const bool first = frame_.indices.empty();
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const int firstVertex = int(frame_.vertices.size()), firstIndex = int(frame_.indices.size());
    soft = soft && slot;
    Open(slot, blend, soft, nearest);
    // corners: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right; uv.y grows downwards.
    auto point = [&](float s, float t) {
        const Vec2 top = Vec2::Lerp(corners[1], corners[2], s), bottom = Vec2::Lerp(corners[0], corners[3], s);
        return ToOutput(Vec2::Lerp(top, bottom, t));
    };
    auto texel = [&](float s, float t) {
        SDL_FPoint p{uv.x + s * uv.width, uv.y + t * uv.height};
        if (slot) {
            p.x = slot->place.x + std::clamp(p.x, hu, 1.f - hu) * slot->place.width;
            p.y = slot->place.y + std::clamp(p.y, hv, 1.f - hv) * slot->place.height;
        }
        return p;
    };
    if (first && opaque) {
        const SDL_FPoint outline[4] = {point(0, 1), point(0, 0), point(1, 0), point(1, 1)};
        frame_.covered = CoversOutput(outline);
    }
    if (outline) {
        // Only the visible part: a fan over the outline's corners.
        const int base = int(frame_.vertices.size());
        for (size_t i = 0; i < fan.size(); ++i) {
            const SDL_FPoint p = fan[i];
            const SDL_FPoint q = fan[(i + fan.size() - 1) % fan.size()];
            if (i > 0 && p.x == q.x && p.y == q.y) continue; // the corner where two edges meet
            if (i + 1 == fan.size() && p.x == fan[0].x && p.y == fan[0].y) continue;
            frame_.vertices.push_back({point(p.x, p.y), c, texel(p.x, p.y)});
        }
        const int n = int(frame_.vertices.size()) - base;
        for (int i = 1; i + 1 < n; ++i)
            for (int k : {0, i, i + 1}) frame_.indices.push_back(base + k);
    } else {
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const float s0 = float(i) / nx, s1 = float(i + 1) / nx, t0 = float(j) / ny, t1 = float(j + 1) / ny;
                const int base = int(frame_.vertices.size());
                frame_.vertices.push_back({point(s0, t1), c, texel(s0, t1)});
                frame_.vertices.push_back({point(s0, t0), c, texel(s0, t0)});
                frame_.vertices.push_back({point(s1, t0), c, texel(s1, t0)});
                frame_.vertices.push_back({point(s1, t1), c, texel(s1, t1)});
                for (int k : {0, 1, 2, 0, 2, 3}) frame_.indices.push_back(base + k);
            }
    }
    frame_.batches.back().indexCount = int(frame_.indices.size()) - frame_.batches.back().firstIndex;
    frame_.EndDraw(slot ? slot->pictureId : 0, blend, firstVertex, firstIndex);
}

void Renderer::DrawTriangles(const ImagePtr& image, const Vertex* v, int count, const int* idx, int indexCount) {
    if (count <= 0 || indexCount <= 0) return;
    const TextureSlot* slot = nullptr;
    if (image) {
        CachedTexture& entry = EntryFor(image);
        slot = LevelFor(entry, image, 0) == 0 ? TextureOf(entry, image, 0) : nullptr;
        if (!slot) return;
    }
    Open(slot, SDL_BLENDMODE_BLEND, false, false);
    const int base = int(frame_.vertices.size()), firstIndex = int(frame_.indices.size());
    for (int i = 0; i < count; ++i) {
        SDL_FPoint uv{v[i].uv.x, v[i].uv.y};
        if (slot && slot->shared) {
            // In an atlas page: kept inside the picture's texels, as its own texture's edge keeps them.
            const float hu = 0.5f / float(slot->w), hv = 0.5f / float(slot->h);
            uv = {slot->place.x + std::clamp(uv.x, hu, 1.f - hu) * slot->place.width,
                  slot->place.y + std::clamp(uv.y, hv, 1.f - hv) * slot->place.height};
        }
        frame_.vertices.push_back({ToOutput(v[i].position), ToSdlColor(v[i].color), uv});
    }
    for (int i = 0; i < indexCount; ++i)
        if (idx[i] >= 0 && idx[i] < count) frame_.indices.push_back(base + idx[i]);
    frame_.batches.back().indexCount = int(frame_.indices.size()) - frame_.batches.back().firstIndex;
    frame_.EndDraw(slot ? slot->pictureId : 0, SDL_BLENDMODE_BLEND, base, firstIndex);
}

bool Renderer::KeepOutputPicture(int outW, int outH) {
    int w = 0, h = 0;
    if (output_ && SDL_QueryTexture(output_.get(), nullptr, nullptr, &w, &h) == 0 && w == outW && h == outH)
        return true;
    output_.Reset();
    if (outputFailed_ || outW < 1 || outH < 1) return false;
    output_ = Texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, outW, outH));
    if (!output_) {
        Log::Warning(std::string("render: no picture to keep the window's frame in (") + SDL_GetError() +
                     "); every frame is drawn whole");
        outputFailed_ = true;
        return false;
    }
    SDL_SetTextureBlendMode(output_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(output_.get(), SDL_ScaleModeNearest);
    outputStale_ = true; // a new picture holds nothing yet
    return true;
}

void Renderer::DrawBatches(const RecordedFrame& f, const SDL_Rect* clip, int fromIndex, int toIndex) {
    SDL_RenderSetClipRect(renderer_, clip);
    for (size_t i = 0; i < f.batches.size(); ++i) {
        const RecordedFrame::Batch& b = f.batches[i];
        const int first = std::max(b.firstIndex, fromIndex), end = std::min(b.firstIndex + b.indexCount, toIndex);
        if (end <= first) continue;
        if (b.soft) {
            size_t run = i + 1;
            while (run < f.batches.size() && f.batches[run].soft && f.batches[run].firstIndex < toIndex) ++run;
            if (soft_.Draw(renderer_, f, clip, i, run, fromIndex, toIndex, drawCalls_)) {
                i = run - 1;
                continue;
            }
        }
        if (b.texture) {
            SDL_SetTextureBlendMode(b.texture, b.blend);
            UseScaleMode(renderer_, b);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, b.blend);
        }
        SDL_RenderGeometry(renderer_, b.texture, f.vertices.data(), int(f.vertices.size()), f.indices.data() + first,
                           end - first);
        ++drawCalls_;
    }
}

void Renderer::FillWhole(const RecordedFrame& f, bool bars, int toIndex) {
    if (!f.covered) {
        // The bars are black; the framebuffer's own clear colour fills its box.
        const SDL_Color c = bars ? SDL_Color{0, 0, 0, 255} : f.clear;
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
        if (bars && (f.clear.r || f.clear.g || f.clear.b)) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, f.clear.r, f.clear.g, f.clear.b, f.clear.a);
            SDL_RenderFillRect(renderer_, &f.box);
        }
    }
    DrawBatches(f, bars ? &f.box : nullptr, 0, toIndex);
}

void Renderer::Send(const RecordedFrame& f, const FrameDamage& damage, SDL_Texture* target) {
    if (window_) SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const bool bars = f.box.x > 0 || f.box.y > 0 || f.box.w < f.outW || f.box.h < f.outH;
    const int all = int(f.indices.size());
    // With a base picture its draws are copied, not drawn again.
    const int from = baseDraws_ > 0 ? f.draws[size_t(baseDraws_)].firstIndex : 0;
    drawCalls_ = 0;
    if (damage.full) {
        if (baseDraws_ > 0) {
            SDL_RenderCopy(renderer_, base_.get(), nullptr, nullptr);
            ++drawCalls_;
            DrawBatches(f, bars ? &f.box : nullptr, from, all);
        } else {
            FillWhole(f, bars, all);
        }
    } else {
        // Each changed rectangle is drawn again from scratch, every draw clipped to it.
        for (const SDL_Rect& r : damage.rects) {
            SDL_Rect inside = r;
            if (bars && !SDL_IntersectRect(&r, &f.box, &inside)) inside = {0, 0, 0, 0};
            SDL_RenderSetClipRect(renderer_, nullptr); // the last rectangle's clip is still set
            if (baseDraws_ > 0) {
                SDL_RenderCopy(renderer_, base_.get(), &r, &r);
                ++drawCalls_;
            } else if (!f.covered) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                if (bars) {
                    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                    SDL_RenderFillRect(renderer_, &r);
                }
                SDL_SetRenderDrawColor(renderer_, f.clear.r, f.clear.g, f.clear.b, f.clear.a);
                if (inside.w > 0 && inside.h > 0) SDL_RenderFillRect(renderer_, &inside);
            }
            if (inside.w > 0 && inside.h > 0) DrawBatches(f, &inside, from, all);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

namespace {
/// Output pixels the bounds of draws [from, to) of a recording cover, overlaps counted.
double BoundsPixels(const RecordedFrame& f, size_t from, size_t to) {
    double area = 0;
    for (size_t i = from; i < to && i < f.draws.size(); ++i) {
        const RecordedFrame::Draw& d = f.draws[i];
        area += double(std::clamp(d.x1, 0.f, float(f.outW)) - std::clamp(d.x0, 0.f, float(f.outW))) *
                double(std::clamp(d.y1, 0.f, float(f.outH)) - std::clamp(d.y0, 0.f, float(f.outH)));
    }
    return area;
}
} // namespace

double Renderer::PixelsAfterBase() const { return BoundsPixels(frame_, size_t(baseDraws_), frame_.draws.size()); }

void Renderer::KeepBase(int same) {
    const RecordedFrame& f = frame_;
    // Still the base's draws at the start of this frame: it stays.
    if (baseDraws_ > 0) {
        if (int(f.draws.size()) > baseDraws_ && SamePrefix(baseFrame_, f) >= baseDraws_) return;
        baseDraws_ = 0;
    }
    if (same >= stableDraws_ && stableDraws_ > 0) {
        ++stableFrames_;
    } else {
        stableDraws_ = same;
        stableFrames_ = 0;
    }
    if (stableFrames_ < BASE_STABLE_FRAMES || stableDraws_ >= int(f.draws.size()) || baseFailed_) return;
    // Worth a picture only when its draws fill more than the output once over.
    if (BoundsPixels(f, 0, size_t(stableDraws_)) < double(f.outW) * double(f.outH)) return;
    int w = 0, h = 0;
    if (!base_ || SDL_QueryTexture(base_.get(), nullptr, nullptr, &w, &h) != 0 || w != f.outW || h != f.outH) {
        base_ = Texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, f.outW, f.outH));
        if (!base_) {
            Log::Warning(std::string("render: no base picture for the window (") + SDL_GetError() +
                         "); still parts are drawn every frame");
            baseFailed_ = true;
            return;
        }
        SDL_SetTextureBlendMode(base_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(base_.get(), SDL_ScaleModeNearest);
    }
    SDL_SetRenderTarget(renderer_, base_.get());
    const bool bars = f.box.x > 0 || f.box.y > 0 || f.box.w < f.outW || f.box.h < f.outH;
    FillWhole(f, bars, f.draws[size_t(stableDraws_)].firstIndex);
    SDL_RenderSetClipRect(renderer_, nullptr);
    baseDraws_ = stableDraws_;
    baseFrame_ = f;
    baseFrame_.draws.resize(size_t(baseDraws_));
}

bool Renderer::EndFrame() {
    LetGoOfPixels(); // the frame's textures and facts are made: drawing it reads no pixels
    if (nearestSampling_) JoinSmallNearestBatches(frame_);
    FrameDamage damage;
    if (invalid_)
        damage.full = true;
    else
        damage = FindDamage(sent_, frame_);
    if (damage.none()) return false;
    SDL_Texture* target = capture_.get(); // headless: the surface; a screenshot: its picture
    if (window_ && !capture_) {
        KeepBase(SamePrefix(sent_, frame_));
        // A whole frame goes straight to the window: copying a kept picture costs a
        // software rasteriser as much as drawing most frames. So does a frame with a base
        // picture when little follows the base: its copy and those draws cost less than the
        // changed rectangles and the kept picture's copy. Otherwise the changed rectangles
        // are drawn into the kept picture, which is first filled whole when it missed frames.
        bool rectangles = !damage.full;
        if (rectangles && baseDraws_ > 0) {
            double changed = 0;
            for (const SDL_Rect& r : damage.rects) changed += double(r.w) * double(r.h);
            rectangles = PixelsAfterBase() > BASE_DIRECT_SHARE * changed;
        }
        if (rectangles && KeepOutputPicture(frame_.outW, frame_.outH)) {
            target = output_.get();
            if (outputStale_) damage.full = true;
        }
        if (!target) damage.full = true;
        outputStale_ = !target;
    } else {
        damage.full = true;
        baseDraws_ = 0;
    }
    Send(frame_, damage, target);
    presentFromOutput_ = window_ && !capture_ && target;
    invalid_ = false;
    sentThisFrame_ = true;
    ++framesSent_;
    std::swap(frame_, sent_);
    return true;
}

void Renderer::BeginCapture() {
    if (!window_) return;
    capture_ = Texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_));
    if (!capture_) Log::Error(std::string("render: cannot make the screenshot's picture: ") + SDL_GetError());
    invalid_ = true;
}

void Renderer::EndCapture() {
    if (!window_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    capture_.Reset();
    invalid_ = true;
}

ImagePtr Renderer::ReadPixels() {
    if (window_ && !capture_) {
        Log::Error("render: a window's frame is read only while it is captured");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (window_) SDL_SetRenderTarget(renderer_, capture_.get());
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        Log::Error(std::string("render: cannot read the framebuffer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return ImagePtr(s, SDL_FreeSurface);
}

namespace {
/// An SDL stream that collects what is written to it, so the PNG encoder (which does not
/// report failed writes) never touches the file itself.
SDL_RWops* MemoryWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // Only "where am I" is answered; the encoder writes straight through.
        if (whence != RW_SEEK_CUR && whence != RW_SEEK_END) return SDL_SetError("memory writer: no seeking");
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}
} // namespace

bool Renderer::SavePng(const std::string& file) {
    ImagePtr img = ReadPixels();
    if (!img) return false;
    std::string png;
    SDL_RWops* rw = MemoryWriter(png);
    if (!rw || IMG_SavePNG_RW(img.get(), rw, 1) != 0) {
        Log::Error("render: cannot encode " + file + ": " + IMG_GetError());
        return false;
    }
    std::string error;
    if (!WriteWholeFile(file, png, error)) {
        Log::Error("render: cannot write " + file + " (" + error + ")");
        return false;
    }
    return true;
}

SDL_Rect Renderer::Letterbox(int width, int height, int outW, int outH) {
    if (width <= 0 || height <= 0 || outW <= 0 || outH <= 0) return {0, 0, 0, 0};
    const double scale = std::min(double(outW) / width, double(outH) / height);
    const int w = int(width * scale + 0.5), h = int(height * scale + 0.5);
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

void Renderer::Present() {
    if (!window_ || capture_ || !sentThisFrame_) return;
    if (presentFromOutput_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, output_.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    sentThisFrame_ = false;
}

} // namespace engine
