#pragma once
// What one configured UI tween step animates.

#include "engine/core/ComponentRegistry.h"

namespace QVGame {

enum class TweenType {
    ImageTween = 0,        // alpha of the element's Image
    TextTween = 1,         // alpha of the element's basic Text
    MoveTween = 2,         // local position
    ScaleTween = 3,        // local scale
    CanvasTween = 4,       // alpha of the element's CanvasGroup
    TextMeshPropTween = 5, // colour (in effect the alpha) of the element's TextLabel
};

} // namespace QVGame

/// A number, or a member name ("MoveTween"). Numbers outside the enumeration are kept: the
/// step reports them when it is used.
template <>
struct engine::FieldCodec<QVGame::TweenType> {
    static bool Read(const Json& j, QVGame::TweenType& v, const FieldContext& ctx, std::string& err);
};
