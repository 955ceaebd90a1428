#pragma once
// Reading pixels of a rendered frame in tests.

#include <SDL.h>

namespace facefall::test {

struct Rgb {
    int r, g, b;
};

/// The pixel at x and yUp (counted from the bottom row, as the engine counts) of a 32-bit surface.
inline Rgb PixelAt(SDL_Surface* s, int x, int yUp) {
    const int y = s->h - 1 - yUp;
    const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return {r, g, b};
}

} // namespace facefall::test
