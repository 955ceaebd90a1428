#include "engine/ui/LineBreaks.h"

#include "engine/core/Utf8.h"

namespace engine {
namespace {

/// Chinese characters, kana and the CJK punctuation and full-width forms around them.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

/// Never the first character of a line: closing punctuation, small kana, the prolonged sound
/// mark, iteration marks (and the Latin signs that close a phrase).
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view SET =
        U"、。，．：；？！）］｝〕〉》」』】〙〗〟’”｠»"
        U"ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻"
        U"‐゠–〜～％‰!%),.:;?]}";
    return SET.find(c) != std::u32string_view::npos;
}

/// Never the last character of a line: opening brackets and quotes.
bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view SET = U"（［｛〔〈《「『【〘〖〝‘“｟«([{";
    return SET.find(c) != std::u32string_view::npos;
}

} // namespace

bool MayBreakBefore(std::u32string_view chars, size_t i) {
    if (i == 0 || i >= chars.size()) return false;
    const char32_t before = chars[i - 1], after = chars[i];
    if (after == U' ') return false; // the break comes after the spaces
    if (before == U' ') return true;
    if (!IsCjk(before) && !IsCjk(after)) return false;
    return !NoLineStart(after) && !NoLineEnd(before);
}

std::vector<std::string> WrapLines(std::string_view text, int width,
                                   const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (;;) {
        const size_t newline = text.find('\n', from);
        const std::u32string chars = DecodeUtf8(text.substr(from, newline - from));
        const std::u32string_view all(chars);
        auto piece = [&](size_t a, size_t b) {
            while (b > a && all[b - 1] == U' ') --b;
            return EncodeUtf8(all.substr(a, b - a));
        };
        size_t start = 0;
        bool any = false;
        while (start < chars.size()) {
            while (start < chars.size() && chars[start] == U' ') ++start;
            if (start == chars.size()) break;
            size_t fit = 0; // the end of the longest line that fits and ends where it may break
            for (size_t end = start + 1; end <= chars.size(); ++end) {
                if (end < chars.size() && !MayBreakBefore(all, end)) continue;
                if (measure(piece(start, end)) > width) break;
                fit = end;
            }
            if (fit == 0) { // nowhere to break in time: as many characters as fit, at least one
                fit = start + 1;
                while (fit < chars.size() && measure(piece(start, fit + 1)) <= width) ++fit;
            }
            lines.push_back(piece(start, fit));
            any = true;
            start = fit;
        }
        if (!any) lines.emplace_back();
        if (newline == std::string_view::npos) break;
        from = newline + 1;
    }
    return lines;
}

} // namespace engine
