#pragma once
// One frame as the renderer recorded it, in output pixels: the vertices and indices of every
// draw, the runs of them that share a texture and blending, and each draw's bounds. Two
// recordings tell where the second differs from the first (FindDamage), so a window redraws
// only those rectangles of a picture it keeps.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

struct RecordedFrame {
    /// Consecutive indices drawn with one texture and blend mode: one SDL_RenderGeometry call.
    struct Batch {
        SDL_Texture* texture;
        uint64_t textureId; // never reused, unlike texture addresses
        SDL_BlendMode blend;
        int firstIndex, indexCount;
        bool soft = false;    // may go through the half-resolution picture (SoftLayer.h)
        bool nearest = false; // texel for pixel: sampled nearest, otherwise filtered
        bool operator==(const Batch&) const = default;
    };
    /// One DrawQuad or DrawTriangles call.
    struct Draw {
        uint64_t textureId; // the picture's: a place in an atlas page has its own, as it is reused
        SDL_BlendMode blend;
        int firstVertex, vertexCount, firstIndex, indexCount;
        float x0, y0, x1, y1; // bounds of its vertices
    };

    /// Where the framebuffer leaves bands of the output beside it (a window of another shape):
    /// its first draw, a picture covering it opaquely (the background), again with the whole
    /// output covered, drawn in the bands behind the frame instead of black. No texture: a
    /// plain colour.
    struct Band {
        bool on = false;
        SDL_Texture* texture = nullptr;
        uint64_t textureId = 0, pictureId = 0; // as a Batch's, and a Draw's
        SDL_Vertex vertices[4]{};              // lower-left, upper-left, upper-right, lower-right
    };

    std::vector<Batch> batches;
    std::vector<Draw> draws;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Rect box{}; // the framebuffer's place in the output
    int outW = 0, outH = 0;
    SDL_Color clear{};
    bool covered = false; // the first draw fills the output opaquely: no clear
    Band band;

    /// The parts of the output outside the box (up to four: above, below, left, right);
    /// returns how many.
    int Bands(SDL_Rect out[4]) const;

    void Clear();
    /// Adds the bounds of the draw that made the vertices from `firstVertex` and the indices
    /// from `firstIndex` on, up to the current ends.
    void EndDraw(uint64_t textureId, SDL_BlendMode blend, int firstVertex, int firstIndex);
};

/// The output rectangles in which one recording differs from another.
struct FrameDamage {
    bool full = false;           // the whole output: its size, letterbox, clear or first draw changed
    std::vector<SDL_Rect> rects; // otherwise these, clipped to the output; none: the same picture
    bool none() const { return !full && rects.empty(); }
};

/// At most this many rectangles; more are merged into the ones they grow least.
constexpr int MAX_DAMAGE_RECTS = 4;
/// Rectangles covering more than this share of the output (0..1) become a full redraw.
constexpr float FULL_REDRAW_SHARE = 0.6f;
/// Output pixels added around each changed draw: filtering reaches a pixel past a vertex,
/// and three past a quad drawn at half resolution and scaled up.
constexpr int DAMAGE_MARGIN_PX = 3;

/// Output pixels from which a batch sampled nearest stays one of its own beside a filtered
/// batch of the same texture: below that, the extra call costs llvmpipe more than nearest
/// sampling saves (about 3 ns a pixel against about 35 µs a call).
constexpr double NEAREST_MIN_PX = 12000;

/// Joins each batch sampled nearest that covers fewer than NEAREST_MIN_PX output pixels to a
/// filtered neighbour of the same texture, blending and softness, filtered: its quads show
/// their texels one for one at texel centres, where filtering gives the same pixels.
void JoinSmallNearestBatches(RecordedFrame& frame);

/// Sets `batch`'s texture to the sampling the batch asks for (SDL's OpenGL renderer), before
/// it is drawn. SDL applies a change of sampling at once, also to draws it still holds, and
/// leaves OpenGL with that texture bound behind its back; so what it holds is drawn first and
/// its record of the bound texture is put right.
void UseScaleMode(SDL_Renderer* renderer, const RecordedFrame::Batch& batch);

/// How many draws at the start of two recordings are the same (none when their output
/// size, letterbox, clear, first-draw cover or band differ).
int SamePrefix(const RecordedFrame& a, const RecordedFrame& b);

/// Where `after` differs from `before`. Draws are matched in order; with the same number of
/// draws each pair is compared, otherwise the common beginning and end are kept and
/// everything between them, in both frames, is damaged.
FrameDamage FindDamage(const RecordedFrame& before, const RecordedFrame& after);

} // namespace engine
