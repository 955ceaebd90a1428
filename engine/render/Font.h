#pragma once
// A font file (TrueType, OpenType or a collection) kept as bytes; SDL_ttf opens each
// point size from memory on first use and keeps it for the font's life.

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font {
public:
    explicit Font(std::vector<unsigned char> bytes, std::string name = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The face at a pixel size (clamped to 1..512); nullptr (one log line) if it will not open.
    TTF_Font* AtSize(int size);
    const std::string& Name() const { return name_; }

    /// Resources path of the font text labels use unless told otherwise.
    static constexpr const char* DEFAULT_PATH = "Fonts/NotoSansCJK-Bold";
    /// Starts SDL_ttf once; false if it cannot start.
    static bool InitLibrary();

private:
    std::vector<unsigned char> bytes_;
    std::string name_;
    std::map<int, TTF_Font*> sizes_;
    bool failed_ = false;
};

} // namespace engine
