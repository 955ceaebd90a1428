#pragma once
// Where rectangles go in one atlas page (texels, origin top-left, y downwards). The page
// fills from its top: the "skyline" is, column by column, the first row below what is
// placed, and each rectangle goes where its bottom edge is highest (leftmost on a tie).
// Pictures of many sizes arriving smallest first (the pieces, level by level) then sit side
// by side rather than in a row each. Rows left empty above a rectangle, and rectangles given
// back that are not on the skyline, are holes that later rectangles of their size or smaller
// take first; a rectangle given back that is on the skyline lowers it again, and any hole
// it then touches with it. So a label drawn anew every frame at another size, or a picture
// that died, leaves its room to the next one.

#include <SDL.h>

#include <optional>
#include <vector>

namespace engine {

class TextureAtlasSkyline {
public:
    TextureAtlasSkyline(int width, int height);

    /// Room for a w × h rectangle (texels, top-left origin); none when the page has no room.
    std::optional<SDL_Rect> Insert(int w, int h);
    /// Gives back a rectangle Insert returned; its room is free for later ones.
    void Remove(const SDL_Rect& r);
    /// Whether nothing is placed.
    bool empty() const { return placed_ == 0; }
    /// Texels of the rectangles placed.
    long long usedTexels() const { return usedTexels_; }

private:
    /// The skyline over [x, x + w) is at y (the first free row).
    struct Segment {
        int x, y, w;
    };
    /// The lowest y at which a w-wide rectangle starting at segment i sits, or -1.
    int FitAt(size_t i, int w) const;
    /// Raises (or lowers) the skyline over [x, x + w) to y.
    void SetSkyline(int x, int w, int y);
    /// Holes whose bottom edge now lies on the skyline become sky again, and so on.
    void LowerThroughHoles();
    void AddHole(SDL_Rect r);

    int width_, height_;
    std::vector<Segment> skyline_; // left to right, covering the width, neighbours at other heights
    std::vector<SDL_Rect> holes_;  // free rooms under the skyline
    int placed_ = 0;
    long long usedTexels_ = 0;
};

} // namespace engine
