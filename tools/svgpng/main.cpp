// facefall_svgpng IN.svg OUT.png SIZE
// Rasterises an SVG picture to a SIZE × SIZE PNG (the application icon's fixed sizes).
// Exit status 0, or 1 when the picture cannot be read or the PNG cannot be written, or 2
// for a bad command line.

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

constexpr int MAX_SIZE_PX = 4096;

int Rasterise(const char* in, const char* out, int size) {
    SDL_RWops* rw = SDL_RWFromFile(in, "rb");
    if (!rw) {
        std::fprintf(stderr, "svgpng: cannot read %s: %s\n", in, SDL_GetError());
        return 1;
    }
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!picture) {
        std::fprintf(stderr, "svgpng: %s is not a picture SDL_image can draw: %s\n", in, IMG_GetError());
        return 1;
    }
    const bool written = IMG_SavePNG(picture, out) == 0;
    if (!written) std::fprintf(stderr, "svgpng: cannot write %s: %s\n", out, IMG_GetError());
    SDL_FreeSurface(picture);
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    int size = 0;
    if (argc == 4) {
        const std::string s = argv[3];
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), size);
        if (ec != std::errc() || end != s.data() + s.size()) size = 0;
    }
    if (size < 1 || size > MAX_SIZE_PX) {
        std::fprintf(stderr, "usage: facefall_svgpng IN.svg OUT.png SIZE (1..%d)\n", MAX_SIZE_PX);
        return 2;
    }
    return Rasterise(argv[1], argv[2], size);
}
