/*
 * Sets up a renderer over a memory surface or a window, starts its frames and turns a finished
 * frame into a PNG. A software renderer draws at framebuffer size into its surface; a window's
 * frame is fitted into the output by Letterbox, unless it is being captured. For a window
 * screenshot the calls go BeginCapture, a frame, SavePng, EndCapture, with capture_ telling
 * BeginFrame and ReadPixels which case holds. SDL objects belong to the Renderer once it is made,
 * and its destructor releases them in a fixed order.
 */
#include "engine/render/Renderer.h"

#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAssets.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

SDL_Color ToSdlColor(Color c) {
    // Clamping comes first because a value outside 0..255 would wrap in a Uint8. 0.5 gives 127.5,
    // which rounds to 128.
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Log::Error("render: framebuffer size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is out of range");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("render: cannot make the framebuffer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        Log::Error(std::string("render: cannot make a software renderer: ") + SDL_GetError());
        // No Renderer owns the surface yet, so it has to be freed here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = r;
    out->surface_ = surface;
    out->width_ = width;
    out->height_ = height;
    out->pictures_.Use(r, false, 0, 0);
    return out;
}

// Takes over the SDL renderer even when it fails: a bad size destroys it, so the caller must not
// use it after a null return.
std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Renderer* renderer, int width, int height) {
    if (!renderer) return nullptr;
    if (width < 1 || height < 1) {
        Log::Error("render: framebuffer size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is out of range");
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = renderer;
    out->window_ = true;
    out->width_ = width;
    out->height_ = height;
    SDL_RendererInfo info;
    // info is filled in only when the query succeeds, so its name and texture limits are read just
    // where accelerated_ is true.
    out->accelerated_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    out->nearestSampling_ = out->accelerated_ && std::strcmp(info.name, "opengl") == 0;
    // Headless drawing keeps each picture's own texture: its screenshots stay as they were.
    if (out->accelerated_)
        out->pictures_.Use(renderer, true, info.max_texture_width, info.max_texture_height);
    else
        out->pictures_.Use(renderer, false, 0, 0);
    return out;
}

Renderer::~Renderer() {
    // The picture scale is kept outside this object, so a window's renderer puts it back to 1 when
    // it goes.
    if (window_) SetPictureOutputScale(1);
    pictures_.Reset(); // textures go before their renderer
    capture_.Reset();
    output_.Reset();
    base_.Reset();
    soft_.Reset();
    // A software renderer draws into surface_, so it is destroyed before the surface is freed.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::string Renderer::driverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

void Renderer::BeginFrame(Color clear) {
    frame_.Clear();
    lastImage_ = nullptr;
    frame_.clear = ToSdlColor(clear);
    sentThisFrame_ = false;
    // A software or captured frame is as large as the framebuffer, which makes both scales 1 and
    // leaves no bands.
    if (!window_ || capture_) {
        frame_.outW = width_;
        frame_.outH = height_;
        box_ = {0, 0, width_, height_};
    } else {
        SDL_GetRendererOutputSize(renderer_, &frame_.outW, &frame_.outH);
        box_ = Letterbox(width_, height_, frame_.outW, frame_.outH);
    }
    frame_.box = box_;
    // The two scales can differ slightly because Letterbox rounds width and height separately. An
    // empty box gives 1, so the scale is never zero.
    scale_ = box_.w > 0 ? float(box_.w) / float(width_) : 1.f;
    scaleY_ = box_.h > 0 ? float(box_.h) / float(height_) : 1.f;
    // Pictures loaded from now on keep what a window of this size draws from them.
    if (window_ && !capture_ && PictureOutputScale() != std::max(scale_, scaleY_))
        SetPictureOutputScale(std::max(scale_, scaleY_));
    // The textures of pictures gone are dropped, their places in atlas pages free for others.
    pictures_.BeginFrame();
}

long long Renderer::textureBytes() const { return pictures_.textureBytes(); }

void Renderer::BeginCapture() {
    // A software renderer needs no capture, as its surface can be read at any time.
    if (!window_) return;
    // If the texture cannot be made, capture_ stays empty and ReadPixels refuses, so the
    // screenshot fails without writing a file.
    capture_ = Texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_));
    if (!capture_) Log::Error(std::string("render: cannot make the screenshot's picture: ") + SDL_GetError());
    invalid_ = true;
}

void Renderer::EndCapture() {
    if (!window_) return;
    // Drawing is turned back to the window before the texture it went to is destroyed.
    SDL_SetRenderTarget(renderer_, nullptr);
    capture_.Reset();
    invalid_ = true;
}

ImagePtr Renderer::ReadPixels() {
    if (window_ && !capture_) {
        Log::Error("render: a window's frame is read only while it is captured");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Pixels are read from the current target, so the capture is selected first; it stays selected
    // until EndCapture.
    if (window_) SDL_SetRenderTarget(renderer_, capture_.get());
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        Log::Error(std::string("render: cannot read the framebuffer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    // The surface's own deleter goes with the pointer, so callers free nothing.
    return ImagePtr(s, SDL_FreeSurface);
}

namespace {
/// An SDL stream that collects what is written to it, so the PNG encoder (which does not
/// report failed writes) never touches the file itself.
SDL_RWops* MemoryWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream holds a pointer to the caller's string, which must therefore outlive it.
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // Only "where am I" is answered; the encoder writes straight through.
        if (whence != RW_SEEK_CUR && whence != RW_SEEK_END) return SDL_SetError("memory writer: no seeking");
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of objects written, not bytes; appending to the string takes them
        // all.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        // Frees the stream alone; the collected bytes stay with the caller.
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}
} // namespace

bool Renderer::SavePng(const std::string& file) {
    ImagePtr img = ReadPixels();
    if (!img) return false;
    std::string png;
    SDL_RWops* rw = MemoryWriter(png);
    // The 1 makes the encoder close the stream, which frees rw. The file is not touched until the
    // whole PNG is in memory, so a failed encoding leaves an existing file as it was.
    if (!rw || IMG_SavePNG_RW(img.get(), rw, 1) != 0) {
        Log::Error("render: cannot encode " + file + ": " + IMG_GetError());
        return false;
    }
    std::string error;
    if (!WriteWholeFile(file, png, error)) {
        Log::Error("render: cannot write " + file + " (" + error + ")");
        return false;
    }
    return true;
}

SDL_Rect Renderer::Letterbox(int width, int height, int outW, int outH) {
    // An output without area gives an empty box, which BeginFrame checks for before it divides.
    if (width <= 0 || height <= 0 || outW <= 0 || outH <= 0) return {0, 0, 0, 0};
    // The smaller ratio makes both sides fit: 1920 x 1080 in 1280 x 800 takes 0.667 over 0.741,
    // giving 1280 x 720 at y 40.
    const double scale = std::min(double(outW) / width, double(outH) / height);
    const int w = int(std::lround(width * scale)), h = int(std::lround(height * scale));
    // Halving drops the remainder, so with 5 spare pixels 2 go to the left or top and 3 to the
    // other side.
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

} // namespace engine
