#pragma once
// The kinds of tool: the bomb and the heart.

/// Kinds of tool, stored as a 32-bit integer.
enum class BtnType : int { Boom = 0, Heart = 1 };
