#pragma once
// A component that sits on the new-emoji screen and has no behaviour of its own (its start
// and per-frame steps are empty, so it does not ask for updates).

#include "engine/core/Component.h"

class MergeNewEmojiViewController : public engine::Component {
public:
    void Start() override {}
};
