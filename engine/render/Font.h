#pragma once
// A font file (TrueType, OpenType or a collection); SDL_ttf opens each point size on first
// use and keeps it for the font's life. A font of the asset folder is read from its file as
// glyphs are drawn (the CJK fonts are 20 MB, of which a game uses a few hundred glyphs); one
// from a bundle is kept as bytes.

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font {
public:
    explicit Font(std::vector<unsigned char> bytes, std::string name = {});
    /// A font read from `file` as it is used; it must stay there while the font lives.
    static std::shared_ptr<Font> FromFile(std::string file, std::string name = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The face at a pixel size (clamped to 1..512); nullptr (one log line) if it will not open.
    TTF_Font* AtSize(int size);
    const std::string& Name() const { return name_; }
    /// Whether the font draws `codepoint` with a glyph of its own (not the missing-glyph box);
    /// false when the font will not open.
    bool HasGlyph(char32_t codepoint);

    /// Resources path of the font text labels use unless told otherwise.
    static constexpr const char* DEFAULT_PATH = "Fonts/NotoSansCJK-Bold";
    /// Starts SDL_ttf once; false if it cannot start.
    static bool InitLibrary();

private:
    /// Pixel size of the face opened only to ask which glyphs the font has.
    static constexpr int GLYPH_QUERY_SIZE = 16;

    std::vector<unsigned char> bytes_;
    std::string file_; // read from here when set
    std::string name_;
    std::map<int, TTF_Font*> sizes_;
    bool failed_ = false;
};

} // namespace engine
