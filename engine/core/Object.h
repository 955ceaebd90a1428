#pragma once
// Base of everything the scene owns (objects and components): a name, a unique
// instance id, and a life token that weak references watch.

#include <memory>
#include <string>

namespace engine {

/// Shared between an object and the references to it. `destroyQueued` turns true at
/// Destroy (nothing of the object runs from then on); `alive` turns false when the object
/// is really destroyed, at the end of that frame (references read as none from then on).
struct LifeToken {
    bool alive = true;
    bool destroyQueued = false;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Unique for the whole run; never reused. Also the identity hash code.
    int GetInstanceID() const { return id_; }
    int GetHashCode() const { return id_; }
    bool IsAlive() const { return life_->alive; }
    /// True from Destroy() on (of this or, for a component, of its object): it still exists
    /// until the end of the frame, but nothing of it runs any more.
    bool IsDestroyQueued() const { return life_->destroyQueued; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

protected:
    explicit Object(std::string name);
    /// Called by the scene when destruction happens; references read as none from now on.
    void MarkDead() { life_->alive = false; }
    void MarkDestroyQueued() { life_->destroyQueued = true; }
    friend class Scene;

private:
    std::string name_;
    int id_;
    std::shared_ptr<LifeToken> life_;
};

} // namespace engine
