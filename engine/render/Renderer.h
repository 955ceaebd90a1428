#pragma once
// Draws the game's framebuffer (1080 × 1920 by default) through SDL2's renderer: headless
// into an in-memory surface of the framebuffer's size, in a window at the output's size
// through the letterbox transform (a window screenshot draws at the framebuffer's size,
// BeginCapture). Positions passed in are framebuffer pixels with the origin at the
// bottom-left; the flip to SDL's top-left origin happens here.
//
// A frame is recorded between BeginFrame and EndFrame and sent only if it differs from the
// last frame sent: a still scene is neither drawn nor presented again. How a frame is drawn
// (pictures' half-size levels and atlas pages: PictureCache.h; sampling: QuadSampling.h;
// outlines: QuadOutline.h; soft runs at half resolution: SoftLayer.h; the window's kept and
// base pictures) changes what it costs, and what it shows by no more than rounding;
// docs/RENDERING.md says why each is there.

#include "engine/core/Math.h"
#include "engine/render/ImageRegion.h"
#include "engine/render/PictureCache.h"
#include "engine/render/QuadSampling.h"
#include "engine/render/RecordedFrame.h"
#include "engine/render/SoftLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

class Renderer {
public:
    /// Headless: a software renderer on an in-memory w × h surface. nullptr (and a log line)
    /// when SDL cannot make one.
    static std::unique_ptr<Renderer> CreateSoftware(int width, int height);
    /// Takes ownership of `renderer` (made for a window) and draws a w × h framebuffer into
    /// the window's output.
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Renderer* renderer, int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Texels per shown pixel from which a picture is drawn from its half-size copy: the copy
    /// then still has at least 7/8 of a texel per pixel shown (the background, a little taller
    /// than the screen, shows 1.79), for a quarter of the texels read. Sampling a picture much
    /// larger than it shows reads texels far apart, which costs a software rasteriser dearly.
    static constexpr float HALF_SIZE_FROM = 1.75f;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* sdl() const { return renderer_; }
    /// True for a hardware renderer, false for the software one.
    bool accelerated() const { return accelerated_; }
    /// SDL's name of the driver ("software", "opengl", ...).
    std::string driverName() const;

    /// Starts recording a frame that is cleared to `clear`. The letterbox bars show the
    /// frame's first draw enlarged, when it is a picture covering the framebuffer opaquely
    /// (the background); black otherwise.
    void BeginFrame(Color clear);
    /// Sends the recorded frame unless it is the frame sent last; true when it was sent.
    bool EndFrame();
    /// Makes the next EndFrame send its frame even when nothing changed (window exposed).
    void Invalidate() { invalid_ = true; }

    /// A textured quad. Corners in framebuffer pixels: lower-left, upper-left, upper-right,
    /// lower-right. `uv` is the normalised texture region (origin top-left). A null image
    /// draws the plain colour.
    void DrawQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color);
    /// As DrawQuad, for one of many overlapping quads of a soft picture (smoke, fire): in a
    /// window, where the picture is smooth at the size shown, a run of them is drawn at half
    /// the output's resolution and scaled up (engine/render/SoftLayer.h).
    void DrawSoftQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color);
    /// Triangles with per-vertex colours; positions in framebuffer pixels (origin bottom-left).
    struct Vertex {
        Vec2 position;
        Color color;
        Vec2 uv;
    };
    void DrawTriangles(const ImagePtr& image, const Vertex* vertices, int count, const int* indices, int indexCount);

    /// Output pixels per framebuffer pixel of the frame being recorded (1 headless; 0.5 for
    /// the default window): text is rasterised at the size it shows.
    float outputScale() const { return scale_; }

    /// Window only: the frames between this and EndCapture are drawn at the framebuffer's
    /// size into a picture of their own, for ReadPixels and SavePng. No-op headless.
    void BeginCapture();
    void EndCapture();

    /// The framebuffer as an RGBA32 image; nullptr on failure.
    ImagePtr ReadPixels();
    /// Writes the framebuffer as PNG; false (and a log line) on failure.
    bool SavePng(const std::string& file);

    /// Window only: presents the frame the last EndFrame sent; nothing when it sent none.
    void Present();
    /// Where the framebuffer lands in an output of outW × outH pixels (fit, centred).
    static SDL_Rect Letterbox(int width, int height, int outW, int outH);

    /// Draw calls the last sent frame took (for benchmarks).
    int drawCalls() const { return drawCalls_; }
    /// Window: how many draws at the start of the frame the base picture holds (0: none).
    int baseDraws() const { return baseDraws_; }
    /// Bytes of the pictures' textures this renderer holds, atlas pages whole (four a texel;
    /// tests, benchmarks).
    long long textureBytes() const;
    /// Frames sent so far (EndFrame returned true).
    long long framesSent() const { return framesSent_; }
    /// The frame sent last, as recorded (benchmarks replay it through bare SDL).
    const RecordedFrame& lastSent() const { return sent_; }

private:
    Renderer() = default;

    using TextureSlot = PictureCache::TextureSlot;
    /// What a quad is drawn with, once its picture's level and region are known.
    struct QuadLook {
        const TextureSlot* slot = nullptr; // none: the plain colour
        const Outline* outline = nullptr;  // filled in place of the rectangle
        SDL_Rect texels{};                 // of the level, that the quad reaches
        int pw = 0, ph = 0;                // the level's size
        TexelAxes exact;                   // along these it is drawn texel for pixel
        bool nearest = false;
        bool soft = false;
    };
    void AddQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color, bool soft);
    /// The level of `image` a quad of dest × dest framebuffer pixels showing `uv` is drawn
    /// from, and the texels across and down it reads there.
    int LevelToDraw(const ImagePtr& image, Rect uv, Vec2 dest, Vec2& texels) const;
    /// Works out `look` for a quad of `image`, its colour `c` taken down to a uniform region's;
    /// false when nothing is to be drawn.
    bool LookOf(const ImagePtr& image, const Vec2 corners[4], Rect uv, Vec2 dest, SDL_Color& c, QuadLook& look);
    /// Records the quad's vertices and indices as `look` says.
    void RecordQuad(const Vec2 corners[4], Rect uv, SDL_Color c, const QuadLook& look, Vec2 dest);
    /// Starts a batch unless the last one has the same texture, blending, softness and sampling.
    void Open(const TextureSlot* slot, SDL_BlendMode blend, bool soft, bool nearest);
    void Send(const RecordedFrame& frame, const FrameDamage& damage, SDL_Texture* target);
    /// Draws the recorded indices from `fromIndex` up to `toIndex`, clipped to `clip`.
    void DrawBatches(const RecordedFrame& frame, const SDL_Rect* clip, int fromIndex, int toIndex);
    /// Clears (the bars black or their band, the box in the clear colour) and draws the
    /// indices up to `toIndex`.
    void FillWhole(const RecordedFrame& frame, bool bars, int toIndex);
    /// Keeps, drops or makes the base picture for frame_, whose first `same` draws equal the
    /// frame sent last.
    void KeepBase(int same);
    /// Output pixels the bounds of frame_'s draws after the base picture's cover.
    double PixelsAfterBase() const;
    /// Makes output_ an outW × outH picture if it is not; false when there can be none.
    bool KeepOutputPicture(int outW, int outH);
    /// Window: where the damaged frame goes (the kept picture or the window), and how much
    /// of it is drawn.
    SDL_Texture* WindowTarget(FrameDamage& damage);
    SDL_FPoint ToOutput(Vec2 p) const { return {box_.x + p.x * scale_, box_.y + (float(height_) - p.y) * scaleY_}; }
    /// As ToOutput, with the framebuffer scaled about the output's middle to cover all of it.
    SDL_FPoint ToCover(Vec2 p) const;
    /// Whether a quad with these output corners is axis-aligned and holds all of `area`, its
    /// edges up to `slack` pixels inside the area's.
    static bool Covers(const SDL_FPoint* corners, const SDL_Rect& area, float slack = 0);
    /// Output pixels a background's edge may fall short of the letterbox's box and still give
    /// the bands: the box is rounded to whole pixels, the background's corners are not.
    static constexpr float BAND_COVER_SLACK_PX = 0.5f;
    /// Draws the frame's band (RecordedFrame::Band) where the bands meet `clip`.
    void DrawBand(const RecordedFrame& frame, const SDL_Rect& clip);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless framebuffer
    Texture capture_;                // window screenshot
    Texture output_;                 // window: the picture shown, kept between frames
    bool outputFailed_ = false;      // no such picture: every frame is drawn whole
    bool outputStale_ = true;        // the last frame went straight to the window, not into output_
    bool presentFromOutput_ = false; // the frame sent last is in output_, to be copied to the window
    // Window: the first baseDraws_ draws of the frame, drawn once into base_ (the draws that
    // stayed the same for a while: the background, the container, pieces at rest).
    Texture base_;
    SoftLayer soft_;          // runs of soft quads, drawn at half resolution
    RecordedFrame baseFrame_; // what base_ holds: its draws and their vertices
    int baseDraws_ = 0;       // 0: no base picture in use
    int stableDraws_ = 0, stableFrames_ = 0;
    bool baseFailed_ = false;
    bool window_ = false;
    int width_ = 0, height_ = 0;
    bool accelerated_ = false;
    // Batches drawn texel for pixel sample their texture's nearest texel: on SDL's OpenGL
    // renderer, where a change of a texture's sampling is known to be made safely
    // (UseScaleMode).
    bool nearestSampling_ = false;

    PictureCache pictures_;
    RecordedFrame frame_; // being recorded
    RecordedFrame sent_;  // sent last
    // The picture and level of the last textured quad recorded (a small quad keeps it).
    const SDL_Surface* lastImage_ = nullptr;
    int lastLevel_ = 0;
    bool invalid_ = true;
    bool sentThisFrame_ = false;
    SDL_Rect box_{};
    float scale_ = 1, scaleY_ = 1;
    int drawCalls_ = 0;
    long long framesSent_ = 0;
};

/// SDL_Color from a 0..1 colour.
SDL_Color ToSdlColor(Color c);

} // namespace engine
