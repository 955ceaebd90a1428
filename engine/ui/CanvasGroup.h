#pragma once
// Group settings for a UI subtree: alpha multiplies, interactable and blocksRaycasts
// combine with those of the groups above (all must allow), unless ignoreParentGroups.

#include "engine/core/Component.h"

namespace engine {

class Transform;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

/// The combined effect of the enabled groups on an object and its ancestors.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const Transform& t);

} // namespace engine
