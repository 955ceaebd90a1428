#pragma once
// Move-only owner of an SDL_Texture. The texture belongs to the renderer that made it and
// must be released before that renderer is destroyed (Renderer keeps its textures so).

struct SDL_Texture;

namespace engine {

class Texture {
public:
    Texture() = default;
    explicit Texture(SDL_Texture* texture) : texture_(texture) {}
    ~Texture();
    Texture(Texture&& other) noexcept : texture_(other.texture_) { other.texture_ = nullptr; }
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* get() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }
    void Reset();

private:
    SDL_Texture* texture_ = nullptr;
};

} // namespace engine
