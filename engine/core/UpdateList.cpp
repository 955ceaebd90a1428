#include "engine/core/UpdateList.h"

#include "engine/core/Component.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
bool AttachedBefore(const Component* a, const Component* b) { return a->AttachOrder() < b->AttachOrder(); }
} // namespace

void UpdateList::Add(Component* c) {
    assert(c->AttachOrder() > 0 && "only attached components take per-frame messages");
    const auto it = std::lower_bound(items_.begin(), items_.end(), c, AttachedBefore);
    if (it != items_.end() && *it == c) return;
    const size_t at = size_t(it - items_.begin());
    items_.insert(it, c);
    // Before the place a pass has reached: the pass has gone by it, and keeps its place.
    if (running_ && at <= cursor_) ++cursor_;
    moved_ = running_;
}

void UpdateList::Remove(Component* c) {
    const auto it = std::lower_bound(items_.begin(), items_.end(), c, AttachedBefore);
    if (it == items_.end() || *it != c) return;
    const size_t at = size_t(it - items_.begin());
    items_.erase(it);
    // At or before the place a pass has reached: the next one moved into it (a cursor at 0
    // wraps round and comes back to 0 as the pass moves on).
    if (running_ && at <= cursor_) --cursor_;
    moved_ = running_;
}

} // namespace engine
