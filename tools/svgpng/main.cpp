// facefall_svgpng IN.svg OUT.png WIDTH [HEIGHT]
// Rasterises an SVG picture to a WIDTH × HEIGHT PNG (HEIGHT defaults to WIDTH): the
// application icon's fixed sizes, and the pictures of the asset folder at their sidecar
// sizes, drawn exactly as the game's own SVG decoding draws them. The PNG is 8-bit RGBA
// without row filters at zlib's strongest level: for these flat-coloured pictures that is
// both the smallest file and about three times quicker to decode than libpng's defaults
// (6 ms against 31 for the 1080 × 1920 background). It is written beside OUT first and
// renamed, so a failed run leaves no half-written picture.
// Exit status 0, or 1 when the picture cannot be read or the PNG cannot be written, or 2
// for a bad command line.

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

constexpr int MAX_SIZE_PX = 4096;
constexpr int ZLIB_LEVEL = 9;

/// Writes an RGBA32 surface as PNG; false when libpng or the file system fails.
bool WritePng(const SDL_Surface* rgba, FILE* f) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports its errors by longjmp to here; nothing with a destructor lives in between.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, ZLIB_LEVEL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(rgba->w), png_uint_32(rgba->h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rgba->h; ++y)
        png_write_row(png, static_cast<png_const_bytep>(rgba->pixels) + size_t(y) * size_t(rgba->pitch));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

/// Writes `picture` to `file` as PNG; false (and a line on stderr) on any failure.
bool SavePng(SDL_Surface* picture, const std::string& file) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        std::fprintf(stderr, "svgpng: cannot convert the picture: %s\n", SDL_GetError());
        return false;
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    bool ok = f && WritePng(rgba, f);
    SDL_FreeSurface(rgba);
    if (f) {
        ok = std::fflush(f) == 0 && !std::ferror(f) && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) std::fprintf(stderr, "svgpng: cannot write %s\n", file.c_str());
    return ok;
}

int Rasterise(const char* in, const std::string& out, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(in, "rb");
    if (!rw) {
        std::fprintf(stderr, "svgpng: cannot read %s: %s\n", in, SDL_GetError());
        return 1;
    }
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!picture) {
        std::fprintf(stderr, "svgpng: %s is not a picture SDL_image can draw: %s\n", in, IMG_GetError());
        return 1;
    }
    const std::string part = out + ".part";
    bool written = SavePng(picture, part);
    SDL_FreeSurface(picture);
    if (written && std::rename(part.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "svgpng: cannot rename %s to %s: %s\n", part.c_str(), out.c_str(),
                     std::generic_category().message(errno).c_str());
        written = false;
    }
    if (!written) std::remove(part.c_str());
    return written ? 0 : 1;
}

/// A side length from 1 to MAX_SIZE_PX, or 0.
int ParseSize(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > MAX_SIZE_PX) return 0;
    return v;
}

} // namespace

int main(int argc, char** argv) {
    const int width = argc == 4 || argc == 5 ? ParseSize(argv[3]) : 0;
    const int height = argc == 5 ? ParseSize(argv[4]) : width;
    if (width == 0 || height == 0) {
        std::fprintf(stderr, "usage: facefall_svgpng IN.svg OUT.png WIDTH [HEIGHT] (1..%d)\n", MAX_SIZE_PX);
        return 2;
    }
    return Rasterise(argv[1], argv[2], width, height);
}
