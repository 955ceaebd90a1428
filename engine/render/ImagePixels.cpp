#include "engine/render/ImagePixels.h"

#include "engine/core/Log.h"
#include "engine/render/ImageRegion.h"

#include <SDL.h>

#include <string>
#include <utility>

namespace engine {

namespace {

/// The deleter of every image MakeImage and MakeReloadableImage make; it also holds how to
/// have the pixels again (std::get_deleter finds it).
struct ImageHolder {
    PixelSource source;
    std::string name;
    bool restoreFailed = false; // said once; not tried again
    ImagePtr half;              // made where it was decoded, until the renderer takes it
    std::optional<bool> opaque; // found before its pixels went
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

ImageHolder* HolderOf(const ImagePtr& image) { return image ? std::get_deleter<ImageHolder>(image) : nullptr; }

/// Frees what SDL_FreeSurface would free of the pixels, and leaves it nothing to free.
void FreePixels(SDL_Surface& s) {
    if (!(s.flags & SDL_PREALLOC)) {
        if (s.flags & SDL_SIMD_ALIGNED)
            SDL_SIMDFree(s.pixels);
        else
            SDL_free(s.pixels);
    }
    s.pixels = nullptr;
    s.flags = (s.flags & ~Uint32(SDL_SIMD_ALIGNED)) | SDL_PREALLOC;
}

std::string Describe(const SDL_Surface& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

} // namespace

ImagePtr MakeReloadableImage(SDL_Surface* surface, PixelSource source, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    return ImagePtr(rgba, ImageHolder{std::move(source), std::move(name), false, nullptr, std::nullopt});
}

bool ReleasePixels(const ImagePtr& image) {
    ImageHolder* holder = HolderOf(image);
    if (!holder || !holder->source || !image->pixels || SDL_MUSTLOCK(image.get())) return false;
    if (image->flags & SDL_PREALLOC) return false; // pixels it does not own
    FreePixels(*image);
    holder->half = nullptr;
    return true;
}

bool KeepHalfSizeOnly(const ImagePtr& image) {
    ImageHolder* holder = HolderOf(image);
    if (!holder || !holder->source || !image->pixels) return false;
    ImagePtr half = HalveImage(*image);
    if (!half) return false;
    const bool opaque = IsOpaque(*image);
    if (!ReleasePixels(image)) return false;
    holder->half = std::move(half);
    holder->opaque = opaque;
    return true;
}

ImagePtr TakeHalfSize(const ImagePtr& image) {
    ImageHolder* holder = HolderOf(image);
    return holder ? std::exchange(holder->half, nullptr) : nullptr;
}

std::optional<bool> KnownOpaque(const ImagePtr& image) {
    const ImageHolder* holder = HolderOf(image);
    if (!holder || image->pixels) return std::nullopt;
    return holder->opaque;
}

bool RestorePixels(const ImagePtr& image) {
    if (!image) return false;
    if (image->pixels) return true;
    ImageHolder* holder = HolderOf(image);
    if (!holder || !holder->source || holder->restoreFailed) return false;
    ImagePtr again = holder->source();
    SDL_Surface& s = *image;
    if (!again || !again->pixels || again->w != s.w || again->h != s.h || again->pitch != s.pitch ||
        again->format->format != s.format->format || (again->flags & SDL_PREALLOC) || SDL_MUSTLOCK(again.get())) {
        holder->restoreFailed = true;
        Log::Error("render: the pixels of " + holder->name + " (" + Describe(s) + ") cannot be had again" +
                   (again ? ": it decodes as " + Describe(*again) + " now" : std::string()) + "; it is not drawn");
        return false;
    }
    // The new image's pixels move over; it goes with nothing of its own to free.
    s.pixels = again->pixels;
    s.flags = (s.flags & ~Uint32(SDL_PREALLOC | SDL_SIMD_ALIGNED)) | (again->flags & SDL_SIMD_ALIGNED);
    again->pixels = nullptr;
    again->flags = (again->flags & ~Uint32(SDL_SIMD_ALIGNED)) | SDL_PREALLOC;
    return true;
}

} // namespace engine
