#pragma once
// A blast drawn with three sprites, for templates that want one: Init sizes a collider child
// after the component's own rectangle, ends bomb mode after 0.1 s, flickers between two
// burst frames (12 frames, 0.05 s apart), shows the smoke frame with the bomb cue, and
// destroys its object 0.2 s later. The game's own bomb does not use it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class CircleCollider2D;
class Transform;
} // namespace engine

class Boom : public engine::Component {
public:
    static constexpr const char* KEY_1 = "Images/Effects/boom_key_1";
    static constexpr const char* KEY_2 = "Images/Effects/boom_key_2";
    static constexpr const char* KEY_3 = "Images/Effects/boom_key_3";
    static constexpr int FLICKER_FRAMES = 12;
    static constexpr float FRAME_SECONDS = 0.05f;

    /// The child that carries the collider; set in the template.
    engine::Ref<engine::Transform> mColiderTrans;
    /// Added to mColiderTrans by Init.
    engine::Ref<engine::CircleCollider2D> mCc;

    void Init();

private:
    engine::Routine WaitAndDestory();
};
