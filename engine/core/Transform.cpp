/*
 * Keeps a transform's placement relative to its parent and works out the world placement when it
 * is read. Setters write the local fields and call MarkDirty; localToWorld() later rebuilds the
 * matrix, parents first. World setters convert their value into the parent's space and then use
 * the local setters. Rectangles are cached separately, for one value of the scene's rectEpoch(),
 * so a change to anchors, pivot or size must call RectChanged as well as MarkDirty. Parentless
 * transforms sit in the scene's root list instead of a child list.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The product applies `o` first and then this map, so localToWorld() must write parent * local. A
// parent with a = 2, tx = 10 and a child with tx = 3 give tx = 2 * 3 + 10 = 16.
Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.zScale = zScale * o.zScale;
    r.zOffset = zScale * o.zOffset + zOffset;
    return r;
}

Affine2 Affine2::Inverse() const {
    Affine2 r;
    const float det = a * d - b * c;
    // A flattened map, such as one with a zero scale, has no inverse. b and c keep their default
    // 0, so each point maps to (-tx, -ty) and nothing is divided by zero.
    if (std::fabs(det) < 1e-20f) {
        r.a = r.d = 0;
        r.tx = -tx;
        r.ty = -ty;
    } else {
        const float inv = 1.f / det;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
    }
    r.zScale = zScale != 0 ? 1.f / zScale : 0;
    r.zOffset = -zOffset * r.zScale;
    return r;
}

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // The last segment must end the loop explicitly: npos + 1 wraps to 0, so substr would hand
        // back the same name again.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        // The first child with the name is taken and there is no backtracking. If two children are
        // called A and only the second holds B, "A/B" finds nothing.
        for (Transform* c : cur->children_)
            if (c->gameObject().Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachFromParent() {
    if (parent_)
        std::erase(parent_->children_, this);
    else
        gameObject().scene().RemoveRoot(this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf starts at the object itself, so becoming its own parent is refused too. A cycle
    // would make the walks up parent_ endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: an object cannot become a child of its own descendant", this);
        return;
    }
    // Read while the old parent is still linked, as all three are worked out through it.
    const Vec3 wp = position();
    const float wr = rotation();
    const Vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        gameObject().scene().AddRoot(this);
    gameObject().scene().HierarchyChanged();
    RectChanged();
    // Without worldPositionStays no setter runs below, so only this makes the new parent's
    // placement take effect.
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        // Divides out the parent's scale per axis: a world scale of 6 under a parent scale of 2 is
        // stored as 3. A zero parent axis stores 0.
        SetLocalScale({ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0});
    }
    // Activity follows the new parent.
    GameObject& o = gameObject();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
    if ((parentActive && o.activeSelf()) != o.activeInHierarchy()) o.scene().SetActiveState(&o, o.activeSelf());
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject().scene().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index counts positions after this has been taken out: moving A to 1 in [A, B, C] gives [B,
// A, C]. The clamp is what lets SetAsLastSibling pass a huge number.
void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject().scene().MutableRoots();
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    gameObject().scene().HierarchyChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// The early return relies on localToWorld() cleaning a node's ancestors before the node itself. It
// also means a followed transform is reported when it goes from clean to dirty, and not again
// until its placement has been read.
void Transform::MarkDirty() {
    if (dirty_) return; // a dirty node's subtree is dirty already
    dirty_ = true;
    if (followed_) gameObject().scene().FollowedMoved();
    for (Transform* c : children_) c->MarkDirty();
}

// --- local placement ---

Vec3 Transform::localPosition() const {
    if (!hasRect_) return pos_;
    const Vec2 p = AnchorReference() + anchoredPos_;
    return {p.x, p.y, pos_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
    pos_ = p;
    if (hasRect_) anchoredPos_ = p.xy() - AnchorReference();
    MarkDirty();
}

void Transform::SetLocalRotation(float degrees) {
    rotation_ = degrees;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    scale_ = s;
    MarkDirty();
}

const Affine2& Transform::localToWorld() const {
    if (dirty_) {
        const Vec3 lp = localPosition();
        const float rad = rotation_ * Mathf::Deg2Rad;
        const float cs = std::cos(rad), sn = std::sin(rad);
        Affine2 local;
        local.a = cs * scale_.x;
        local.b = sn * scale_.x;
        local.c = -sn * scale_.y;
        local.d = cs * scale_.y;
        local.tx = lp.x;
        local.ty = lp.y;
        local.zScale = scale_.z;
        local.zOffset = lp.z;
        const Affine2 world = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
        // Only a real change counts: a parent marked dirty without moving (a canvas laid out
        // again, a sibling removed) must not make followers (physics bodies) resync.
        if (world.a != world_.a || world.b != world_.b || world.c != world_.c || world.d != world_.d ||
            world.tx != world_.tx || world.ty != world_.ty || world.zScale != world_.zScale ||
            world.zOffset != world_.zOffset) {
            world_ = world;
            ++version_;
        }
    }
    return world_;
}

unsigned Transform::version() const {
    // Settles a pending change first, since version_ is bumped only while recomputing.
    localToWorld();
    return version_;
}

Vec3 Transform::position() const {
    const Affine2& m = localToWorld();
    return {m.tx, m.ty, m.zOffset};
}

void Transform::SetPosition(Vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

float Transform::rotation() const {
    float r = rotation_;
    for (const Transform* t = parent_; t; t = t->parent_) r += t->rotation_;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    float parentRot = 0;
    for (const Transform* t = parent_; t; t = t->parent_) parentRot += t->rotation_;
    SetLocalRotation(worldDegrees - parentRot);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = scale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->scale_);
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return localToWorld().Apply(local); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return localToWorld().Inverse().Apply(world); }
Vec3 Transform::TransformVector(Vec3 local) const { return localToWorld().ApplyVector(local); }

// --- rectangle ---

void Transform::EnableRect() {
    if (hasRect_) return;
    const Vec3 lp = pos_;
    hasRect_ = true;
    RectChanged();
    anchoredPos_ = lp.xy() - AnchorReference();
    MarkDirty();
}

Vec2 Transform::ParentRectSize() const {
    if (!parent_ || !parent_->hasRect_) return {};
    return parent_->rect().size();
}

Vec2 Transform::ParentRectMin() const {
    if (!parent_ || !parent_->hasRect_) return {};
    return parent_->rect().min();
}

// The point in the parent's space that anchoredPos_ is measured from. For a parent of 200 x 100
// with a centred pivot, anchors (0, 0) to (1, 1) and pivot (0.25, 0.5) here give (-100 + 50, -50 +
// 50) = (-50, 0).
Vec2 Transform::AnchorReference() const {
    const Vec2 ps = ParentRectSize();
    const Vec2 a = anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_);
    return ParentRectMin() + Vec2::Scale(ps, a);
}

Rect Transform::rect() const {
    const unsigned long long epoch = gameObject().scene().rectEpoch();
    if (rectEpoch_ == epoch) return rect_;
    // Anchors give a share of the parent and sizeDelta_ adds to it: a parent 200 wide, anchors 0
    // to 1 and a delta of -20 give 180, and a centred pivot puts xMin at -90.
    Vec2 size = rootRect_ ? rootRectSize_ : Vec2::Scale(ParentRectSize(), anchorMax_ - anchorMin_) + sizeDelta_;
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    rectEpoch_ = epoch;
    return rect_;
}

void Transform::RectChanged() { gameObject().scene().RectsChanged(); }

void Transform::SetRootRectSize(Vec2 size) {
    EnableRect();
    if (rootRect_ && rootRectSize_ == size) return;
    rootRect_ = true;
    rootRectSize_ = size;
    RectChanged();
    MarkDirty();
}

// Changing anchors or pivot keeps the anchored position, as UI toolkits do; the element
// moves relative to its parent accordingly.
void Transform::SetAnchorMin(Vec2 v) {
    EnableRect();
    anchorMin_ = v;
    RectChanged();
    MarkDirty();
}
void Transform::SetAnchorMax(Vec2 v) {
    EnableRect();
    anchorMax_ = v;
    RectChanged();
    MarkDirty();
}
void Transform::SetAnchors(Vec2 min, Vec2 max) {
    EnableRect();
    anchorMin_ = min;
    anchorMax_ = max;
    RectChanged();
    MarkDirty();
}
void Transform::SetPivot(Vec2 v) {
    EnableRect();
    pivot_ = v;
    RectChanged();
    MarkDirty();
}
void Transform::SetAnchoredPosition(Vec2 v) {
    EnableRect();
    anchoredPos_ = v;
    // No RectChanged here, as rect() depends on size and pivot, not on where the element sits.
    MarkDirty();
}
void Transform::SetSizeDelta(Vec2 v) {
    EnableRect();
    sizeDelta_ = v;
    RectChanged();
    MarkDirty();
}

Vec2 Transform::offsetMin() const { return anchoredPos_ - Vec2::Scale(sizeDelta_, pivot_); }
Vec2 Transform::offsetMax() const { return anchoredPos_ + Vec2::Scale(sizeDelta_, Vec2(1, 1) - pivot_); }

// Moves the lower-left corner and holds the upper-right one. With pivot 0.5, size delta 100 and
// anchored x 10, the offsets are -40 and 60; a new minimum of -20 gives size delta 80 and anchored
// x 20, and 20 + 80 * 0.5 is still 60.
void Transform::SetOffsetMin(Vec2 v) {
    EnableRect();
    const Vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPos_ += Vec2::Scale(offset, Vec2(1, 1) - pivot_);
    RectChanged();
    MarkDirty();
}

void Transform::SetOffsetMax(Vec2 v) {
    EnableRect();
    const Vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPos_ += Vec2::Scale(offset, pivot_);
    RectChanged();
    MarkDirty();
}

// Solves the size formula in rect() for sizeDelta_: 150 inside a parent 200 wide with anchors 0 to
// 1 stores -50. The anchored position stays, so the element grows around its pivot. A root with an
// overridden size keeps that size.
void Transform::SetSizeWithCurrentAnchors(int axis, float size) {
    EnableRect();
    const Vec2 ps = ParentRectSize();
    if (axis == 0)
        sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    RectChanged();
    MarkDirty();
}

std::array<Vec3, 4> Transform::GetWorldCorners() const {
    const Rect r = rect();
    const Affine2& m = localToWorld();
    return {m.Apply({r.xMin(), r.yMin(), 0}), m.Apply({r.xMin(), r.yMax(), 0}), m.Apply({r.xMax(), r.yMax(), 0}),
            m.Apply({r.xMax(), r.yMin(), 0})};
}

} // namespace engine
