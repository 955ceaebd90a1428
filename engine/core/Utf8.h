#pragma once
// UTF-8 to code points and back, for text that must be looked at character by character (a font's
// coverage, where a line may break).

#include <string>
#include <string_view>

namespace engine {

/// The code points of `text`; a byte that starts no valid sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
/// The UTF-8 of `text`.
std::string EncodeUtf8(std::u32string_view text);

} // namespace engine
