#pragma once
// The kinds of tool: the bomb and the heart.

namespace KWGameUtil {

/// Kinds of tool, stored as a 32-bit integer.
enum class BtnType : int { Boom = 0, Heart = 1 };

} // namespace KWGameUtil
