// facefall_contactsheet ASSETDIR OUT.png [PREVIEW.png] [--screens DIR]
// Renders the 21 piece faces side by side at their native sizes, then every other picture
// under ASSETDIR/Images at its sidecar size (pictures with a 9-slice border also stretched),
// each labelled, onto one PNG, so the whole art set can be judged at a glance. With
// PREVIEW.png it also composes a 1080 × 1920 sketch of the play screen from the pictures,
// to judge them together (the real layout belongs to the screen templates). With --screens,
// the PNGs of DIR (screenshots of the game, in name order) follow at a quarter of a phone
// screen's width each, labelled with their names.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies share the surface pointer and nothing frees it on destruction; the copies kept in Run's
// vectors own it, and Run frees those once at its end.
struct Picture {
    std::string path; // resources path, e.g. "Images/UI/panel"
    fs::path file;
    int w = 0, h = 0;
    std::optional<std::array<int, 4>> border; // left, bottom, right, top
    SDL_Surface* surface = nullptr;
};

constexpr int GAP = 40;
constexpr int LABEL_H = 44;
/// Width of a screenshot on the sheet, in pixels: a quarter of the design width.
constexpr int SCREEN_W = 270;

// Parsing runs with exceptions off, so a missing file and a malformed one both come back as
// nullopt.
std::optional<nlohmann::json> ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// The sidecar is optional, and a size or border with the wrong number of entries is ignored. With
// w and h still 0 the SVG is drawn at its own size. Afterwards w and h hold the size really drawn,
// which the layout relies on.
bool Load(Picture& p) {
    if (auto meta = ReadJson(p.file.string() + ".meta.json")) {
        if (meta->contains("size") && (*meta)["size"].is_array() && (*meta)["size"].size() == 2) {
            p.w = (*meta)["size"][0].get<int>();
            p.h = (*meta)["size"][1].get<int>();
        }
        if (meta->contains("border") && (*meta)["border"].is_array() && (*meta)["border"].size() == 4)
            p.border = (*meta)["border"].get<std::array<int, 4>>();
    }
    SDL_RWops* rw = SDL_RWFromFile(p.file.string().c_str(), "rb");
    if (!rw) return false;
    p.surface = IMG_LoadSizedSVG_RW(rw, p.w, p.h);
    // The SVG loader leaves the stream open, so it is closed here whether or not the picture
    // loaded.
    SDL_RWclose(rw);
    if (!p.surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(p.surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(p.surface);
    p.surface = rgba;
    p.w = rgba->w;
    p.h = rgba->h;
    return true;
}

void Blit(SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
    // A border side of 0 gives NineSlice strips without width or height, which are skipped here.
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(src, &from, dst, &to);
}

/// Draws a picture stretched to (w, h) keeping its border strips at their own size.
void NineSlice(const Picture& p, SDL_Surface* dst, int x, int y, int w, int h) {
    // The border must be set, which callers check first. With l and r of 20, a picture 100 wide
    // stretched to 300 has source columns 0, 20, 80, 100 and target columns x, x+20, x+280, x+300,
    // so just the middle 60 pixels stretch, to 260.
    const auto [l, b, r, t] = *p.border;
    const std::array<int, 4> sx = {0, l, p.w - r, p.w}, dx = {x, x + l, x + w - r, x + w};
    // Rows run downwards, so the top strip comes first here although the border stores it last.
    const std::array<int, 4> sy = {0, t, p.h - b, p.h}, dy = {y, y + t, y + h - b, y + h};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Blit(p.surface, {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]}, dst,
                 {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]});
}

void Label(TTF_Font* font, SDL_Surface* dst, const std::string& text, int x, int y) {
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{70, 40, 25, 255});
    if (!s) return;
    SDL_Rect to{x, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, dst, &to);
    SDL_FreeSurface(s);
}

// The tiles show through wherever a picture is transparent. SDL clips the fills, so a sheet 1000
// wide gets a last column of 8 pixels.
void Checker(SDL_Surface* s) {
    for (int y = 0; y < s->h; y += 32)
        for (int x = 0; x < s->w; x += 32) {
            SDL_Rect r{x, y, 32, 32};
            const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
            SDL_FillRect(s, &r, dark ? SDL_MapRGB(s->format, 196, 186, 176) : SDL_MapRGB(s->format, 214, 205, 196));
        }
}

// The pointer leads into the vector and holds until that vector changes. A missing picture gives
// null, which Put skips, so the preview simply lacks it.
const Picture* Find(const std::vector<Picture>& all, const std::string& path) {
    for (const auto& p : all)
        if (p.path == path) return &p;
    return nullptr;
}

/// Draws a picture centred on (cx, cy) at (w, h), 9-sliced when it has a border.
void Put(const Picture* p, SDL_Surface* dst, int cx, int cy, int w = 0, int h = 0) {
    if (!p || !p->surface) return;
    // A width or height of 0 stands for the picture's own.
    if (w == 0) w = p->w;
    if (h == 0) h = p->h;
    if (p->border && (w != p->w || h != p->h))
        NineSlice(*p, dst, cx - w / 2, cy - h / 2, w, h);
    else
        Blit(p->surface, {0, 0, p->w, p->h}, dst, {cx - w / 2, cy - h / 2, w, h});
}

// Draws back to front, so the order of the calls decides what covers what. The faces vector must
// hold all levels, as it is indexed by level minus one. Returns 0 when the PNG was written, as
// IMG_SavePNG does.
int Preview(const std::vector<Picture>& faces, const std::vector<Picture>& others, TTF_Font* font, const char* out) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    auto get = [&](const char* path) { return Find(others, std::string("Images/") + path); };
    Put(get("Game/background"), s, 540, 960);
    Put(get("UI/score_board"), s, 540, 170, 420, 150);
    Label(font, s, "1 234", 500, 120);
    Label(font, s, "Best: 5 678", 470, 190);
    Put(get("UI/button_round"), s, 110, 170);
    Put(get("UI/icon_settings"), s, 110, 163);
    // The container and a few faces resting in it.
    const int left = 60, right = 1020, floor = 1640;
    // The picture is 980 wide and spans y 630 to 1650, so it reaches 10 pixels past each side and
    // below the floor line at 1640.
    Put(get("Game/container"), s, 540, 1140, right - left + 20, 1020);
    Put(get("Game/danger_line"), s, 540, 700, 940, 24);
    struct Resting {
        int level, x;
    };
    const std::array<Resting, 7> resting = {{{11, 230}, {8, 560}, {6, 830}, {5, 960}, {3, 420}, {2, 700}, {1, 880}}};
    for (const auto& r : resting) {
        const Picture& f = faces[static_cast<size_t>(r.level - 1)];
        // Levels 1 to 3 are raised by 300 pixels, as if lying on the larger faces.
        const int stack = r.level <= 3 ? 300 : 0;
        // Put centres, so half the height is taken off: a face 200 tall gets its centre at 1540
        // and its lower edge on the floor at 1640.
        Put(&f, s, r.x, floor - f.h / 2 - stack);
    }
    Put(&faces[3], s, 540, 440);
    // The tail spans y 170 to 611, and the face drawn next at 620 covers its lower end.
    Put(get("Effects/tail"), s, 330, 560 - 170, 136, 441);
    Put(&faces[4], s, 330, 620);
    Put(get("Effects/merge_liquid"), s, 700, 1340 - 20, 270, 270);
    // Tool buttons along the bottom.
    Put(get("Buttons/boom_btn"), s, 380, 1800, 170, 170);
    Put(get("UI/badge"), s, 440, 1735);
    Put(get("Buttons/heart_btn"), s, 700, 1800, 170, 170);
    Put(get("UI/badge_plus"), s, 760, 1735);
    Put(get("Particles/sparkle"), s, 300, 1725);
    Put(get("Particles/sparkle"), s, 462, 1870);
    const int saved = IMG_SavePNG(s, out);
    SDL_FreeSurface(s);
    return saved;
}

// Returns 0 when all was drawn and saved, 1 on a failure and 2 on wrong usage. A picture that
// fails to load is counted and the run goes on, so one bad file still leaves a sheet to look at.
int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path screensDir;
    // The option may stand anywhere; it and its folder are taken out so that the rest can be read
    // by position. Clearing the list when the folder is absent makes the count check below print
    // the usage.
    if (auto it = std::find(args.begin(), args.end(), "--screens"); it != args.end()) {
        if (it + 1 == args.end())
            args.clear(); // the folder is missing
        else {
            screensDir = *(it + 1);
            args.erase(it, it + 2);
        }
    }
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: facefall_contactsheet ASSETDIR OUT.png [PREVIEW.png] [--screens DIR]\n");
        return 2;
    }
    const fs::path root = args[0];
    if (!fs::is_directory(root / "Images")) {
        std::fprintf(stderr, "facefall_contactsheet: %s has no Images folder\n", root.string().c_str());
        return 1;
    }
    // This program keeps its own main, so SDL must be told that before SDL_Init. Starting no
    // subsystem means that no display is needed.
    SDL_SetMainReady();
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "facefall_contactsheet: SDL start failed: %s\n", SDL_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont((root / "Fonts/NotoSansCJK-Regular.otf").string().c_str(), 26);
    // A missing font does not count as a failure; Label and labelWidth both cope with null.
    if (!font) std::fprintf(stderr, "facefall_contactsheet: no font, labels left out\n");

    // A face that fails to load keeps its slot with a null surface, so level n stays at index n -
    // 1.
    std::vector<Picture> faces(21), others;
    int failures = 0;
    for (int n = 1; n <= 21; ++n) {
        Picture& p = faces[static_cast<size_t>(n - 1)];
        p.path = "Images/Emojis/emoji_" + std::to_string(n);
        p.file = root / (p.path + ".svg");
        if (!Load(p)) {
            std::fprintf(stderr, "facefall_contactsheet: cannot render %s\n", p.path.c_str());
            ++failures;
        }
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root / "Images"))
        if (e.is_regular_file() && e.path().extension() == ".svg" && e.path().parent_path().filename() != "Emojis")
            files.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the sheet the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Picture p;
        p.file = f;
        p.path = fs::relative(f, root).replace_extension().generic_string();
        if (!Load(p)) {
            std::fprintf(stderr, "facefall_contactsheet: cannot render %s\n", p.path.c_str());
            ++failures;
            continue;
        }
        others.push_back(p);
    }

    // Layout: the faces in one row, bottom-aligned; the rest in rows wrapped at that width.
    int width = GAP, faceRow = 0;
    // A face takes at least 60 pixels plus the gap, so one 90 wide adds 130. The drawing loop must
    // advance by the same amount.
    for (const auto& p : faces) {
        width += std::max(p.w, 60) + GAP;
        faceRow = std::max(faceRow, p.h);
    }
    struct Place {
        // Points into others or screens, so neither vector may grow once its pictures have been
        // placed.
        const Picture* p;
        int x, y, w, h;
        bool stretched;
    };
    std::vector<Place> places;
    int x = GAP, y = GAP + faceRow + LABEL_H + 2 * GAP, rowH = 0;
    // Cuts the leading folder: Images/UI/panel at 300 by 200 reads "UI/panel  300×200".
    // Screenshots show just their name.
    auto labelOf = [](const Picture& p, int w, int h, bool stretched) {
        std::ostringstream text;
        if (p.path.rfind("Screens/", 0) == 0) return p.path.substr(8);
        text << p.path.substr(7) << "  " << w << "×" << h << (stretched ? " (9-slice)" : "");
        return text.str();
    };
    auto labelWidth = [font](const std::string& text) {
        int w = 0, h = 0;
        if (font) TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return w;
    };
    // A cell is as wide as the picture or its label, whichever is wider, so labels do not run into
    // each other. With a width of 1000, a cell of 300 at x 700 would need 1040 and starts a new
    // row. One wider than the sheet gets a row to itself and is cut at the edge.
    auto place = [&](const Picture& p, int w, int h, bool stretched) {
        const int cellW = std::max(w, labelWidth(labelOf(p, w, h, stretched)));
        if (x + cellW + GAP > width) {
            x = GAP;
            y += rowH + LABEL_H + GAP;
            rowH = 0;
        }
        places.push_back({&p, x, y, w, h, stretched});
        x += cellW + GAP;
        rowH = std::max(rowH, h);
    };
    for (const auto& p : others) {
        place(p, p.w, p.h, false);
        // Width and height grow by different factors, 200 by 100 becoming 400 by 150, so a border
        // that distorts shows up.
        if (p.border) place(p, p.w * 2, p.h + p.h / 2, true);
    }
    // The screenshots, a row of their own.
    std::vector<Picture> screens;
    if (!screensDir.empty()) {
        std::vector<fs::path> shots;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(screensDir, ec))
            if (e.is_regular_file() && e.path().extension() == ".png") shots.push_back(e.path());
        // A folder that cannot be opened yields an empty listing; the sheet is still written, but
        // the exit code becomes 1.
        if (ec) {
            std::fprintf(stderr, "facefall_contactsheet: cannot list %s\n", screensDir.string().c_str());
            ++failures;
        }
        std::sort(shots.begin(), shots.end());
        for (const auto& f : shots) {
            Picture p;
            p.file = f;
            p.path = "Screens/" + f.stem().string();
            p.surface = IMG_Load(f.string().c_str());
            // The width check also protects the division by p.w when the screenshots are placed.
            if (!p.surface || p.surface->w <= 0) {
                std::fprintf(stderr, "facefall_contactsheet: cannot read %s\n", f.string().c_str());
                ++failures;
                continue;
            }
            p.w = p.surface->w;
            p.h = p.surface->h;
            screens.push_back(p);
        }
        // With x at the full width, the next cell cannot fit and place wraps.
        x = width; // a new row
    }
    // Runs after the vector is complete, because place keeps pointers into it. A 1080 by 1920
    // screenshot becomes 270 by 480; multiplying before dividing keeps the integer height
    // accurate.
    for (const auto& p : screens) place(p, SCREEN_W, p.h * SCREEN_W / p.w, false);
    // The last row has not been added to y yet, so its height and label are added here.
    const int height = y + rowH + LABEL_H + GAP;

    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    Checker(sheet);
    int fx = GAP;
    for (size_t i = 0; i < faces.size(); ++i) {
        const Picture& p = faces[i];
        // Taking the face's height off the row height lines up the lower edges: in a row 600 high,
        // a face 90 tall starts at y 550 and ends at 640.
        if (p.surface) Blit(p.surface, {0, 0, p.w, p.h}, sheet, {fx, GAP + faceRow - p.h, p.w, p.h});
        Label(font, sheet, std::to_string(i + 1) + " · " + std::to_string(p.w), fx, GAP + faceRow + 6);
        fx += std::max(p.w, 60) + GAP;
    }
    for (const auto& pl : places) {
        if (pl.stretched && pl.p->border)
            NineSlice(*pl.p, sheet, pl.x, pl.y, pl.w, pl.h);
        else // a screenshot is scaled down
            Blit(pl.p->surface, {0, 0, pl.p->w, pl.p->h}, sheet, {pl.x, pl.y, pl.w, pl.h});
        Label(font, sheet, labelOf(*pl.p, pl.w, pl.h, pl.stretched), pl.x, pl.y + pl.h + 6);
    }
    int saved = IMG_SavePNG(sheet, args[1].c_str());
    // The preview is drawn only when it was asked for and the sheet itself was saved.
    if (args.size() == 3 && saved == 0) saved = Preview(faces, others, font, args[2].c_str());
    if (saved != 0)
        std::fprintf(stderr, "facefall_contactsheet: cannot write %s: %s\n", args[1].c_str(), IMG_GetError());
    // Faces that failed to load hold null, which SDL_FreeSurface ignores.
    for (auto& p : faces) SDL_FreeSurface(p.surface);
    for (auto& p : others) SDL_FreeSurface(p.surface);
    for (auto& p : screens) SDL_FreeSurface(p.surface);
    SDL_FreeSurface(sheet);
    // The font has to be closed while SDL_ttf is still running.
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    std::printf("%s: %zu faces, %zu other pictures, %zu screens, %d failed\n", args[1].c_str(), faces.size(),
                others.size(), screens.size(), failures);
    return saved == 0 && failures == 0 ? 0 : 1;
}

} // namespace

// A sidecar whose size or border holds text instead of numbers also ends up in the handler, since
// the JSON conversion throws.
int main(int argc, char** argv) {
    // A folder that cannot be read (a link that loops, a name too long) ends the run with
    // the reason, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "facefall_contactsheet: %s\n", e.what());
        return 1;
    }
}
