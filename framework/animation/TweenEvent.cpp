/*
 * Keeps listeners as pairs of id and function and runs them before the template's bindings. The
 * JSON reader fills only the bindings.
 */
#include "framework/animation/TweenEvent.h"

namespace QVGame {

TweenEvent::Id TweenEvent::AddListener(std::function<void()> fn) {
    listeners_.emplace_back(next_, std::move(fn));
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    return next_++;
}

void TweenEvent::RemoveListener(Id id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void TweenEvent::RemoveAllListeners() { listeners_.clear(); }

void TweenEvent::Invoke(const engine::Object* context) {
    // Copies: a listener may change the list it is called from.
    auto listeners = listeners_;
    // A listener removed during this round still runs in it.
    for (auto& [id, fn] : listeners)
        if (fn) fn();
    auto calls = bindings;
    for (const engine::MethodBinding& b : calls) b.Invoke(nullptr, context);
}

} // namespace QVGame

bool engine::FieldCodec<QVGame::TweenEvent>::Read(const Json& j, QVGame::TweenEvent& v, const FieldContext& ctx,
                                                  std::string& err) {
    return FieldCodec<std::vector<MethodBinding>>::Read(j, v.bindings, ctx, err);
}
