/*
 * Moves a particle object along four straight sides through the corners of a UI element's
 * rectangle. InitPath computes the corners once through LapCorners, so a target that moves later
 * is followed only after another InitPath call. DestroySlef stops the particles and sets up a
 * delayed destruction of the object.
 */
#include "framework/animation/ButtonParticleMove.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

FACEFALL_COMPONENT(ButtonParticleMove) {}

std::array<Vec3, 4> ButtonParticleMove::LapCorners(const Transform& target) {
    // The rectangle is taken as centred on the element's position whatever its pivot, and
    // placed through the parent, so a button's own scale (a press tint bounce) is ignored.
    const Rect r = target.rect();
    const float w = r.width, h = r.height;
    const Vec3 p = target.localPosition();
    // A 100 by 40 element at (10, 0) gives left = -40 and top = 20.
    const float left = p.x - 0.5f * w, top = p.y + 0.5f * h;
    const Vec3 local[4] = {{left, top, 0}, {left + w, top, 0}, {left + w, top - h, 0}, {left, top - h, 0}};
    std::array<Vec3, 4> out;
    const Transform* parent = target.parent();
    for (int i = 0; i < 4; ++i) {
        const Vec3 world = parent ? parent->TransformPoint(local[i]) : local[i];
        out[i] = {world.x, world.y, 0};
    }
    return out;
}

void ButtonParticleMove::InitPath(Transform* target) {
    ParticleSystem* particles = gameObject().GetComponent<ParticleSystem>();
    if (particles) particles->Stop();
    mTargetTrans = target;
    if (!target) return;
    const auto corners = LapCorners(*target);
    Transform& t = transform();
    t.SetPosition(corners[0]);
    if (seq) seq.Kill();
    seq = Tweens::NewSequence();
    // The object already stands on corner 0, so the lap ends there and the restart shows no jump.
    for (int i : {1, 2, 3, 0}) seq.Append(Tweens::Move(t, corners[i], SIDE_SECONDS).SetEase(Ease::Linear));
    seq.SetLoops(-1, LoopType::Restart);
    if (particles) particles->Play();
}

void ButtonParticleMove::DestroySlef() {
    if (ParticleSystem* particles = gameObject().GetComponent<ParticleSystem>()) particles->Stop();
    Ref<GameObject> self(&gameObject());
    // The tweened value goes unused: the tween serves as a timer, and the Ref covers an object
    // destroyed before it ends.
    Tweens::Float(0.1f, 0.f, FADE_SECONDS).OnComplete([self] {
        if (self) Destroy(self.Get());
    });
}

void ButtonParticleMove::OnDestroy() {
    if (seq) seq.Kill();
}
