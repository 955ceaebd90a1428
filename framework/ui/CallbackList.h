#pragma once
// A list of callbacks taking Args, called in the order they were added: the events of the
// pointer listeners. Add returns an id that Remove takes; removing an id that is not in the
// list changes nothing. An empty callback is not added (its id, 0, removes nothing).
// A call runs the list as it stood when the call began: callbacks added or removed by a
// callback take effect from the next call.
// Chosen where the library is silent: callbacks are told apart by the id Add returns, as
// std::function values cannot be compared.

#include <functional>
#include <utility>
#include <vector>

namespace KWGameUtil {

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    using Id = int;

    Id Add(Callback fn) {
        if (!fn) return 0;
        entries_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void Remove(Id id) {
        std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
    }
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    int count() const { return int(entries_.size()); }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const auto snapshot = entries_;
        for (const auto& [id, fn] : snapshot) fn(args...);
    }

private:
    std::vector<std::pair<Id, Callback>> entries_;
    Id next_ = 1;
};

} // namespace KWGameUtil
