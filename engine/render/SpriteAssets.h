#pragma once
// Sprites in the resources store and in templates. Loading "Images/x" reads "Images/x.png"
// or "Images/x.svg" with its optional sidecar "<file>.meta.json" (size, pivot, border,
// pixelsPerUnit). In templates a sprite field is the resources path as a string (or null).
//
// The asset build draws each SVG picture whose sidecar gives a size to a PNG beside it
// ("Images/x.png" next to "Images/x.svg" and "Images/x.svg.meta.json"), so start-up decodes
// pixels instead of rasterising vectors. Such a PNG, having no sidecar of its own, takes the
// SVG's; it is used only when it has the size that sidecar asks for. When its size differs
// the SVG is drawn at the size asked for, and when it is not a readable PNG a warning names
// it and the SVG is drawn instead.

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

/// Output pixels per framebuffer pixel of the window pictures are drawn in (1, the default,
/// headless). While it is small enough that pictures drawn at their own size come from their
/// half-size copies (Renderer::HALF_SIZE_FROM), a picture of the asset folder of at least
/// LARGE_PICTURE_PIXELS is halved as it is decoded, on the thread that decodes it, and its own
/// pixels go at once (KeepHalfSizeOnly): they are decoded again only for a frame that shows it
/// larger. Process-wide: set before a window's first pictures load; its renderer keeps it current.
void SetPictureOutputScale(float scale);
float PictureOutputScale();
inline constexpr long long LARGE_PICTURE_PIXELS = 512 * 1024;

/// Decodes a sprite from an asset source (used by the store's loader and by bundles).
std::shared_ptr<Sprite> LoadSpriteAsset(const struct AssetSource& source);

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(const Json& j, std::shared_ptr<Sprite>& v, const FieldContext& ctx, std::string& err);
};

} // namespace engine
