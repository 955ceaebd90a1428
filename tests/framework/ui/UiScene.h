#pragma once
// Small UI scenes for the listener and layout tests: an overlay canvas that receives pointer
// events (one canvas unit = one pixel, origin at the screen centre) and elements on it.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"

namespace facefall::test {

inline engine::GameObject* MakeUiCanvas(int sortingOrder = 0) {
    engine::GameObject* o = engine::GameObject::Create("Canvas");
    o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    o->AddComponent<engine::GraphicRaycaster>();
    o->GetComponent<engine::Canvas>()->Layout();
    return o;
}

/// An element of `size` centred `at` canvas units from the screen centre, with graphic G.
template <class G = engine::Image>
engine::GameObject* MakeUiElement(engine::GameObject* parent, const char* name, engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, &parent->transform());
    o->AddComponent<G>();
    o->transform().SetAnchoredPosition(at);
    o->transform().SetSizeDelta(size);
    return o;
}

} // namespace facefall::test
