/*
 * Drives one counter label through a chain: Show rewrites the text, cancels the running tweens and
 * restarts the hold and fade, so the counter lives until no merge has called Show for that whole
 * time.
 */
#include "game/playfield/ComboCounter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTweens.h"
#include "game/playfield/PlayRules.h"

#include <string>

using namespace engine;

FACEFALL_COMPONENT(ComboCounter) {}

LocalizedText ComboCounter::Text(int merges) { return LocalizedText().Term(TERM, {std::to_string(merges)}); }

void ComboCounter::Show(int merges) {
    TextLabel* label = gameObject().GetComponent<TextLabel>();
    if (!label) return;
    Transform& t = transform();
    const bool first = merges_ == 0;
    // Read only once, before any hop: a later read could catch the label mid-hop and let the
    // resting height creep upwards.
    if (first) restY_ = t.anchoredPosition().y;
    const bool changed = merges != merges_;
    merges_ = merges;
    label->SetText(Text(merges));
    // A fade left from the last merge would end by destroying the counter in mid-chain.
    Tweens::Kill(label);
    Tweens::Kill(&t);
    label->SetAlpha(1);
    if (changed && !first) {
        t.SetAnchoredPosition({t.anchoredPosition().x, restY_ + PlayRules::COMBO_HOP_UNITS});
        Tweens::To<float>(
            &t, [&t] { return t.anchoredPosition().y; },
            [&t](const float& y) {
                t.SetAnchoredPosition({t.anchoredPosition().x, y});
            },
            restY_, PlayRules::COMBO_HOP_SECONDS)
            .SetEase(Ease::OutBack);
    }
    Ref<GameObject> self(&gameObject());
    UiTweens::Fade(*label, 0, PlayRules::COMBO_FADE_SECONDS).SetDelay(PlayRules::COMBO_HOLD_SECONDS).OnComplete([self] {
        if (self) Destroy(self.Get());
    });
}

void ComboCounter::OnDestroy() {
    Tweens::Kill(&transform());
    if (TextLabel* label = gameObject().GetComponent<TextLabel>()) Tweens::Kill(label);
}
