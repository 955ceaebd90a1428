#pragma once
// Position node of a scene object: parent, ordered children, local placement and the
// derived world placement. 2D with a depth: rotation is about the depth axis only.
//
// UI elements also carry a rectangle (anchors, pivot, anchored position, size delta).
// For those, the anchored position is the stored value and the local x/y follow from it
// and the parent's rectangle, so a parent that resizes carries its children along.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <string_view>
#include <vector>

namespace engine {

/// 2D affine map (x, y) plus depth: world = M * local + t; z' = zScale * z + zOffset.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1; // column-major: x' = a x + c y + tx, y' = b x + d y + ty
    float tx = 0, ty = 0;
    float zScale = 1, zOffset = 0;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zScale * p.z + zOffset}; }
    Vec3 ApplyVector(Vec3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, zScale * v.z}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 Inverse() const;
};

class Transform final : public Component {
public:
    Transform();
    ~Transform() override;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Reparents. With worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    /// Descendant by relative path of child names, e.g. "BoomButton/CountText"; nullptr if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();

    // Local placement.
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    /// Degrees about the depth axis, counter-clockwise.
    float localRotation() const { return rotation_; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return scale_; }
    void SetLocalScale(Vec3 s);

    // World placement.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    /// World scale as a vector (exact without rotation between non-uniform scales).
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformVector(Vec3 local) const;
    const Affine2& localToWorld() const;
    Affine2 worldToLocal() const { return localToWorld().Inverse(); }

    // UI rectangle.
    bool HasRect() const { return hasRect_; }
    /// Gives this transform a rectangle (keeps the current local position).
    void EnableRect();
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPos_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    /// Lower-left corner relative to the lower-left anchor.
    Vec2 offsetMin() const;
    /// Upper-right corner relative to the upper-right anchor.
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    /// Keeps the lower-left corner in place.
    void SetOffsetMax(Vec2 v);
    /// The rectangle in local space (pivot at the origin).
    Rect rect() const;
    /// Sets the size along an axis without moving the anchors (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    /// Overrides the rectangle of a root (canvases do this); parent-independent.
    void SetRootRectSize(Vec2 size);

    /// Bumped whenever this transform's world placement changed (not when it was only
    /// recomputed to the same values).
    unsigned version() const;
    /// A body or collider follows this transform: from now on every change of its placement,
    /// or of an ancestor's, counts in the scene's followedMoves().
    void MarkFollowed() { followed_ = true; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    /// Something a rectangle is worked out from changed: every cached rect() is stale.
    void RectChanged();
    Vec2 ParentRectSize() const;
    Vec2 ParentRectMin() const;
    Vec2 AnchorReference() const;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 pos_{}; // local position (x, y ignored when the rect is in charge; z always used)
    float rotation_ = 0;
    Vec3 scale_{1, 1, 1};

    bool hasRect_ = false;
    bool followed_ = false;
    bool rootRect_ = false;
    Vec2 rootRectSize_{};
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 anchoredPos_{}, sizeDelta_{100, 100};

    mutable Rect rect_{};
    mutable unsigned long long rectEpoch_ = 0; // the scene's rectEpoch() rect_ was worked out in
    mutable Affine2 world_{};
    mutable bool dirty_ = true;
    mutable unsigned version_ = 1;
};

} // namespace engine
