/*
 * Checks the UTF-8 decoder on sound and broken byte sequences, then that encoding and decoding
 * give the same text back.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

using engine::DecodeUtf8;
using engine::EncodeUtf8;

TEST(Utf8, DecodesEveryLengthAndReadsBrokenBytesAsReplacements) {
    struct Case {
        const char* bytes;
        std::u32string chars;
    };
    // A broken sequence gives one replacement for each of its bytes, so the two bytes cut short
    // give two.
    const Case cases[] = {
        {"A", U"A"},
        {"\xC3\xA9", U"\u00E9"},                           // é
        {"\xE6\x9C\x80\xE4\xBD\xB3", U"最佳"},             //
        {"\xF0\x9F\x98\x80", U"\U0001F600"},               // four bytes
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // an overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xE6\x9C", U"\uFFFD\uFFFD"},                     // cut short
        {"a\x80z", U"a\uFFFDz"},                           // a lone continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.chars);
    }
    // U+0800 and U+FFFF are the first and last characters of three bytes, U+10FFFF the last there
    // is.
    const std::u32string all = U"a\u00E9\u0800最\uFFFF\U0001F600\U0010FFFF";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(all)), all);
}
