// The level table and the faces the build copies from it: sizes that grow, one face per
// level, and neighbours told apart at a glance.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace facefall::test {
namespace {

const std::string ASSETS = FACEFALL_BINARY_DIR "/assets/";

nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(EmojiLevels, SizesGrowFromLevelOneToTheGrandTopLevel) {
    const auto table = ReadJson(FACEFALL_SOURCE_DIR "/assets/Data/EmojiLevels.json");
    ASSERT_FALSE(table.is_discarded());
    const auto& levels = table.at("levels");
    ASSERT_EQ(levels.size(), 21u);
    std::set<std::string> faces;
    int previous = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(l.at("level").get<int>(), int(i) + 1);
        const int size = l.at("size").get<int>();
        EXPECT_GT(size, previous);
        if (i == 0) {
            EXPECT_TRUE(size >= 80 && size <= 100) << size;
        }
        if (i == 19) {
            EXPECT_LE(size, 600);
        }
        EXPECT_TRUE(faces.insert(l.at("emoji").get<std::string>()).second) << "face used twice";
        previous = size;
    }
}

TEST(EmojiLevels, EveryFaceIsBuiltWithItsNativeSize) {
    const auto table = ReadJson(FACEFALL_SOURCE_DIR "/assets/Data/EmojiLevels.json");
    ASSERT_FALSE(table.is_discarded());
    std::vector<std::pair<std::string, int>> sprites;
    for (const auto& l : table.at("levels"))
        sprites.emplace_back("Images/Emojis/emoji_" + std::to_string(l.at("level").get<int>()),
                             l.at("size").get<int>());
    for (const auto& s : table.at("sprites"))
        sprites.emplace_back(s.at("path").get<std::string>(), s.at("size").get<int>());
    for (const auto& [path, size] : sprites) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS + path + ".svg"));
        const auto meta = ReadJson(ASSETS + path + ".svg.meta.json");
        ASSERT_FALSE(meta.is_discarded());
        EXPECT_EQ(meta.at("size"), nlohmann::json::array({size, size}));
    }
}

/// What tells two faces apart at a glance: the mean colour of the drawn pixels and the
/// silhouette, both taken at one small size.
struct Look {
    std::array<double, 3> colour{};
    std::vector<bool> shape;
};

constexpr int LOOK_PX = 64;
/// Alpha above which a pixel counts as drawn.
constexpr int DRAWN_ALPHA = 128;
/// Distance of two mean colours (0–255 per channel) that reads as another hue.
constexpr double MIN_COLOUR_DISTANCE = 70;
/// Share of two silhouettes' union that they have in common, at most, to read as another shape.
constexpr double MAX_SHAPE_OVERLAP = 0.75;

Look LookOf(const std::string& svg) {
    Look look;
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    if (!rw) return look;
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, LOOK_PX, LOOK_PX);
    SDL_RWclose(rw);
    if (!raw) return look;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    long drawn = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = row + 4 * x;
            const bool on = p[3] > DRAWN_ALPHA;
            look.shape.push_back(on);
            if (!on) continue;
            ++drawn;
            for (int c = 0; c < 3; ++c) look.colour[size_t(c)] += p[c];
        }
    }
    SDL_FreeSurface(s);
    for (double& c : look.colour) c /= double(std::max(drawn, 1L));
    return look;
}

TEST(EmojiLevels, NeighbouringLevelsDifferInColourOrShape) {
    std::vector<Look> looks;
    for (int level = 1; level <= 21; ++level) {
        looks.push_back(LookOf(ASSETS + "Images/Emojis/emoji_" + std::to_string(level) + ".svg"));
        ASSERT_EQ(looks.back().shape.size(), size_t(LOOK_PX * LOOK_PX)) << "level " << level << " does not draw";
    }
    for (size_t i = 0; i + 1 < looks.size(); ++i) {
        const Look &a = looks[i], &b = looks[i + 1];
        const double colour =
            std::hypot(a.colour[0] - b.colour[0], a.colour[1] - b.colour[1], a.colour[2] - b.colour[2]);
        long both = 0, either = 0;
        for (size_t p = 0; p < a.shape.size(); ++p) {
            both += a.shape[p] && b.shape[p];
            either += a.shape[p] || b.shape[p];
        }
        const double overlap = double(both) / double(std::max(either, 1L));
        EXPECT_TRUE(colour >= MIN_COLOUR_DISTANCE || overlap <= MAX_SHAPE_OVERLAP)
            << "levels " << i + 1 << " and " << i + 2 << " look alike: colours " << colour << " apart, shapes "
            << overlap << " the same";
    }
}

} // namespace
} // namespace facefall::test
