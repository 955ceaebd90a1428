/*
 * Checks how encoded pictures become sprites: the size, pivot, border and scale they get, and how
 * broken or oversized input is turned down. PNGs are made by a helper that goes through a
 * temporary file, SVGs are written as text, and both go to Sprite::Decode with an extension,
 * sidecar settings and a name for messages. SpriteMeta::Parse reads such settings from JSON and is
 * also tested alone. A refused picture gives an empty result and one log line; a refused sidecar
 * gives false and an error text.
 */
#include "engine/render/Sprite.h"
#include "engine/core/Log.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

std::vector<unsigned char> PngBytes(int w, int h) {
    ImagePtr img = MakeSolidImage(w, h, {1, 0, 0, 1});
    // The process id keeps test processes running side by side off each other's file. Calls within
    // one process reuse the name, so each reads its bytes back and removes the file before
    // returning.
    const auto file =
        std::filesystem::temp_directory_path() / ("facefall_sprite_test_" + std::to_string(getpid()) + ".png");
    IMG_SavePNG(img.get(), file.string().c_str());
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    return bytes;
}

} // namespace

TEST(Sprite, DecodesPngAndSvgWithSidecarSettings) {
    auto png = Sprite::Decode(PngBytes(30, 20), ".png", {}, "a.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->size(), Vec2(30, 20));
    EXPECT_EQ(png->pivot(), Vec2(0.5f, 0.5f));
    // With default settings 100 pixels make a unit: 30 / 100 = 0.3 and 20 / 100 = 0.2.
    EXPECT_EQ(png->worldSize(), Vec2(0.3f, 0.2f));

    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="36" viewBox="0 0 36 36">)"
                            R"(<circle cx="18" cy="18" r="18" fill="#fc0"/></svg>)";
    const std::vector<unsigned char> svgBytes(svg.begin(), svg.end());
    SpriteMeta meta;
    std::string error;
    ASSERT_TRUE(SpriteMeta::Parse(R"({"size": [120, 120], "pivot": [0.5, 0], "border": [1, 2, 3, 4],
                                      "pixelsPerUnit": 50})",
                                  meta, error))
        << error;
    auto vec = Sprite::Decode(svgBytes, ".svg", meta, "b.svg");
    ASSERT_TRUE(vec);
    EXPECT_EQ(vec->size(), Vec2(120, 120));
    EXPECT_EQ(vec->pivot(), Vec2(0.5f, 0));
    EXPECT_EQ(vec->pixelsPerUnit(), 50);
    EXPECT_EQ(vec->border().top, 4);
    // The same bytes without a size asked for fall back to the 36 x 36 the SVG declares.
    auto own = Sprite::Decode(svgBytes, ".svg", {}, "c.svg");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->size(), Vec2(36, 36));
}

// What the file check takes for the size of a picture is the size the decoder renders.
TEST(Sprite, SvgWithoutASizeAskedForRendersAtTheSizeItDeclares) {
    // At 96 pixels an inch, 2in is 192 and 36pt is 36 / 72 * 96 = 48. A percentage gives no size
    // of its own, so the viewBox's width of 50 is used. Fractions go up: 9.2 becomes 10. In the
    // last case the nested svg's width of 12 counts, yet its viewBox height of 20 does not replace
    // the declared 8.
    const struct {
        const char* root;
        Vec2 size;
    } cases[] = {
        {R"(<svg width="2in" height="36pt">)", {192, 48}},
        {R"(<svg width="100%" height="30" viewBox="0 0 50 10">)", {50, 30}},
        {R"(<svg width="7.5px" height="9.2" viewBox="0,0,1,1">)", {8, 10}},
        {R"(<svg width="8" height="8"><svg width="12" viewBox="0 0 3 20"/>)", {12, 8}},
    };
    for (const auto& c : cases) {
        // Each root is left open for the circle and the closing tag to complete; in the last case
        // the inner svg closes itself.
        const std::string svg = std::string(c.root) + R"(<circle cx="1" cy="1" r="1" fill="#fc0"/></svg>)";
        auto sprite = Sprite::Decode({svg.begin(), svg.end()}, ".svg", {}, "d.svg");
        ASSERT_TRUE(sprite) << c.root;
        EXPECT_EQ(sprite->size(), c.size) << c.root;
    }
}

TEST(Sprite, BadFilesGiveNoneAndOneLogLine) {
    std::vector<unsigned char> huge = PngBytes(4, 4);
    // Claim 5000 × 5000 in the header: refused before decoding.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = 0x88;
    // A PNG holds its width in bytes 16 to 19 and its height in 20 to 23, highest byte first: 0x13
    // * 256 + 0x88 = 4864 + 136 = 5000.
    huge[20] = 0, huge[21] = 0, huge[22] = 0x13, huge[23] = 0x88;
    std::vector<unsigned char> truncated = PngBytes(8, 8);
    truncated.resize(truncated.size() / 2);
    SpriteMeta tooBig;
    // One side over the limit is enough. The SVG used with it declares only 8 x 8, so the refusal
    // comes from the size asked for.
    tooBig.size = Vec2{5000, 10};
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
    const std::string sizeless = "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"3\"/></svg>";
    // The header promises 30000 * 30000 * 3 = 2.7 billion bytes of pixels, and six follow.
    const std::string pnm = "P6\n30000 30000\n255\nabcdef";
    const std::string bigSvg = "<svg width=\"5000\" height=\"5000\"><circle r=\"3\"/></svg>";
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* ext;
        SpriteMeta meta;
    };
    // Dropping the last 20 characters ends the SVG text inside its width attribute, so the tag
    // never closes.
    const Case cases[] = {
        {"empty", {}, ".png", {}},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, ".png", {}},
        {"oversized header", huge, ".png", {}},
        {"truncated", truncated, ".png", {}},
        {"svg asked too big", {svg.begin(), svg.end()}, ".svg", tooBig},
        {"svg cut short", {svg.begin(), svg.end() - 20}, ".svg", {}},
        {"svg without a size", {sizeless.begin(), sizeless.end()}, ".svg", {}},
        {"junk as svg", {'h', 'e', 'l', 'l', 'o'}, ".svg", {}},
        {"svg declaring more than the limit", {bigSvg.begin(), bigSvg.end()}, ".svg", {}},
        // SDL_image goes by the content: these must not reach its decoders unchecked.
        {"svg cut short named .png", {svg.begin(), svg.end() - 20}, ".png", {}},
        {"svg without a size named .png", {sizeless.begin(), sizeless.end()}, ".png", {}},
        {"netpbm header claiming 30000x30000", {pnm.begin(), pnm.end()}, ".png", {}},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of one holds for this decode alone.
        facefall::test::LogCapture log;
        EXPECT_FALSE(Sprite::Decode(c.bytes, c.ext, c.meta, "Images/face.svg")) << c.what;
        // Asserted rather than expected, since the next line reads the first entry.
        ASSERT_EQ(log.entries.size(), 1u) << c.what;
        EXPECT_NE(log.entries[0].message.find("Images/face.svg"), std::string::npos) << c.what;
    }
}

TEST(SpriteMeta, MalformedSidecarsAreRefused) {
    const char* bad[] = {"not json",
                         "[1, 2]",
                         R"({"size": [0, 10]})",
                         R"({"pivot": [0.5]})",
                         R"({"border": [1, 2, 3, -1]})",
                         R"({"pixelsPerUnit": 0})",
                         R"({"size": ["a", 1]})",
                         R"({"size": [1e10, 1e10]})", // beyond the image limit (and an int)
                         R"({"size": [64, 4097]})"};
    for (const char* text : bad) {
        // Both are new for each text, so an error left by the one before cannot pass for this
        // one's.
        SpriteMeta m;
        std::string error;
        EXPECT_FALSE(SpriteMeta::Parse(text, m, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    SpriteMeta m;
    std::string error;
    // An empty object is valid: each setting is optional, and an unset size leaves the picture at
    // its own.
    EXPECT_TRUE(SpriteMeta::Parse("{}", m, error));
    EXPECT_EQ(m.pixelsPerUnit, 100);
    EXPECT_FALSE(m.size.has_value());
}
