#pragma once
// Implemented by components of a pooled scene object that want to hear it was handed out.

namespace KWGameUtil {

class ISpawnHandler {
public:
    virtual ~ISpawnHandler() = default;
    /// The copy was just handed out (new, or active again and detached from the pool).
    virtual void OnSpawn() = 0;
};

} // namespace KWGameUtil
