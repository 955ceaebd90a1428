#pragma once
// The components one per-frame message goes to (FixedUpdate, Update or LateUpdate), in the
// order they were attached to their objects. The scene keeps a component in while it is
// started, active and enabled and not destroyed, so a pass calls every component in it and
// nothing else. A pass meets changes made while it runs as a walk of all components in that
// order would: one that joins after the place the pass has reached gets its message, one that
// joins before it, or leaves, does not.

#include <cstddef>
#include <vector>

namespace engine {

class Component;

class UpdateList {
public:
    /// Adds `c` at its place by attach order (nothing if it is in).
    void Add(Component* c);
    /// Takes `c` out (nothing if it is not in).
    void Remove(Component* c);
    /// Calls fn(c) for every component in, in order.
    template <class Fn>
    void ForEach(Fn&& fn) {
        running_ = true;
        Component* const* items = items_.data();
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            cursor_ = i;
            fn(items[i]);
            if (moved_) { // a component joined or left: the list and the pass's place moved
                moved_ = false;
                i = cursor_;
                items = items_.data();
                n = items_.size();
            }
        }
        running_ = false;
    }

private:
    std::vector<Component*> items_;
    size_t cursor_ = 0; // the place a running pass has reached
    bool running_ = false;
    bool moved_ = false; // the list changed during the running pass
};

} // namespace engine
