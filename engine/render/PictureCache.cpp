#include "engine/render/PictureCache.h"

#include "engine/core/Log.h"
#include "engine/render/ImagePixels.h"
#include "engine/render/SoftLayer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <string>
#include <utility>

namespace engine {

namespace {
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
} // namespace

void PictureCache::Use(SDL_Renderer* renderer, bool atlas, int maxW, int maxH) {
    renderer_ = renderer;
    if (atlas) atlas_.Use(renderer, maxW, maxH);
}

void PictureCache::BeginFrame() {
    ++framesBegun_;
    retired_.clear();
    std::erase_if(entries_, [](const auto& kv) { return kv.second.image.expired(); });
}

void PictureCache::Reset() {
    entries_.clear();
    retired_.clear();
    atlas_.Reset();
}

PictureCache::Entry& PictureCache::EntryFor(const ImagePtr& image) {
    auto it = entries_.find(image.get());
    if (it != entries_.end() && (it->second.image.expired() || it->second.image.lock() != image)) {
        // An old image at the same address; this frame may have drawn it already.
        retired_.push_back(std::move(it->second));
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) it = entries_.emplace(image.get(), Entry{image, {}}).first;
    return it->second;
}

int PictureCache::LevelFor(Entry& entry, const ImagePtr& image, int level) {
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

const PictureCache::TextureSlot& PictureCache::SlotOf(const Entry& entry, int level) {
    return entry.levels[size_t(level)].slot;
}

const SDL_Surface* PictureCache::PixelsOf(Entry& entry, const ImagePtr& image, int level) {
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

const PictureCache::TextureSlot* PictureCache::TextureOf(Entry& entry, const ImagePtr& image, int level) {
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

const PictureCache::RegionFacts* PictureCache::FactsFor(Entry& entry, const ImagePtr& image, int level,
                                                        const SDL_Rect& r, bool soft) {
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

void PictureCache::LetGoOfPixels() {
    size_t bytes = 0;
    for (auto& [key, entry] : entries_) {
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

long long PictureCache::textureBytes() const {
    long long bytes = 0;
    for (const auto& [key, entry] : entries_)
        for (const Level& l : entry.levels)
            if (l.texture) bytes += 4LL * l.slot.w * l.slot.h;
    return bytes + atlas_.bytes();
}

} // namespace engine
