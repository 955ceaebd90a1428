/*
 * Opens a font's faces lazily, one per pixel size, and registers the loader that builds fonts from
 * assets. The loader supplies either a file path or bytes in memory; AtSize opens whichever is set
 * and caches the face in sizes_, which HasGlyph also draws on. One failed open sets failed_, which
 * stops later opens but not the return of cached faces.
 */
#include "engine/render/Font.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

bool Font::InitLibrary() {
    // The initialiser runs once, so a failed start is remembered and logged a single time.
    static const bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

Font::Font(std::vector<unsigned char> bytes, std::string name) : bytes_(std::move(bytes)), name_(std::move(name)) {}

std::shared_ptr<Font> Font::FromFile(std::string file, std::string name) {
    auto font = std::make_shared<Font>(std::vector<unsigned char>{}, std::move(name));
    font->file_ = std::move(file);
    return font;
}

Font::~Font() {
    // Faces stay valid until SDL_ttf quits; it is never quit while fonts live.
    if (TTF_WasInit())
        for (auto& [size, face] : sizes_) TTF_CloseFont(face);
}

TTF_Font* Font::AtSize(int size) {
    // Clamping before the lookup makes sizes 600 and 512 share one cached face.
    size = std::clamp(size, 1, 512);
    if (auto it = sizes_.find(size); it != sizes_.end()) return it->second;
    if (failed_ || (bytes_.empty() && file_.empty()) || !InitLibrary()) return nullptr;
    // SDL does not copy this memory, so bytes_ must stay unchanged while any face is open.
    SDL_RWops* rw =
        file_.empty() ? SDL_RWFromConstMem(bytes_.data(), int(bytes_.size())) : SDL_RWFromFile(file_.c_str(), "rb");
    // The 1 hands rw to SDL_ttf, which closes it even when opening fails.
    TTF_Font* face = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!face) {
        failed_ = true;
        Log::Error("text: cannot open the font " + name_ + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    sizes_[size] = face;
    return face;
}

bool Font::HasGlyph(char32_t codepoint) {
    // Coverage is the same at every size: ask any open face, or open a small one.
    TTF_Font* face = sizes_.empty() ? AtSize(GLYPH_QUERY_SIZE) : sizes_.begin()->second;
    return face && TTF_GlyphIsProvided32(face, Uint32(codepoint));
}

namespace {
const bool registered = [] {
    Resources::RegisterLoader<Font>(
        {".ttf", ".otf", ".ttc"},
        [](const AssetSource& s) -> std::shared_ptr<Font> {
            // Nothing is opened yet: a bad file first shows up in AtSize.
            if (!s.diskFile.empty()) return Font::FromFile(s.diskFile, s.file);
            if (s.bytes.size() < 12) {
                Log::Error("text: " + s.file + " is not a font");
                return nullptr;
            }
            return std::make_shared<Font>(s.bytes, s.file);
        },
        AssetBytes::OnDisk);
    return true;
}();
} // namespace

} // namespace engine
