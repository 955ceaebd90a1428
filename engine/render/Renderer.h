#pragma once
// Draws the game's framebuffer (1080 × 1920 by default) through SDL2's renderer.
//
// Headless runs draw with a software renderer into an in-memory surface of the framebuffer's
// size. A window draws at the output's size: framebuffer positions are mapped through the
// letterbox transform (fit, centred, bars outside) as vertices are made, so only the
// output's pixels are filled. A window screenshot draws one frame at the framebuffer's size
// instead (BeginCapture).
//
// Positions passed in are framebuffer pixels with the origin at the bottom-left, as the
// engine's input and screen use; the flip to SDL's top-left origin happens here.
//
// A frame is recorded between BeginFrame and EndFrame and sent only if it differs from the
// last frame sent (same output size, same textures, same vertices): a still scene is
// neither drawn nor presented again. A window keeps the picture it shows in a texture of
// the output's size and draws again only the rectangles where the frame changed (a piece
// falling, a label counting), every draw clipped to them; the picture is then copied to
// the window and presented; a frame drawn whole goes straight to the window instead (the
// copy would cost as much as the drawing). Consecutive draws with the same texture and
// blending go out in one SDL_RenderGeometry call; on an accelerated renderer small pictures
// (the pieces, buttons, labels and particles at the size shown) share atlas pages
// (engine/render/TextureAtlas.h), so draws of different ones one after another do too. Pictures without any transparent
// pixel are drawn without blending when their colour is opaque, and a frame whose first draw is such a picture covering
// the whole output is not cleared first.
//
// Fewer and cheaper pixels (engine/render/ImageRegion.h): a picture shown at half its size
// or less is drawn from a half-size copy (made with every smaller one when first needed, or
// where a large picture was decoded: engine/render/ImagePixels.h, KeepHalfSizeOnly), a
// region of one colour is drawn untextured, one whose every reachable texel is transparent is
// not drawn, and on an accelerated renderer only the eight-sided outline around a picture's
// visible pixels is filled, not its whole rectangle, where that leaves out enough pixels to
// pay for its extra triangles (large pictures). Runs of soft quads (particles of a smooth
// picture, DrawSoftQuad) are drawn at half the output's resolution and scaled up
// (engine/render/SoftLayer.h). On SDL's OpenGL renderer a quad that shows its picture texel
// for pixel at whole-pixel offsets (a label, a picture at its copy's size) is sampled
// nearest, which gives there the pixels filtering gives, for less; each batch records how it
// samples, and a small batch sampled nearest beside a filtered one of its texture joins it.
//
// Less memory: a texture is made only for a level that is drawn (a window showing the
// background at half size holds no full-size texture of it), and once a frame is recorded
// the pixels it read are let go: the pictures' own where they can be decoded again
// (engine/render/ImagePixels.h: those of the asset folder), the half-size copies once they
// went unread for a few frames. A later frame that needs them (a new level or region) makes
// them again.

#include "engine/core/Math.h"
#include "engine/render/ImageRegion.h"
#include "engine/render/RecordedFrame.h"
#include "engine/render/SoftLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

    /// Starts recording a frame that is cleared to `clear` (the letterbox bars are black).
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

    /// The renderer's texture of one level of an image: level k is a copy of 1/2^k the size
    /// (HalveImage). Size and opacity are known from when the level is first needed; the
    /// texture is made when the level is first drawn textured, in an atlas page where it is
    /// small enough (TextureAtlas.h).
    struct TextureSlot {
        SDL_Texture* texture = nullptr; // its own, or the atlas page it is in
        uint64_t id = 0;                // the texture's, never reused, unlike texture addresses
        uint64_t pictureId = 0;         // this level's (its place's in a page), never reused
        bool opaque = false;
        bool shared = false; // in an atlas page
        int w = 0, h = 0;
        Rect place{0, 0, 1, 1}; // its texels in the texture, normalised (origin top-left)
    };
    /// What a rectangle of a level's texels holds (ImageRegion.h), worked out when first drawn.
    struct RegionFacts {
        std::optional<SDL_Color> uniform;
        std::optional<Outline> outline; // none: nothing visible
        int softStep = -1;              // SoftStep, worked out when first drawn soft
    };
    struct Level {
        ImagePtr copy;             // level k > 0: the half-size copy of level k − 1, while its pixels are read
        Texture texture;           // its own texture
        TextureAtlas::Space space; // or its place in an atlas page
        TextureSlot slot;
        std::unordered_map<uint64_t, RegionFacts> regions;
    };
    struct CachedTexture;
    /// The cache entry of an image, made on first use and kept while the image lives.
    CachedTexture& EntryFor(const ImagePtr& image);
    /// Makes the levels up to `level` known; the level to draw (fewer for tiny images), -1
    /// when there is none.
    int LevelFor(CachedTexture& entry, const ImagePtr& image, int level);
    /// A level's pixels, made again (or decoded again, ImagePixels.h) when they were let go;
    /// nullptr when they cannot be had.
    const SDL_Surface* PixelsOf(CachedTexture& entry, const ImagePtr& image, int level);
    /// A level's texture, made on first use; nullptr when SDL cannot make it.
    const TextureSlot* TextureOf(CachedTexture& entry, const ImagePtr& image, int level);
    /// Lets go of the pixels nothing read for a while: images' own where they can be decoded
    /// again (ORIGINAL_KEPT_FRAMES), half-size copies (COPIES_KEPT_FRAMES).
    void LetGoOfPixels();
    /// nullptr when the pixels it needs cannot be had.
    /// With `soft`, its SoftStep too.
    RegionFacts* FactsFor(CachedTexture& entry, const ImagePtr& image, int level, const SDL_Rect& texels, bool soft);
    void AddQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color, bool soft);
    void Open(const TextureSlot* slot, SDL_BlendMode blend, bool soft, bool nearest);
    /// Along which axes an axis-aligned quad maps its picture's texels one to one onto output
    /// pixels at whole-pixel offsets (`pw` × `ph`: the level's size).
    struct TexelAxes {
        bool x = false, y = false;
    };
    TexelAxes TexelForPixel(const Vec2 corners[4], Rect uv, int pw, int ph) const;
    void Send(const RecordedFrame& frame, const FrameDamage& damage, SDL_Texture* target);
    /// Draws the recorded indices from `fromIndex` up to `toIndex`, clipped to `clip`.
    void DrawBatches(const RecordedFrame& frame, const SDL_Rect* clip, int fromIndex, int toIndex);
    /// Clears (bars black, the box in the clear colour) and draws the indices up to `toIndex`.
    void FillWhole(const RecordedFrame& frame, bool bars, int toIndex);
    /// Keeps, drops or makes the base picture for frame_, whose first `same` draws equal the
    /// frame sent last.
    void KeepBase(int same);
    /// Output pixels the bounds of frame_'s draws after the base picture's cover.
    double PixelsAfterBase() const;
    /// Makes output_ an outW × outH picture if it is not; false when there can be none.
    bool KeepOutputPicture(int outW, int outH);
    SDL_FPoint ToOutput(Vec2 p) const { return {box_.x + p.x * scale_, box_.y + (float(height_) - p.y) * scaleY_}; }
    bool CoversOutput(const SDL_FPoint* corners) const;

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

    struct CachedTexture {
        std::weak_ptr<SDL_Surface> image;
        std::vector<Level> levels;
        bool failed = false; // SDL could not make a texture or copy of it: none is tried again
        // The frames that last read the image's own pixels and its half-size copies; -1 once
        // they were let go.
        long long originalRead = -1, copiesRead = -1;
    };
    TextureAtlas atlas_; // accelerated renderers only; before textures_, whose places it holds
    std::unordered_map<const SDL_Surface*, CachedTexture> textures_;
    // Entries of images gone during the frame being recorded: their textures may be drawn in it.
    std::vector<CachedTexture> retired_;
    uint64_t nextTextureId_ = 1;
    long long framesBegun_ = 0;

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
