#pragma once
// What one renderer keeps of the pictures it draws. For each image: its levels (level k a copy
// of 1/2^k the size, HalveImage), each level's texture (its own, or a place in an atlas page
// where it is small enough: TextureAtlas.h) and what each rectangle of it drawn holds
// (ImageRegion.h). An entry is made on first use and dropped at the first frame after its
// image is gone; pixels no frame read for a while are let go (ImagePixels.h).

#include "engine/render/ImageRegion.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class PictureCache {
public:
    /// Halvings at most (a sixteenth of the size).
    static constexpr int MAX_LEVEL = 4;

    /// A level's texture. Size and opacity are known from when the level is first needed; the
    /// texture is made when the level is first drawn textured.
    struct TextureSlot {
        SDL_Texture* texture = nullptr; // its own, or the atlas page it is in
        uint64_t id = 0;                // the texture's, never reused, unlike texture addresses
        uint64_t pictureId = 0;         // this level's (its place's in a page), never reused
        bool opaque = false;
        bool shared = false; // in an atlas page
        int w = 0, h = 0;
        Rect place{0, 0, 1, 1}; // its texels in the texture, normalised (origin top-left)
    };
    /// What a rectangle of a level's texels holds, worked out when first drawn.
    struct RegionFacts {
        std::optional<SDL_Color> uniform;
        std::optional<Outline> outline; // none: nothing visible
        int softStep = -1;              // SoftStep, worked out when first drawn soft
    };
    struct Entry;

    PictureCache() = default;
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    /// Textures are made with `renderer`; small levels go into atlas pages of at most
    /// maxW × maxH texels when `atlas` (accelerated renderers).
    void Use(SDL_Renderer* renderer, bool atlas, int maxW, int maxH);
    /// A new frame is recorded: entries of images gone are dropped, their places in pages free.
    void BeginFrame();

    /// The entry of an image, made on first use.
    Entry& EntryFor(const ImagePtr& image);
    /// Makes the levels up to `level` known; the level to draw (fewer for tiny images), -1
    /// when there is none.
    int LevelFor(Entry& entry, const ImagePtr& image, int level);
    /// A known level's slot, its texture possibly not made yet.
    static const TextureSlot& SlotOf(const Entry& entry, int level);
    /// A level's texture, made on first use; nullptr when SDL cannot make it.
    const TextureSlot* TextureOf(Entry& entry, const ImagePtr& image, int level);
    /// What `texels` of a level hold (with `soft`, their SoftStep too); nullptr when the
    /// pixels it needs cannot be had.
    const RegionFacts* FactsFor(Entry& entry, const ImagePtr& image, int level, const SDL_Rect& texels, bool soft);

    /// Lets go of the pixels nothing read for a while: images' own where they can be decoded
    /// again, half-size copies after a few frames.
    void LetGoOfPixels();
    /// Bytes of the levels' own textures and the atlas pages (four a texel).
    long long textureBytes() const;
    /// Drops every texture (before their renderer goes).
    void Reset();

    struct Level {
        ImagePtr copy;             // level k > 0: the half-size copy of level k − 1, while its pixels are read
        Texture texture;           // its own texture
        TextureAtlas::Space space; // or its place in an atlas page
        TextureSlot slot;
        std::unordered_map<uint64_t, RegionFacts> regions;
    };
    struct Entry {
        std::weak_ptr<SDL_Surface> image;
        std::vector<Level> levels;
        bool failed = false; // SDL could not make a texture or copy of it: none is tried again
        // The frames that last read the image's own pixels and its half-size copies; -1 once
        // they were let go.
        long long originalRead = -1, copiesRead = -1;
    };

private:
    /// A level's pixels, made again (or decoded again, ImagePixels.h) when they were let go;
    /// nullptr when they cannot be had.
    const SDL_Surface* PixelsOf(Entry& entry, const ImagePtr& image, int level);

    SDL_Renderer* renderer_ = nullptr;
    TextureAtlas atlas_; // accelerated renderers only; before entries_, whose places it holds
    std::unordered_map<const SDL_Surface*, Entry> entries_;
    // Entries of images gone during the frame being recorded: their textures may be drawn in it.
    std::vector<Entry> retired_;
    uint64_t nextTextureId_ = 1;
    long long framesBegun_ = 0;
};

} // namespace engine
