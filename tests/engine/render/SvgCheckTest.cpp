/*
 * Feeds SVG texts to CheckSvg, which returns whether a document is acceptable and fills in either
 * its size or the reason for refusing it. The tests cover accepted documents, the size worked out
 * from units and viewBox, and refusals matched against part of their message. Several refused
 * texts are there because the SVG decoder would read them differently from an XML reader, so the
 * checker has to be stricter than well-formedness alone.
 */
#include "engine/render/SvgCheck.h"

#include <gtest/gtest.h>

using engine::CheckSvg;
using engine::SvgSize;

TEST(SvgCheck, WholeDocumentsWithASizePass) {
    // The second text packs in what may surround the root: a byte order mark, an XML declaration,
    // a DOCTYPE whose entity declaration has its own ">", and a comment. It also mixes quote
    // styles and nests a self-closed <svg>, which must not count as a second root. The third
    // separates the viewBox numbers with commas.
    const char* good[] = {
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36"><path d="M1 1h2"/></svg>)",
        ("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY e \"x\">]>\n<!-- face -->\n"
         "<svg width='36px' height=\"36\"><g><circle r=\"3\" /><svg viewBox=\"0 0 5 5\"/></g></svg>\n"),
        R"(<svg viewBox="0,0,10,5"><text>a &lt; b</text></svg>)",
    };
    for (const char* text : good) {
        SvgSize size;
        std::string error;
        EXPECT_TRUE(CheckSvg(text, size, error)) << text << ": " << error;
    }
}

// The size is the one the decoder renders at when none is asked for.
TEST(SvgCheck, TheSizeIsTheDecoders) {
    // Lengths come out in pixels at 96 to the inch: 2in is 192, 72pt is one inch and so 96, and
    // 10mm equals 1cm, 96 / 2.54 or about 37.8. A percentage counts as not given, so "100%" falls
    // back to the viewBox width of 36 while the height stays 50. In the last case the inner tag
    // replaces the width of 8 with 5000, but its viewBox height of 9 does not displace the
    // explicit 8.
    const struct {
        const char* text;
        double width, height;
    } cases[] = {
        {R"(<svg viewBox="0 0 36 18"/>)", 36, 18},
        {R"(<svg width="2in" height="72pt" viewBox="0 0 1 1"/>)", 192, 96},
        {R"(<svg width="10mm" height="1cm"/>)", 96 / 2.54, 96 / 2.54},
        {R"(<svg width="100%" height="50" viewBox="0 0 36 18"/>)", 36, 50},
        {R"(<svg width="3e2px" height="+.5e1"/>)", 300, 5},
        // Every <svg> tag sets it, the last one given counts.
        {R"(<svg width="8" height="8"><svg width="5000" viewBox="0 0 1 9"/></svg>)", 5000, 8},
    };
    for (const auto& c : cases) {
        SvgSize size;
        std::string error;
        // A refused text has no size worth comparing, so the test stops here instead of reporting
        // further mismatches.
        ASSERT_TRUE(CheckSvg(c.text, size, error)) << c.text << ": " << error;
        EXPECT_NEAR(size.width, c.width, 1e-3) << c.text;
        EXPECT_NEAR(size.height, c.height, 1e-3) << c.text;
    }
}

TEST(SvgCheck, DamagedFilesAreRefusedWithTheReason) {
    using namespace std::string_view_literals;
    // The texts are string views because one contains a zero byte: the sv suffix keeps what
    // follows it, where a plain C string would end there. The 29 bytes before it are the complete
    // first element, so its offset counted from 0 is 29. Among the sizes, 1e39 fits a double but
    // exceeds the largest float, about 3.4e38, and must be refused; "2em", "0x10" and a leading
    // space are refused even where a viewBox could have supplied the size.
    const std::pair<std::string_view, const char*> cases[] = {
        {"", "no <svg> element"},
        {"hello", "text outside the <svg> element"},
        {R"(<svg viewBox="0 0 36 36"><path d="M1 1h2"/>)", "<svg> is not closed: the file is cut short"},
        {R"(<svg viewBox="0 0 36 36"><path d="M1 1)", "attribute d of <path> is not closed"},
        {R"(<svg viewBox="0 0 36 36"><g></svg>)", "</svg> closes <g>"},
        {R"(<svg viewBox="0 0 36 36"></svg></g>)", "</g> closes nothing"},
        {R"(<svg viewBox="0 0 36 36"/><svg viewBox="0 0 1 1"/>)", "a second root element <svg>"},
        {R"(<html><svg/></html>)", "the root element is <html>, not <svg>"},
        {R"(<svg><path/></svg>)", "the <svg> element has no size"},
        {R"(<svg width="36"></svg>)", "the <svg> element has no size"},
        {R"(<svg viewBox="0 0 0 36"></svg>)", "the viewBox of an <svg> element is not a positive size"},
        {R"(<svg width=36 height=36></svg>)", "attribute width of <svg> is not quoted"},
        {R"(<svg viewBox="0 0 1 1"><!-- open)", "a comment is not closed"},
        {R"(<svg viewBox="0 0 1 1">< ></svg>)", "a tag without a name"},
        // What the decoder would read differently from an XML reader.
        {"<svg viewBox=\"0 0 1 1\"></svg>\0<svg/>"sv, "a control character (0) at byte 29"},
        {R"(<svg viewBox="0 0 9 9" width="-3"></svg>)", "the width of an <svg> element is not a positive size"},
        {R"(<svg viewBox="0 0 9 9"><svg height="0"/></svg>)", "the height of an <svg> element is not a positive size"},
        {R"(<svg viewBox="0 0 9 9"><!-- a > <svg/> --></svg>)", "an <svg> tag inside a comment"},
        {R"(<svg viewBox="0 0 9 9"><g id="<svg>"/></svg>)", "attribute id of <g> holds a \"<\""},
        {R"(<svg viewBox="0 0 9 9"><style><![CDATA[ x ]]></style></svg>)", "a CDATA section"},
        // Sizes the decoder reads as none, or from elsewhere than the checker would.
        {R"(<svg width="100%" height="100%"></svg>)", "the <svg> element has no size"},
        {R"(<svg width="0.00000000000000000000000000000000000000000000001" height="9"/>)", "the width of an <svg>"},
        {R"(<svg width="1e39" height="9"/>)", "the width of an <svg> element is not a positive size"},
        {R"(<svg width="2em" height="9" viewBox="0 0 9 9"/>)", "the width of an <svg> element is not a positive size"},
        {R"(<svg width="inf" height="9"/>)", "the width of an <svg> element is not a positive size"},
        {R"(<svg width="0x10" height="9"/>)", "the width of an <svg> element is not a positive size"},
        {R"(<svg width=" 9" height="9"/>)", "the width of an <svg> element is not a positive size"},
        {R"(<svg viewBox=" 0 0 9 9"/>)", "the viewBox of an <svg> element is not a positive size"},
        {R"(<svg viewBox="0 0 9"/>)", "the viewBox of an <svg> element is not a positive size"},
        {R"(<svg viewBox="0 0 9 9 9"/>)", "the viewBox of an <svg> element is not a positive size"},
        {R"(<svg viewBox="0 0 9 9" id="a>b" width="5000"/>)", "attribute id of <svg> holds a \">\""},
    };
    for (const auto& [text, reason] : cases) {
        SvgSize size;
        std::string error;
        EXPECT_FALSE(CheckSvg(text, size, error)) << text;
        // The reason need only occur somewhere in the message, so an entry may give just its
        // telling part, as "the width of an <svg>" does.
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
    // The decoder reads the first hundred and some attributes of a tag and drops the rest.
    std::string many = R"(<svg viewBox="0 0 9 9")";
    // k runs from 0 to 100 inclusive, adding 101 attributes with distinct names; with the viewBox
    // the tag has 102. The viewBox is valid, so the number of attributes is the only ground for
    // refusal.
    for (int k = 0; k <= 100; ++k) many += " a" + std::to_string(k) + "=\"1\"";
    SvgSize size;
    std::string error;
    EXPECT_FALSE(CheckSvg(many + "/>", size, error));
    EXPECT_NE(error.find("more than 100 attributes"), std::string::npos) << error;
}
