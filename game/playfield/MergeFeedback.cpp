/*
 * Shows the player one carried-out merge: a fresh popup for a merge that scored, and a combo
 * counter that the merges of a chain share. No pointer to the counter is kept between calls; it is
 * found again by its object name on the effects layer.
 */
#include "game/playfield/MergeFeedback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/playfield/ComboCounter.h"
#include "game/playfield/PlayRules.h"
#include "game/playfield/PlayfieldEffects.h"
#include "game/playfield/ScorePopup.h"

using namespace engine;

namespace playfield {

namespace {
void ShowCombo(int merges) {
    Transform* layer = EffectsLayer();
    if (!layer) return;
    ComboCounter* counter = nullptr;
    // The chain's counter, unless it is fading out of the frame already.
    if (Transform* t = layer->Find(ComboCounter::OBJECT_NAME); t && !t->gameObject().IsDestroyQueued())
        counter = t->gameObject().GetComponent<ComboCounter>();
    if (!counter) {
        Ref<GameObject> made = SpawnScreenEffect(ComboCounter::TEMPLATE);
        if (!made) return;
        // The next merge of the chain looks the counter up by this name.
        made->SetName(ComboCounter::OBJECT_NAME);
        counter = made->GetComponent<ComboCounter>();
    }
    if (counter) counter->Show(merges);
}
} // namespace

void ShowMergeFeedback(Vec3 world, int level, int points, int chainMerges) {
    if (points > 0) {
        if (Ref<GameObject> popup = SpawnScreenEffect(ScorePopup::TEMPLATE)) {
            Transform& t = popup->transform();
            t.SetPosition({world.x, world.y, t.position().z}); // in the layer's plane
            if (auto* p = popup->GetComponent<ScorePopup>()) p->Play(points, level);
        }
    }
    // With COMBO_FIRST_SHOWN at 2, the first merge after a spawn shows no counter, and the second
    // brings it up.
    if (chainMerges >= PlayRules::COMBO_FIRST_SHOWN) ShowCombo(chainMerges);
}

} // namespace playfield
