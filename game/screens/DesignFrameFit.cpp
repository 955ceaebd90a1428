#include "game/screens/DesignFrameFit.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

#include <algorithm>

using namespace engine;

FACEFALL_COMPONENT(DesignFrameFit) { type.Field("mDesignSize", &DesignFrameFit::mDesignSize); }

void DesignFrameFit::Awake() { Fit(); }

void DesignFrameFit::LateUpdate() {
    const Transform* parent = transform().parent();
    if (parent && parent->rect().size() != fittedParentSize_) Fit();
}

void DesignFrameFit::Fit() {
    Transform& t = transform();
    const Transform* parent = t.parent();
    if (!parent || mDesignSize.x <= 0 || mDesignSize.y <= 0) return;
    const Vec2 room = parent->rect().size();
    if (room.x <= 0 || room.y <= 0) return;
    fittedParentSize_ = room;
    // Shrink only when the parent is shorter than the design frame at its own width.
    const float scale = std::min(1.f, (room.y / room.x) / (mDesignSize.y / mDesignSize.x));
    if (scale >= 1) {
        // Fill the parent; an element stretched already keeps its offsets (a safe-area inset).
        if (t.anchorMin() != Vec2{0, 0} || t.anchorMax() != Vec2{1, 1} || t.localScale() != Vec3{1, 1, 1}) {
            t.SetAnchors({0, 0}, {1, 1});
            t.SetPivot({0.5f, 0.5f});
            t.SetAnchoredPosition({0, 0});
            t.SetSizeDelta({0, 0});
            t.SetLocalScale({1, 1, 1});
        }
        return;
    }
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetAnchoredPosition({0, 0});
    t.SetSizeDelta(room / scale);
    t.SetLocalScale({scale, scale, 1});
}
