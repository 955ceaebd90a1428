#pragma once
// A look at an SVG file before the decoder sees it. SDL2_image's decoder (nanosvg) renders
// whatever part of a damaged file it understood (a face cut short draws half a face without
// a word), keeps memory of a document it finds without a size, and allocates a surface of
// whatever size the file declares, so such files are refused here with the reason. The
// checks follow what that decoder reads: it stops at a NUL byte, it takes the size from every
// <svg> tag it meets (the last one given wins, even from a tag inside a comment), and a
// percentage counts as no size at all.

#include <string>
#include <string_view>

namespace engine {

/// The size an SVG file renders at when the caller asks for none, in pixels: the width and
/// height of its <svg> tags (px, pt, pc, mm, cm, in at 96 pixels an inch), else its viewBox's.
struct SvgSize {
    double width = 0;
    double height = 0;
};

/// True when `text` is well-formed XML (every element closed, in order; attributes quoted and
/// free of "<"; comments and declarations closed; no control characters) with an <svg> root,
/// where every <svg> tag is an element (at most 100 attributes, none holding a ">") whose
/// width, height and viewBox, when given, are positive finite sizes, and the document has a
/// size (`size`, both sides above 0).
/// Otherwise false with what is wrong in `error`.
bool CheckSvg(std::string_view text, SvgSize& size, std::string& error);

} // namespace engine
