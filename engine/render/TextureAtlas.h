#pragma once
// Small pictures packed into a few shared textures ("pages"), so that draws of different
// pictures one after another (the pieces, the top bar's buttons and labels) go out in one
// SDL_RenderGeometry call: a software rasteriser pays for every change of texture.
//
// Each picture is surrounded by a border of its own edge texels repeated (transparent where
// its edge is transparent), so that linear filtering at its edges blends only its own colours,
// never a neighbour's. Space given back (a label drawn again with another number, a picture
// that died) is taken by later pictures, and a page left empty is dropped. Pictures larger
// than MAX_PICTURE_PX a side keep textures of their own.

#include "engine/render/Texture.h"
#include "engine/render/TextureAtlasSkyline.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class TextureAtlas {
public:
    /// Texels a side up to which a picture goes into a page: in the default window the pieces
    /// (at most 141), the particles and the interface's small pictures.
    static constexpr int MAX_PICTURE_PX = 160;
    /// Texels across and down a page (or SDL's largest texture, where that is smaller), 1 MB:
    /// what the default window's game screen draws; a busy frame with the new-face screen
    /// over it fills a second. Each page is memory whether full or not.
    static constexpr int PAGE_WIDTH_PX = 512;
    static constexpr int PAGE_HEIGHT_PX = 512;
    /// Texels of repeated edge around each picture: bilinear filtering reads one texel past
    /// the coordinate it is given.
    static constexpr int BORDER_PX = 1;
    /// Pages at most; a picture that finds no room in them keeps a texture of its own.
    static constexpr int MAX_PAGES = 8;

    /// Where a picture is: its texels in a page, the border around them.
    struct Place {
        int page = -1;
        SDL_Rect texels{};
    };
    /// A place that is given back when it goes.
    class Space {
    public:
        Space() = default;
        Space(TextureAtlas* atlas, Place place) : atlas_(atlas), place_(place) {}
        ~Space() { Release(); }
        Space(Space&& other) noexcept : atlas_(other.atlas_), place_(other.place_) { other.atlas_ = nullptr; }
        Space& operator=(Space&& other) noexcept;
        Space(const Space&) = delete;
        Space& operator=(const Space&) = delete;
        explicit operator bool() const { return atlas_ != nullptr; }
        const Place& place() const { return place_; }
        void Release();

    private:
        TextureAtlas* atlas_ = nullptr;
        Place place_;
    };

    TextureAtlas() = default;
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// Pages are made with `renderer`, at most maxW × maxH texels (SDL's largest texture; 0: no
    /// limit). Before any Add.
    void Use(SDL_Renderer* renderer, int maxW, int maxH);
    /// Copies RGBA32 `pixels` into a page with their border; none when the picture is larger
    /// than MAX_PICTURE_PX, or no page has room and no other can be made, or SDL failed at a
    /// page once (said in one log line). `nextId` numbers a new page's texture.
    Space Add(const SDL_Surface& pixels, uint64_t& nextId);
    /// The page's texture and its id (never reused), and a page's size in texels.
    SDL_Texture* texture(int page) const { return pages_[size_t(page)].texture.get(); }
    uint64_t textureId(int page) const { return pages_[size_t(page)].id; }
    int pageWidth() const { return pageW_; }
    int pageHeight() const { return pageH_; }
    /// Bytes of the pages' textures (four a texel).
    long long bytes() const;
    /// Drops every page (before their renderer goes); the spaces handed out must be gone.
    void Reset() { pages_.clear(); }

private:
    void Remove(const Place& place);

    struct Page {
        Texture texture;
        uint64_t id = 0;
        TextureAtlasSkyline skyline;
    };
    SDL_Renderer* renderer_ = nullptr;
    int pageW_ = PAGE_WIDTH_PX, pageH_ = PAGE_HEIGHT_PX;
    std::vector<Page> pages_; // a page's index stays while it holds pictures
    bool failed_ = false;     // SDL could not make or fill a page: pictures keep their own textures
    std::vector<Uint32> bordered_;
};

} // namespace engine
