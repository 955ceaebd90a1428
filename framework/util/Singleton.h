#pragma once
// One instance of a plain class per running engine: made on first use, released with the
// engine, so every engine (a run, a test) starts from a fresh instance. Every access takes
// the type's lock, so concurrent first accesses make one instance; a constructor that throws
// leaves it empty. The lock is a spin lock, and the instance once made is read without a
// call: an access costs about as much as an atomic exchange (bench/SingletonBench.cpp).

#include "engine/core/EngineLocal.h"
#include "framework/util/SpinLock.h"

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

    static inline SpinLock _lock;
    static inline const engine::EngineLocal<T> _instance{&Singleton::Make};
};

} // namespace KWGameUtil
