#pragma once
// Shared physics scenes for tests and benchmarks: a container of static boxes inside a
// camera-mode style canvas root (100 design units to 1 m), pieces as UI elements with a body
// and a circle collider, a pile dropped one by one, and the same scene in bare Box2D.
// Header-only so the benchmark can use it without the test support library.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace facefall::test {

/// Design units per metre inside the canvas.
inline constexpr float UNITS_PER_METRE = 100;

struct ContainerSpec {
    /// Inner width and wall height, metres; the floor's top is at world y = 0.
    float width = 10.8f;
    float height = 20;
    float wallThickness = 1;
};

/// How a piece's body and collider are set up beyond its size. The defaults are the layer's
/// (a rolling piece with friction 0.4), as the game's pieces have them.
struct PieceSetup {
    float friction = 0.4f;
    bool freezeRotation = false;
};

/// Pieces that slide instead of rolling, with a grippier surface. Rolling circles have no
/// resistance against rolling, so a tall pile of them keeps creeping down along the walls
/// and never comes to rest; these settle and sleep.
inline constexpr PieceSetup NON_ROLLING_PIECE{0.8f, true};

struct PhysicsField {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* container = nullptr;
    ContainerSpec desc;
    /// Applied to every piece added to the field from then on.
    PieceSetup piece;
    std::vector<engine::GameObject*> pieces;
};

inline engine::GameObject* AddStaticBox(engine::Scene& scene, engine::GameObject* parent, const char* name,
                                        engine::Vec2 centreMetres, engine::Vec2 sizeMetres) {
    engine::GameObject* o = scene.CreateObject(name, &parent->transform());
    o->transform().EnableRect();
    o->transform().SetSizeDelta(sizeMetres * UNITS_PER_METRE);
    o->transform().SetPosition({centreMetres.x, centreMetres.y, 0});
    o->AddComponent<engine::BoxCollider2D>()->SetSize(sizeMetres * UNITS_PER_METRE);
    return o;
}

/// A canvas root scaled to 0.01 at the origin, a container under it and its floor ("Floor")
/// and walls.
inline PhysicsField BuildField(engine::Scene& scene, ContainerSpec desc = {}) {
    PhysicsField f;
    f.desc = desc;
    f.canvas = scene.CreateObject("Canvas");
    f.canvas->transform().EnableRect();
    f.canvas->transform().SetRootRectSize({1080, 1920});
    f.canvas->transform().SetLocalScale({1 / UNITS_PER_METRE, 1 / UNITS_PER_METRE, 1});
    f.container = scene.CreateObject("Container", &f.canvas->transform());
    f.container->transform().EnableRect();
    const float t = desc.wallThickness, w = desc.width, h = desc.height;
    AddStaticBox(scene, f.container, "Floor", {0, -t / 2}, {w + 2 * t, t});
    AddStaticBox(scene, f.container, "WallLeft", {-(w + t) / 2, h / 2}, {t, h});
    AddStaticBox(scene, f.container, "WallRight", {(w + t) / 2, h / 2}, {t, h});
    return f;
}

/// A piece as the game makes one: rect width 2r in metres × 100, collider radius half the
/// width, gravity scale 1.5, mass 1; friction and rotation from the field's piece setup.
inline engine::GameObject* AddPiece(PhysicsField& f, engine::Vec2 worldMetres, float radiusMetres,
                                    bool simulated = true) {
    engine::GameObject* o = f.container->scene().CreateObject("Piece", &f.container->transform());
    o->SetTag("Emoji");
    const float width = 2 * radiusMetres * UNITS_PER_METRE;
    o->transform().EnableRect();
    o->transform().SetSizeDelta({width, width});
    o->transform().SetPosition({worldMetres.x, worldMetres.y, 0});
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(1.5f);
    rb->SetSimulated(simulated);
    rb->SetFreezeRotation(f.piece.freezeRotation);
    auto* circle = o->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(width / 2);
    circle->SetFriction(f.piece.friction);
    f.pieces.push_back(o);
    return o;
}

/// Radii of `n` pieces between 0.4 and 3 m, spread over 21 sizes growing by the same ratio
/// (as piece levels do), in a fixed pseudo-random order.
inline std::vector<float> PileRadii(int n, uint32_t seed = 7) {
    std::vector<float> out;
    std::mt19937 rng(seed);
    for (int i = 0; i < n; ++i) {
        const int level = int(rng() % 21);
        out.push_back(0.4f * std::pow(3.f / 0.4f, level / 20.f));
    }
    return out;
}

inline float RadiusOf(const engine::GameObject* piece) {
    return piece->GetComponent<engine::CircleCollider2D>()->worldRadius();
}

/// Top of the resting part of the pile (pieces slower than 1 m/s), metres; 0 when empty.
inline float PileTop(const PhysicsField& f) {
    float top = 0;
    for (const engine::GameObject* p : f.pieces) {
        if (!p->IsAlive()) continue;
        auto* rb = p->GetComponent<engine::Rigidbody2D>();
        if (rb->velocity().Length() > 1) continue;
        top = std::max(top, rb->position().y + RadiusOf(p));
    }
    return top;
}

/// Drops pieces of the given radii one by one, `interval` seconds apart, each from just
/// above the pile at a pseudo-random x, running the engine's frames.
inline void DropPile(engine::Engine& e, PhysicsField& f, const std::vector<float>& radii, float interval = 0.5f,
                     uint32_t seed = 11) {
    std::mt19937 rng(seed);
    for (float r : radii) {
        const float u = float(rng() >> 8) / float(1u << 24) * 2 - 1;
        const float x = u * std::max(0.f, f.desc.width / 2 - r);
        AddPiece(f, {x, PileTop(f) + r + 0.5f}, r);
        const double until = e.gameTime() + interval;
        while (e.gameTime() + 1e-9 < until) e.RunFrame();
    }
}

struct PileStats {
    /// Deepest overlap between two pieces, metres.
    float maxOverlap = 0;
    /// Pieces whose centre is outside the container.
    int escaped = 0;
    /// Sum of the pieces' speeds, m/s.
    float totalSpeed = 0;
};

inline PileStats MeasurePile(const PhysicsField& f) {
    PileStats st;
    const float halfW = f.desc.width / 2;
    std::vector<std::pair<engine::Vec2, float>> circles;
    for (const engine::GameObject* p : f.pieces) {
        if (!p->IsAlive()) continue;
        auto* rb = p->GetComponent<engine::Rigidbody2D>();
        const engine::Vec2 c = rb->position();
        if (std::fabs(c.x) > halfW || c.y < 0) ++st.escaped;
        st.totalSpeed += rb->velocity().Length();
        circles.push_back({c, RadiusOf(p)});
    }
    for (size_t i = 0; i < circles.size(); ++i)
        for (size_t j = i + 1; j < circles.size(); ++j) {
            const float d = engine::Vec2::Distance(circles[i].first, circles[j].first);
            st.maxOverlap = std::max(st.maxOverlap, circles[i].second + circles[j].second - d);
        }
    return st;
}

struct CircleState {
    engine::Vec2 position;
    float radius = 0;
    float angle = 0; // radians
};

inline std::vector<CircleState> SnapshotPile(const PhysicsField& f) {
    std::vector<CircleState> out;
    for (const engine::GameObject* p : f.pieces) {
        if (!p->IsAlive()) continue;
        auto* rb = p->GetComponent<engine::Rigidbody2D>();
        out.push_back({rb->position(), RadiusOf(p), rb->rotation() * engine::Mathf::Deg2Rad});
    }
    return out;
}

/// Pieces at the given places, resting or not, in a fresh field.
inline void PlacePile(PhysicsField& f, const std::vector<CircleState>& circles) {
    for (const CircleState& c : circles) {
        engine::GameObject* o = AddPiece(f, c.position, c.radius);
        o->transform().SetRotation(c.angle * engine::Mathf::Rad2Deg);
    }
}

/// The same container and pieces straight in Box2D, set up as our layer sets them up.
struct BarePile {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> bodies;
};

inline BarePile BuildBarePile(const ContainerSpec& desc, const std::vector<CircleState>& circles,
                              const PieceSetup& piece = {}) {
    BarePile p;
    p.world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    const float t = desc.wallThickness, w = desc.width, h = desc.height;
    auto box = [&](b2Vec2 c, b2Vec2 size) {
        b2BodyDef def;
        def.position = c;
        b2PolygonShape s;
        s.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef fd;
        fd.shape = &s;
        fd.friction = 0.4f;
        p.world->CreateBody(&def)->CreateFixture(&fd);
    };
    box({0, -t / 2}, {w + 2 * t, t});
    box({-(w + t) / 2, h / 2}, {t, h});
    box({(w + t) / 2, h / 2}, {t, h});
    for (const CircleState& c : circles) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {c.position.x, c.position.y};
        def.angle = c.angle;
        def.gravityScale = 1.5f;
        def.angularDamping = 0.05f;
        def.fixedRotation = piece.freezeRotation;
        b2Body* b = p.world->CreateBody(&def);
        b2CircleShape s;
        s.m_radius = c.radius;
        b2FixtureDef fd;
        fd.shape = &s;
        fd.density = 1;
        fd.friction = piece.friction;
        b->CreateFixture(&fd);
        b2MassData md;
        b->GetMassData(&md);
        md.I /= md.mass;
        md.mass = 1;
        b->SetMassData(&md);
        p.bodies.push_back(b);
    }
    return p;
}

/// A headless engine stepping exactly one fixed step per frame.
inline std::unique_ptr<engine::Engine> MakeStepEngine() {
    engine::EngineConfig c;
    c.clock = std::make_unique<engine::ManualClock>();
    c.fixedFrameDelta = engine::Time::FIXED_DELTA;
    return std::make_unique<engine::Engine>(std::move(c));
}

} // namespace facefall::test
