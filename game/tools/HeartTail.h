#pragma once
// The trail of a falling heart: follows its heart's world x and y at depth 0; once the heart
// is gone it stays where it is. Its particle system is stopped when the trail is created;
// the heart starts it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class HeartTail : public engine::Component {
public:
    /// Seconds between DestroySelf and the trail's destruction (its particles die out).
    static constexpr float FADE_SECONDS = 2.f;

    /// The heart followed; none at first.
    engine::Ref<engine::Transform> mHeartTrans;

    void InitHeartTail(engine::Transform* trans);
    /// Stops emitting; the trail object goes FADE_SECONDS later.
    void DestroySelf();

    void Awake() override;
    void Update() override;
};
