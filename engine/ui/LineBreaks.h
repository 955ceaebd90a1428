#pragma once
// Where a line of text may break, as the game's languages are set: after a space (English,
// Korean and the other spaced languages), and between two characters of Chinese or Japanese,
// except before closing punctuation, small kana and the prolonged sound mark, or after an
// opening bracket (the Japanese rules of kinsoku, which Chinese follows too). Text labels wrap
// with it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Whether a line may break between chars[i - 1] and chars[i] (0 < i < size).
bool MayBreakBefore(std::u32string_view chars, size_t i);

/// The lines of `text` no wider than `width` as `measure` (UTF-8 text to pixels) measures
/// them: a line ends at each "\n" and, failing that, at the last place it may break before it
/// grows wider; a run without such a place that is wider on its own is broken where it
/// overflows. The spaces at a break are dropped.
std::vector<std::string> WrapLines(std::string_view text, int width,
                                   const std::function<int(std::string_view)>& measure);

} // namespace engine
