#pragma once
// Images whose pixels can be let go once the renderer has what it needs from them (its
// textures, the facts of ImageRegion.h) and had again on the rare later need (a window made
// larger draws a level it never drew, a second renderer uploads it): a picture of the asset
// folder is decoded again from its file. Size and format stay meanwhile, so what reads only
// those (sprites, atlases, layout) never notices. Main thread only, like drawing.

#include "engine/render/Sprite.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

/// Decodes an image again, at the same size and format; nullptr when it cannot.
using PixelSource = std::function<ImagePtr()>;

/// Takes ownership of `surface` as MakeImage does; its pixels can be let go and had again
/// from `source` (an empty source makes a plain image). `name` says which picture in log lines.
ImagePtr MakeReloadableImage(SDL_Surface* surface, PixelSource source, std::string name);
/// Lets go of the pixels of an image made with a source (and of a half-size copy nobody took):
/// `pixels` reads null until RestorePixels. False (and nothing changes) for other images.
bool ReleasePixels(const ImagePtr& image);
/// For a picture shown at half its size or less: makes its half-size copy (HalveImage) now, on
/// the thread that decodes it, for the renderer to take instead of halving it inside a frame,
/// and lets its own pixels go at once. False (and nothing done) for an image that cannot be
/// decoded again.
bool KeepHalfSizeOnly(const ImagePtr& image);
/// The copy KeepHalfSizeOnly made, handed over once; nullptr when there is none.
ImagePtr TakeHalfSize(const ImagePtr& image);
/// Whether every pixel is opaque, as found before KeepHalfSizeOnly let the pixels go; none
/// when the image holds its pixels or nothing was found.
std::optional<bool> KnownOpaque(const ImagePtr& image);
/// Makes sure the image holds its pixels, decoding them again when they were let go. False
/// (and one log line per image) when its source fails or gives another size or format.
bool RestorePixels(const ImagePtr& image);

} // namespace engine
