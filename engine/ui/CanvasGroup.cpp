/*
 * Combines the canvas group settings that apply to an object by walking from it up to the root.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

FACEFALL_COMPONENT(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

GroupState EffectiveGroupState(const Transform& start) {
    GroupState s;
    for (const Transform* t = &start; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // Stops the climb only after this object's remaining groups are counted. Two nested
            // groups of alpha 0.5 give 0.25, but 0.5 if the inner one sets this flag.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

} // namespace engine
