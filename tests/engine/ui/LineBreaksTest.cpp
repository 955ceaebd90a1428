// Where labels break their lines, measured in characters: at spaces, between Chinese and
// Japanese characters but never before their closing punctuation or after an opening bracket.
#include "engine/ui/LineBreaks.h"

#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

using engine::WrapLines;

TEST(LineBreaks, LinesBreakWhereTheirLanguageLetsThem) {
    const auto characters = [](std::string_view s) { return int(engine::DecodeUtf8(s).size()); };
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"No thanks, start again", 10, {"No thanks,", "start", "again"}},
        {"하나 더 무료로", 5, {"하나 더", "무료로"}},                               // Korean breaks at spaces
        {"两个相同的表情碰在一起，就会", 11, {"两个相同的表情碰在一", "起，就会"}}, // never before "，"
        {"同じ顔に合体します。", 9, {"同じ顔に合体しま", "す。"}},                  // nor before "。"
        {"次はキャット", 4, {"次は", "キャット"}},                                  // nor a small kana
        {"他说「你好」", 3, {"他说", "「你", "好」"}},                              // nor after "「"
        {"喜欢 Facefall 吗？", 10, {"喜欢", "Facefall", "吗？"}},
        {"只有75%的玩家", 4, {"只有", "75%的", "玩家"}},               // a number keeps its sign
        {"Supercalifragilistic", 8, {"Supercal", "ifragili", "stic"}}, // too long: where it overflows
        {"a\n\nb c", 1, {"a", "", "b", "c"}},
        {"  both ends  ", 20, {"both ends"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapLines(c.text, c.width, characters), c.lines);
    }
}
