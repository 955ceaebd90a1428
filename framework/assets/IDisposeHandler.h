#pragma once
// Implemented by components of a pooled scene object that want to hear it was given back.

namespace KWGameUtil {

class IDisposeHandler {
public:
    virtual ~IDisposeHandler() = default;
    /// The copy was just taken back by the pool (and deactivated).
    virtual void OnDispose() = 0;
};

} // namespace KWGameUtil
