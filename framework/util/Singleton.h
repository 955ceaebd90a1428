#pragma once
// Process-wide instance of a plain class, created on first use and never released.
// Every access takes the type's lock; a constructor that throws leaves it empty.

#include <memory>
#include <mutex>

namespace KWGameUtil {

template <class T>
class Singleton {
public:
    static T& Instance() {
        std::lock_guard lock(_lock);
        if (!_instance) _instance.reset(new T());
        return *_instance;
    }

protected:
    Singleton() = default;

private:
    static inline std::mutex _lock;
    static inline std::unique_ptr<T> _instance;
};

} // namespace KWGameUtil
