#pragma once
// Draws into the game's framebuffer (1080 × 1920 by default) through SDL2's renderer.
// One code path for the window (an accelerated renderer drawing into a target texture that
// is then shown letterboxed) and headless runs (a software renderer on an in-memory surface).
//
// Positions passed in are framebuffer pixels with the origin at the bottom-left, as the
// engine's input and screen use; the flip to SDL's top-left origin happens here.
// Consecutive draws with the same image are batched into one SDL_RenderGeometry call.

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Renderer {
public:
    /// Headless: a software renderer on an in-memory w × h surface. nullptr (and a log line)
    /// when SDL cannot make one.
    static std::unique_ptr<Renderer> CreateSoftware(int width, int height);
    /// Takes ownership of `renderer` (made for a window) and draws into a w × h target texture.
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Renderer* renderer, int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* sdl() const { return renderer_; }
    /// True for a hardware renderer, false for the software one.
    bool accelerated() const { return accelerated_; }
    /// SDL's name of the driver ("software", "opengl", ...).
    std::string driverName() const;

    /// Points drawing at the framebuffer and clears it.
    void BeginFrame(Color clear);
    /// Sends the pending batch.
    void Flush();

    /// A textured quad. Corners in framebuffer pixels: lower-left, upper-left, upper-right,
    /// lower-right. `uv` is the normalised texture region (origin top-left). A null image
    /// draws the plain colour.
    void DrawQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color);
    /// Triangles with per-vertex colours; positions in framebuffer pixels (origin bottom-left).
    struct Vertex {
        Vec2 position;
        Color color;
        Vec2 uv;
    };
    void DrawTriangles(const ImagePtr& image, const Vertex* vertices, int count, const int* indices, int indexCount);

    /// The framebuffer as an RGBA32 image; nullptr on failure. Flushes first.
    ImagePtr ReadPixels();
    /// Writes the framebuffer as PNG; false (and a log line) on failure.
    bool SavePng(const std::string& file);

    /// Window only: shows the framebuffer scaled to fit the output, letterboxed, and presents.
    void Present();
    /// Where the framebuffer lands in an output of outW × outH pixels (fit, centred).
    static SDL_Rect Letterbox(int width, int height, int outW, int outH);

    /// The renderer's texture for an image, made on first use and kept while the image lives.
    SDL_Texture* TextureFor(const ImagePtr& image);
    /// Draw calls sent since BeginFrame (for benchmarks).
    int drawCalls() const { return drawCalls_; }

private:
    Renderer() = default;
    void Batch(SDL_Texture* texture);
    SDL_FPoint ToSdl(Vec2 p) const { return {p.x, float(height_) - p.y}; }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless framebuffer
    Texture target_;                 // window framebuffer
    int width_ = 0, height_ = 0;
    bool accelerated_ = false;

    struct CachedTexture {
        std::weak_ptr<SDL_Surface> image;
        Texture texture;
    };
    std::unordered_map<const SDL_Surface*, CachedTexture> textures_;
    int framesSinceSweep_ = 0;

    SDL_Texture* batchTexture_ = nullptr;
    bool batchOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
};

/// SDL_Color from a 0..1 colour.
SDL_Color ToSdlColor(Color c);

} // namespace engine
