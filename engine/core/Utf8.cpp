/*
 * Converts between UTF-8 bytes and code points. Malformed input does not stop decoding: a bad byte
 * becomes a replacement character and reading resumes at the byte after it. Encoding picks one to
 * four bytes by the size of the code point.
 */
#include "engine/core/Utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
    constexpr char32_t INVALID = 0xFFFD;
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const size_t len = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // The mask strips the length marker from the lead byte: in a three-byte sequence 0x7F >> 3
        // is 0x0F, so 0xE2 contributes 2.
        char32_t cp = len == 1 ? lead : len == 0 ? 0 : char32_t(lead & (0x7F >> len));
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = cp << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not characters.
        static constexpr char32_t MIN_BY_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= MIN_BY_LENGTH[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        out.push_back(ok ? cp : INVALID);
        // A failed sequence gives up only its first byte, so an intact character behind it
        // survives: E2 82 41 reads as U+FFFD, U+FFFD, 'A'.
        i += ok ? len : 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace engine
