#pragma once
// A static name for state that lives with the running engine. Each engine has its own value:
// made on first use in that engine (from the initial value, or by the factory), destroyed with
// the engine after its scene, so a new engine starts from the initial value again. The object
// itself holds only how to make the value; declare it `static inline const`.
//
//   static inline const engine::EngineLocal<int> emojiIndex{0};
//   emojiIndex = 9;          // this engine's value
//   int level = emojiIndex;  // 9 in this engine, 0 in the next one
//
// Main thread only, with an engine running (Engine::Current()).

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
/// The running engine's values by slot (the engine keeps it so; null while none runs), so a
/// value once made is read in line.
inline const std::vector<std::shared_ptr<void>>* runningLocals = nullptr;
/// A new slot number, handed out once per EngineLocal (at start-up, for statics).
size_t NewEngineLocalSlot();
/// The current engine's value of a slot if made, else nullptr; aborts with a message when no
/// engine is running.
void* FindEngineLocal(size_t slot);
/// The current engine's value of a slot (empty until made), to make it; aborts likewise.
std::shared_ptr<void>& EngineLocalValue(size_t slot);
} // namespace detail

template <class T>
class EngineLocal {
public:
    /// Each engine's value starts as T().
    EngineLocal() : EngineLocal(+[] { return std::make_shared<T>(); }) {}
    /// Each engine's value starts as a copy of `initial`.
    template <class U>
    requires std::constructible_from<T, U>
    explicit EngineLocal(U&& initial) // NOLINT(bugprone-forwarding-reference-overload): never an EngineLocal
        : make_([v = T(std::forward<U>(initial))] { return std::make_shared<T>(v); }),
          slot_(detail::NewEngineLocalSlot()) {}
    /// Each engine's value is made by `make`.
    explicit EngineLocal(std::shared_ptr<T> (*make)()) : make_(make), slot_(detail::NewEngineLocalSlot()) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    /// This engine's value.
    T& get() const {
        if (const auto* values = detail::runningLocals; values && slot_ < values->size())
            if (void* v = (*values)[slot_].get()) return *static_cast<T*>(v);
        return Make();
    }
    operator T&() const { return get(); }
    T* operator->() const { return &get(); }
    const EngineLocal& operator=(T value) const {
        get() = std::move(value);
        return *this;
    }

private:
    /// The value when it is not made yet (or no engine runs, which stops the program); out of
    /// line, so each read in line stays a few instructions.
    [[gnu::noinline]] T& Make() const {
        if (void* v = detail::FindEngineLocal(slot_)) return *static_cast<T*>(v);
        std::shared_ptr<T> made = make_(); // may reach other slots, so the slot is fetched again
        std::shared_ptr<void>& slot = detail::EngineLocalValue(slot_);
        if (!slot) slot = std::move(made);
        return *static_cast<T*>(slot.get());
    }

    std::function<std::shared_ptr<T>()> make_;
    size_t slot_;
};

} // namespace engine
