#pragma once
// Trigger area near the top of the container: a landed piece inside makes the danger line
// blink, at once and then at most every PlayRules::WARNING_REARM_SECONDS while pieces stay.

#include "engine/core/Component.h"

class WarningArea : public engine::Component {
public:
    /// A warning may be started.
    bool needShowWarning = true;
    void OnTriggerStay2D(engine::Collider2D& other) override;

private:
    engine::Routine ReArm();
};
