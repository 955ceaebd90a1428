#pragma once
// The white smoke behind a thrown bomb: follows the bomb's world x and y at depth 0 while the
// bomb exists, then stays where it is until it is destroyed.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class WhiteSmokeMove : public engine::Component {
public:
    /// The bomb to follow; none once it is gone.
    engine::Ref<engine::Transform> mThrowBoomTrans;

    void InitFollowBoom(engine::Transform* trans);
    /// Stops the smoke's particles and destroys the smoke object.
    void DestorySelf();

    void Update() override;
};
