#pragma once
// Trigger along the danger line: a landed piece resting on it runs its line timer; leaving
// the line refills it. Both only while the game is not over.

#include "engine/core/Component.h"

class WarningLine : public engine::Component {
public:
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};
