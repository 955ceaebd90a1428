/*
 * Packs small pictures into shared page textures and takes their room back when they go. Add asks
 * the skyline of each live page for a rectangle, uploads the bordered picture there and returns a
 * Space; releasing that Space leads through Remove to the same skyline. A page that loses its last
 * picture loses its texture but keeps its slot, so page numbers held by other Spaces stay right.
 * Spaces point back at the atlas, which must therefore stay in place and outlive them.
 */
#include "engine/render/TextureAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace engine {

TextureAtlas::Space& TextureAtlas::Space::operator=(Space&& other) noexcept {
    if (this != &other) {
        Release();
        atlas_ = other.atlas_;
        place_ = other.place_;
        // The emptied source must not free the same rectangle a second time.
        other.atlas_ = nullptr;
    }
    return *this;
}

void TextureAtlas::Space::Release() {
    if (atlas_) atlas_->Remove(place_);
    atlas_ = nullptr;
}

void TextureAtlas::Use(SDL_Renderer* renderer, int maxW, int maxH) {
    renderer_ = renderer;
    pageW_ = maxW > 0 ? std::min(PAGE_WIDTH_PX, maxW) : PAGE_WIDTH_PX;
    pageH_ = maxH > 0 ? std::min(PAGE_HEIGHT_PX, maxH) : PAGE_HEIGHT_PX;
}

TextureAtlas::Space TextureAtlas::Add(const SDL_Surface& pixels, uint64_t& nextId) {
    if (!renderer_ || failed_ || !pixels.pixels || pixels.format->format != SDL_PIXELFORMAT_RGBA32) return {};
    // A 160 × 160 picture needs 162 × 162 texels with its border, and it is this outer size that
    // must fit the page.
    const int w = pixels.w, h = pixels.h, outerW = w + 2 * BORDER_PX, outerH = h + 2 * BORDER_PX;
    if (w < 1 || h < 1 || w > MAX_PICTURE_PX || h > MAX_PICTURE_PX || outerW > pageW_ || outerH > pageH_) return {};
    // First fit over the pages that hold pictures, then a page that was dropped or a new one.
    int page = -1;
    std::optional<SDL_Rect> outer;
    for (size_t i = 0; i < pages_.size() && !outer; ++i)
        if (pages_[i].texture && (outer = pages_[i].skyline.Insert(outerW, outerH))) page = int(i);
    if (!outer) {
        // A slot whose texture was dropped is reused before the vector grows, so MAX_PAGES limits
        // slots.
        auto unused = std::find_if(pages_.begin(), pages_.end(), [](const Page& p) { return !p.texture; });
        if (unused == pages_.end() && pages_.size() >= size_t(MAX_PAGES)) return {};
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pageW_, pageH_);
        if (!t) {
            Log::Warning(std::string("render: cannot make an atlas page (") + SDL_GetError() +
                         "); pictures keep textures of their own");
            failed_ = true;
            return {};
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        if (unused == pages_.end()) unused = pages_.insert(pages_.end(), Page{Texture(), 0, {pageW_, pageH_}});
        unused->texture = Texture(t);
        unused->id = nextId++;
        unused->skyline = TextureAtlasSkyline(pageW_, pageH_);
        page = int(unused - pages_.begin());
        outer = unused->skyline.Insert(outerW, outerH);
        if (!outer) return {};
    }
    // The picture with its edge texels repeated around it.
    bordered_.resize(size_t(outerW) * size_t(outerH));
    for (int y = 0; y < outerH; ++y) {
        // For h = 3 the five rows read source rows 0, 0, 1, 2, 2.
        const int sy = std::clamp(y - BORDER_PX, 0, h - 1);
        // The pitch is in bytes and may exceed w * 4, so the row is found by bytes before the
        // cast.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) +
                                                          size_t(sy) * size_t(pixels.pitch));
        Uint32* out = bordered_.data() + size_t(y) * size_t(outerW);
        for (int x = 0; x < BORDER_PX; ++x) out[x] = row[0], out[outerW - 1 - x] = row[w - 1];
        std::memcpy(out + BORDER_PX, row, size_t(w) * sizeof(Uint32));
    }
    Page& p = pages_[size_t(page)];
    if (SDL_UpdateTexture(p.texture.get(), &*outer, bordered_.data(), outerW * int(sizeof(Uint32))) != 0) {
        Log::Warning(std::string("render: cannot copy a picture into an atlas page (") + SDL_GetError() +
                     "); pictures keep textures of their own");
        failed_ = true;
        // No Space is handed out here, so nothing else would give this rectangle back.
        p.skyline.Remove(*outer);
        return {};
    }
    return Space(this, {page, {outer->x + BORDER_PX, outer->y + BORDER_PX, w, h}});
}

void TextureAtlas::Remove(const Place& place) {
    if (place.page < 0 || size_t(place.page) >= pages_.size()) return;
    Page& p = pages_[size_t(place.page)];
    // Must match what Insert returned: a 30 × 20 picture at (1, 1) frees 32 × 22 at (0, 0).
    p.skyline.Remove({place.texels.x - BORDER_PX, place.texels.y - BORDER_PX, place.texels.w + 2 * BORDER_PX,
                      place.texels.h + 2 * BORDER_PX});
    if (p.skyline.empty()) {
        // Nothing draws from it any more: its memory goes until a picture needs room again.
        p.texture.Reset();
        p.id = 0;
    }
}

long long TextureAtlas::bytes() const {
    long long bytes = 0;
    for (const Page& p : pages_)
        if (p.texture) bytes += 4LL * pageW_ * pageH_;
    return bytes;
}

} // namespace engine
