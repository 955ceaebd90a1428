#pragma once
// The combo counter ("Combo ×3"): shown from the second merge of a chain, in the band
// between the top bar and the jar's rim. Each further merge of the chain counts it up with a
// little hop; once the chain has rested for PlayRules::COMBO_HOLD_SECONDS it fades and the
// object destroys itself, and the next chain brings a new one.

#include "engine/core/Component.h"
#include "engine/data/LocalizedText.h"

class ComboCounter : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/View/GameView/ComboCounter";
    /// Name of the counter's object on the effects layer, where the next merge finds it.
    static constexpr const char* OBJECT_NAME = "ComboCounter";
    /// Localisation term of the text; "{0}" stands for the count.
    static constexpr const char* TERM = "ComboCount";

    /// Shows the count of merges of the chain so far (the hop only when it changes).
    void Show(int merges);
    /// The counter's text for a count, in the language of the moment it is read.
    static engine::LocalizedText Text(int merges);
    void OnDestroy() override;

    /// The count shown; 0 before the first Show.
    int merges() const { return merges_; }

private:
    int merges_ = 0;
    /// Resting height, in the parent's units, read at the first Show.
    float restY_ = 0;
};
