#pragma once
// Drawing many overlapping soft quads (smoke, fire) at half the output's resolution.
//
// Particles of a smooth picture cover the same pixels many times over, and a software
// rasteriser pays for every textured, blended pixel. A run of such quads is drawn into a
// picture of half the output's width and height, which starts transparent, so it ends up
// holding their colours premultiplied by their coverage; the picture's rectangles around
// the quads are then scaled up over the output with premultiplied blending. Blending is
// associative, so this gives what drawing the quads straight onto the output gives, at a
// quarter of the pixels, as far as the pictures are smooth at the size shown (SoftStep).

#include "engine/render/RecordedFrame.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <vector>

namespace engine {

/// The largest difference between two neighbouring texels of `texels` (in alpha, or in a
/// colour channel weighted by alpha), 0..255: how sharp the picture's sharpest edge is.
int SoftStep(const SDL_Surface& image, const SDL_Rect& texels);

/// Output pixels a soft quad's picture may change by from one pixel to the next (its
/// SoftStep over the texels per pixel shown) and still be drawn at half resolution: such a
/// picture is rebuilt by the filter to within a few steps of 255.
constexpr float SOFT_MAX_STEP_PER_PX = 48;

/// The output rectangles a soft run is composed through: the bounds of `draws` (output
/// pixels) one pixel wider each way, inside `clip` (or the outW × outH output), grown to even
/// coordinates and merged where they overlap or touch; at most MAX_SOFT_RECTS (more become
/// their union).
std::vector<SDL_Rect> SoftRects(const std::vector<SDL_FRect>& draws, const SDL_Rect& clip);
constexpr int MAX_SOFT_RECTS = 8;

class SoftLayer {
public:
    /// Draws batches [firstBatch, endBatch) of `frame`, their indices inside [fromIndex,
    /// toIndex), onto the current target through the half-size picture, clipped to `clip`
    /// (null: the whole output). False, having drawn nothing, when the run is too small to
    /// gain or the renderer cannot (no target picture or no premultiplied blending): draw
    /// them directly instead.
    bool Draw(SDL_Renderer* renderer, const RecordedFrame& frame, const SDL_Rect* clip, size_t firstBatch,
              size_t endBatch, int fromIndex, int toIndex, int& drawCalls);
    /// Drops the picture (before its renderer goes).
    void Reset() { picture_.Reset(); }

private:
    /// A run of soft batches: its batches, its indices and the vertices they use.
    struct Run {
        size_t firstBatch = 0, endBatch = 0;
        int firstIndex = 0, endIndex = 0;
        int firstVertex = 0, endVertex = 0;
    };
    bool KeepPicture(SDL_Renderer* renderer, int w, int h);
    /// The run's vertices, and its draws' bounds in bounds_.
    void CollectRun(const RecordedFrame& frame, Run& run);
    /// Clears the picture around `rects` and draws the run into it at half size.
    void DrawHalfSize(SDL_Renderer* renderer, const RecordedFrame& frame, const Run& run,
                      const std::vector<SDL_Rect>& rects, int& drawCalls);

    Texture picture_;
    int w_ = 0, h_ = 0;
    bool failed_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_FRect> bounds_;
};

} // namespace engine
