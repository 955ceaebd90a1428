#pragma once
// A sprite: a region of a CPU image with a pivot, a pixels-per-unit ratio and an optional
// 9-slice border. The image is shared (atlases cut many sprites from one); textures are
// made lazily by each renderer from the image (Renderer::TextureFor).

#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

/// Shared CPU image, always in SDL_PIXELFORMAT_RGBA32.
using ImagePtr = std::shared_ptr<SDL_Surface>;

/// Takes ownership of a surface (converted to RGBA32); nullptr on failure.
ImagePtr MakeImage(SDL_Surface* surface);
/// A w × h image filled with one colour (tests, placeholders).
ImagePtr MakeSolidImage(int w, int h, Color c);

/// Border of a 9-slice sprite in pixels: left, bottom, right, top.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

/// Settings read from a "<file>.meta.json" sidecar; every key optional.
struct SpriteMeta {
    std::optional<Vec2> size; // decode size of vector images, pixels
    Vec2 pivot{0.5f, 0.5f};
    SpriteBorder border;
    float pixelsPerUnit = 100;
    /// Parses the sidecar JSON; false with a message in `error` when it is malformed.
    static bool Parse(const std::string& json, SpriteMeta& out, std::string& error);
};

class Sprite {
public:
    static constexpr int MAX_IMAGE_SIZE = 4096;
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100;

    /// `region` is in image pixels with the origin at the image's top-left corner.
    Sprite(ImagePtr image, Rect region, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT,
           SpriteBorder border = {});
    /// The whole image as one sprite.
    static std::shared_ptr<Sprite> FromImage(ImagePtr image, const SpriteMeta& meta = {});
    /// Decodes PNG or SVG bytes (told apart by their content; `extension` ".svg" takes them as
    /// SVG). Refuses other formats, an SVG that CheckSvg refuses, and images above
    /// MAX_IMAGE_SIZE on either side. nullptr and one log line naming `name` on failure.
    /// With `again` (which decodes the same picture again) the renderer may let go of the
    /// image's pixels once it has what it needs (engine/render/ImagePixels.h).
    static std::shared_ptr<Sprite> Decode(const std::vector<unsigned char>& bytes, const std::string& extension,
                                          const SpriteMeta& meta, const std::string& name,
                                          std::function<ImagePtr()> again = {});

    /// SVG pictures rasterised so far in this process, on any thread. The build draws the
    /// pictures the game shows to PNGs, so a start-up rasterises none (each one is a debug line).
    static long long SvgRasterised();

    const ImagePtr& image() const { return image_; }
    /// Region in image pixels (origin top-left).
    const Rect& rect() const { return rect_; }
    /// Size of the region in pixels.
    Vec2 size() const { return {rect_.width, rect_.height}; }
    /// Fraction of the size, from the lower-left corner.
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const SpriteBorder& border() const { return border_; }
    /// Size in world units (size ÷ pixels per unit).
    Vec2 worldSize() const { return size() / pixelsPerUnit_; }

    /// Resources path it was loaded from, when it came from the store.
    std::string name;

private:
    ImagePtr image_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    SpriteBorder border_;
};

} // namespace engine
