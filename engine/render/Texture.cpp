/*
 * Holds at most one SDL texture and nulls the pointer whenever it is given up, so none is
 * destroyed twice.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

namespace engine {

Texture::~Texture() { Reset(); }

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        Reset();
        texture_ = other.texture_;
        other.texture_ = nullptr;
    }
    return *this;
}

void Texture::Reset() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

} // namespace engine
