/*
 * Turns the pointer steps the input took in a frame into calls on handler components. Process
 * keeps one track per pointer and hands each step to Deliver, which finds the topmost target,
 * updates the hover, then runs press, drag and release in that order. The track carries the
 * pressed object, the drag object and the hovered chain from step to step. Handlers may destroy
 * any of them, so Drag and Release read them again after calling handlers.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

namespace engine {

float EventSystem::dragThreshold() const {
    if (dragThresholdPixels >= 0) return dragThresholdPixels;
    // The threshold grows with the screen width: 10 pixels at 1080, 20 at 2160.
    return 10.f * float(engine_.screen().width) / 1080.f;
}

GameObject* EventSystem::TopmostAt(Vec2 screen) {
    std::vector<Graphic*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}

bool EventSystem::IsPointerOverGameObject(int id) const {
    auto it = tracks_.find(id);
    return it != tracks_.end() && it->second.data.pointerCurrentRaycast;
}

bool EventSystem::IsPointerInside(int id, const GameObject& o) const {
    auto it = tracks_.find(id);
    if (it == tracks_.end()) return false;
    const auto& hovered = it->second.hovered;
    return std::any_of(hovered.begin(), hovered.end(), [&](const Ref<GameObject>& r) { return r.Get() == &o; });
}

void EventSystem::Process() {
    for (auto& [id, t] : tracks_) t.seen = false;
    InputState& input = engine_.input();
    // Copies: handlers may queue input or change the scene.
    const std::vector<PointerState> pointers = input.Pointers();
    const std::vector<PointerStep> steps = input.Steps();
    for (const PointerState& p : pointers) {
        Track& t = tracks_[p.id];
        t.seen = true;
        t.data.pointerId = p.id;
        bool stepped = false;
        for (const PointerStep& s : steps) {
            if (s.id != p.id) continue;
            stepped = true;
            input.ShowStep(s);
            Deliver(t, s);
        }
        input.EndSteps();
        // A pointer that did nothing this frame still hovers (the scene may have moved under it).
        if (!stepped) Deliver(t, {p.id, PointerStep::Kind::Move, p.position, {}, p.held});
        // A released touch counts as gone, so the sweep below drops its track in the same frame;
        // pointer 0 keeps its track, and so its hover.
        if (p.id != 0 && !p.held && p.wentUp) t.seen = false;
    }
    // Pointers that went away (touches after release) leave what they were over.
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (!it->second.seen) {
            UpdateHover(it->second, nullptr);
            it = tracks_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::Deliver(Track& t, const PointerStep& s) {
    t.data.position = s.position;
    t.data.delta = s.delta;
    GameObject* current = TopmostAt(s.position);
    t.data.pointerCurrentRaycast = current;
    UpdateHover(t, current);
    const bool release = s.kind == PointerStep::Kind::Release;
    if (s.kind == PointerStep::Kind::Press) Press(t, current);
    // The drag runs before the release, so movement that arrives with the release step still
    // reaches OnDrag ahead of up and end drag.
    if (t.data.pointerDrag && (s.held || release)) Drag(t);
    if (release) {
        Release(t, TopmostAt(s.position));
        if (s.id != 0) UpdateHover(t, nullptr);
    }
}

void EventSystem::UpdateHover(Track& t, GameObject* current) {
    GameObject* previous = t.hovered.empty() ? nullptr : t.hovered.front().Get();
    // An unchanged target ends here. If the hovered object was destroyed, previous is null while
    // the chain is not empty, so the code goes on and surviving ancestors can get their exit.
    if (current == previous && (current || t.hovered.empty())) return;
    std::vector<GameObject*> chain;
    for (Transform* x = current ? &current->transform() : nullptr; x; x = x->parent())
        chain.push_back(&x->gameObject());
    auto inChain = [&](GameObject* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };
    GameObject* common = nullptr;
    // Example: from C to D, both children of B under A, the old chain is C, B, A and the new one
    // D, B, A. B is common, so only C gets an exit and only D an enter.
    for (auto& r : t.hovered)
        if (GameObject* o = r.Get(); o && inChain(o)) {
            common = o;
            break;
        }
    const std::vector<Ref<GameObject>> old = t.hovered;
    t.data.pointerEnter = current;
    for (auto& r : old) {
        GameObject* o = r.Get();
        // A destroyed entry also reads as null, so the loop may stop at common only when there is
        // one.
        if (o == common && common) break;
        if (o) Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(t.data); });
    }
    t.hovered.clear();
    for (GameObject* o : chain) t.hovered.emplace_back(o);
    for (GameObject* o : chain) {
        if (o == common) break;
        Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(t.data); });
    }
}

void EventSystem::Press(Track& t, GameObject* current) {
    PointerEventData& d = t.data;
    d.pressPosition = d.position;
    d.pressTime = engine_.gameTime();
    d.eligibleForClick = true;
    d.dragging = false;
    // A down handler anywhere up the parents wins over a click handler. If it sits on a child of
    // the object with the click handler, no click follows, since Release compares the two objects.
    GameObject* press = FindHandler<IPointerDownHandler>(current);
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else
        press = FindHandler<IPointerClickHandler>(current);
    d.pointerPress = press;
    d.pointerDrag = FindHandler<IDragHandler>(current);
}

void EventSystem::Drag(Track& t) {
    PointerEventData& d = t.data;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    bool began = false;
    // The distance is taken from the press position, not from the last step, so slow movement adds
    // up until it reaches the threshold.
    if (!d.dragging && Vec2::Distance(d.position, d.pressPosition) >= dragThreshold()) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        began = true;
    }
    // The step that begins the drag also sends OnDrag; later steps do so only when the pointer
    // moved.
    if (!d.dragging || (!began && d.delta == Vec2{})) return;
    if (d.pointerPress && d.pointerPress.Get() != drag) {
        Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
    }
    if ((drag = d.pointerDrag.Get())) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(Track& t, GameObject* current) {
    PointerEventData& d = t.data;
    d.pointerCurrentRaycast = current;
    GameObject* press = d.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(current);
    press = d.pointerPress.Get();
    // When one object takes press, drag and click, its press survives the drag, so the release
    // clicks it and sends no drop; end drag follows either way.
    if (press && press == clickTarget && d.eligibleForClick) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (d.dragging && d.pointerDrag) {
        if (GameObject* drop = FindHandler<IDropHandler>(current))
            Execute<IDropHandler>(drop, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    if (d.dragging && d.pointerDrag)
        Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
}

} // namespace engine
