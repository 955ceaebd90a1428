#include "engine/render/Renderer.h"

#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

SDL_Color ToSdlColor(Color c) {
    auto byte = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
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
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = r;
    out->surface_ = surface;
    out->width_ = width;
    out->height_ = height;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return out;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Renderer* renderer, int width, int height) {
    if (!renderer) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        Log::Error(std::string("render: cannot make the framebuffer texture: ") + SDL_GetError());
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    std::unique_ptr<Renderer> out(new Renderer());
    out->renderer_ = renderer;
    out->target_ = Texture(target);
    out->width_ = width;
    out->height_ = height;
    SDL_RendererInfo info;
    out->accelerated_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return out;
}

Renderer::~Renderer() {
    textures_.clear(); // textures go before their renderer
    target_.Reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::string Renderer::driverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

void Renderer::BeginFrame(Color clear) {
    batchOpen_ = false;
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    if (target_) SDL_SetRenderTarget(renderer_, target_.get());
    SDL_Color c = ToSdlColor(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        std::erase_if(textures_, [](const auto& kv) { return kv.second.image.expired(); });
    }
}

SDL_Texture* Renderer::TextureFor(const ImagePtr& image) {
    if (!image) return nullptr;
    auto it = textures_.find(image.get());
    if (it != textures_.end()) {
        if (!it->second.image.expired() && it->second.image.lock() == image) return it->second.texture.get();
        textures_.erase(it); // an old image at the same address
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, image.get());
    if (!t) {
        Log::Error(std::string("render: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[image.get()] = CachedTexture{image, Texture(t)};
    return t;
}

void Renderer::Batch(SDL_Texture* texture) {
    if (batchOpen_ && texture != batchTexture_) Flush();
    batchTexture_ = texture;
    batchOpen_ = true;
}

void Renderer::Flush() {
    if (batchOpen_ && !indices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
    batchOpen_ = false;
}

void Renderer::DrawQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color) {
    if (color.a <= 0) return;
    SDL_Texture* tex = image ? TextureFor(image) : nullptr;
    if (image && !tex) return;
    // SDL's software renderer overflows on large textured triangles (a full-screen picture
    // crashes it): draw those as a grid of small tiles.
    int nx = 1, ny = 1;
    if (!accelerated_ && image) {
        constexpr float TILE = 160;
        const float destX = std::max(Vec2::Distance(corners[1], corners[2]), Vec2::Distance(corners[0], corners[3]));
        const float destY = std::max(Vec2::Distance(corners[1], corners[0]), Vec2::Distance(corners[2], corners[3]));
        const float texX = std::fabs(uv.width) * float(image->w), texY = std::fabs(uv.height) * float(image->h);
        nx = std::clamp(ToIntClamped(std::ceil(std::max(destX, texX) / TILE)), 1, 64);
        ny = std::clamp(ToIntClamped(std::ceil(std::max(destY, texY) / TILE)), 1, 64);
    }
    // Keep texture coordinates half a texel inside the image so edges do not bleed.
    const float hu = image && image->w > 0 ? 0.5f / float(image->w) : 0.f;
    const float hv = image && image->h > 0 ? 0.5f / float(image->h) : 0.f;
    Batch(tex);
    const SDL_Color c = ToSdlColor(color);
    // corners: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right; uv.y grows downwards.
    auto point = [&](float s, float t) {
        const Vec2 top = Vec2::Lerp(corners[1], corners[2], s), bottom = Vec2::Lerp(corners[0], corners[3], s);
        return Vec2::Lerp(top, bottom, t);
    };
    auto texel = [&](float s, float t) {
        SDL_FPoint p{uv.x + s * uv.width, uv.y + t * uv.height};
        if (image) {
            p.x = std::clamp(p.x, hu, 1.f - hu);
            p.y = std::clamp(p.y, hv, 1.f - hv);
        }
        return p;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float s0 = float(i) / nx, s1 = float(i + 1) / nx, t0 = float(j) / ny, t1 = float(j + 1) / ny;
            const int base = int(vertices_.size());
            vertices_.push_back({ToSdl(point(s0, t1)), c, texel(s0, t1)});
            vertices_.push_back({ToSdl(point(s0, t0)), c, texel(s0, t0)});
            vertices_.push_back({ToSdl(point(s1, t0)), c, texel(s1, t0)});
            vertices_.push_back({ToSdl(point(s1, t1)), c, texel(s1, t1)});
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
        }
}

void Renderer::DrawTriangles(const ImagePtr& image, const Vertex* v, int count, const int* idx, int indexCount) {
    if (count <= 0 || indexCount <= 0) return;
    SDL_Texture* tex = image ? TextureFor(image) : nullptr;
    if (image && !tex) return;
    Batch(tex);
    const int base = int(vertices_.size());
    for (int i = 0; i < count; ++i)
        vertices_.push_back({ToSdl(v[i].position), ToSdlColor(v[i].color), {v[i].uv.x, v[i].uv.y}});
    for (int i = 0; i < indexCount; ++i)
        if (idx[i] >= 0 && idx[i] < count) indices_.push_back(base + idx[i]);
}

ImagePtr Renderer::ReadPixels() {
    Flush();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (target_) SDL_SetRenderTarget(renderer_, target_.get());
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        Log::Error(std::string("render: cannot read the framebuffer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return ImagePtr(s, SDL_FreeSurface);
}

namespace {
/// An SDL stream that collects what is written to it, so the PNG encoder (which does not
/// report failed writes) never touches the file itself.
SDL_RWops* MemoryWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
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
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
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
    if (width <= 0 || height <= 0 || outW <= 0 || outH <= 0) return {0, 0, 0, 0};
    const double scale = std::min(double(outW) / width, double(outH) / height);
    const int w = int(width * scale + 0.5), h = int(height * scale + 0.5);
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

void Renderer::Present() {
    Flush();
    if (!target_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst = Letterbox(width_, height_, ow, oh);
    SDL_RenderCopy(renderer_, target_.get(), nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

} // namespace engine
