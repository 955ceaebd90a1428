#pragma once
// One instance of a plain class per running engine: made on first use, released with the
// engine, so every engine (a run, a test) starts from a fresh instance. Every access takes
// the type's lock; a constructor that throws leaves it empty.

#include "engine/core/EngineLocal.h"

#include <memory>
#include <mutex>

namespace KWGameUtil {

template <class T>
class Singleton {
public:
    /// The running engine's instance.
    static T& Instance() {
        std::lock_guard lock(_lock);
        return _instance.get();
    }

protected:
    Singleton() = default;

private:
    static std::shared_ptr<T> Make() { return std::shared_ptr<T>(new T()); }

    static inline std::mutex _lock;
    static inline const engine::EngineLocal<T> _instance{&Singleton::Make};
};

} // namespace KWGameUtil
