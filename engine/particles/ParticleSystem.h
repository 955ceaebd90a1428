#pragma once
// A small particle system: particles emitted at a rate per second and in bursts, from a
// point or a circle, live `startLifetime` seconds, move at `startSpeed` within `spreadAngle`
// of `direction` under `gravity`, and fade and shrink by colour and size over lifetime.
//
// Units are those of the simulation space: the system's local space (Local: particles move
// with the object) or world space (World: emitted particles stay where they were emitted;
// sizes and speeds given in local units are carried over by the object's scale).
// Inside a canvas the system draws in hierarchy order with the UI; elsewhere it is a world
// layer sorted by depth. Steps in Update on game time. Particles are drawn as soft quads:
// in a window, those of a smooth picture may be drawn at half resolution (Renderer::DrawSoftQuad).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <vector>

namespace engine {

enum class SimulationSpace { Local = 0, World = 1 };

class ParticleSystem : public Component, public ICanvasDrawable, public IWorldDrawable {
public:
    struct Burst {
        float time = 0; // seconds after Play
        int count = 10;
    };

    /// Seconds of one emission cycle; with loop it repeats.
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    /// Acceleration, simulation units per second².
    Vec2 gravity{0, 0};
    float emissionRate = 10; // particles per second
    std::vector<Burst> bursts;
    /// Degrees, counter-clockwise from +x; spread is the full cone width.
    float direction = 90;
    float spreadAngle = 360;
    /// Radius of the emitting circle (0: a point).
    float shapeRadius = 0;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    /// Colour and size multipliers at the end of a particle's life (linear from 1 at birth).
    Color endColor{1, 1, 1, 0};
    float endSizeFactor = 1;
    int maxParticles = 1000;
    /// Texture of each particle; null draws a soft round dot.
    std::shared_ptr<Sprite> texture;

    void Play();
    /// Stops emitting; live particles run to the end of their life.
    void Stop();
    /// Removes every live particle (keeps playing if it was).
    void Clear();
    bool isPlaying() const { return playing_; }
    /// Playing or with live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    /// Emits n particles now.
    void Emit(int n);
    /// Advances the simulation by dt seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void DrawInCanvas(DrawContext& ctx, Color tint) override;
    /// Outside canvases: a world layer while it has particles.
    bool WorldLayer(float& depth, int& order) override;
    void DrawAsLayer(DrawContext& ctx) override;
    /// Draws with `worldToScreen` mapping world space to framebuffer pixels.
    void DrawParticles(DrawContext& ctx, Color tint);

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1, size = 1;
    };
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool started_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
    // Whether an ancestor (or its object) has a canvas, as of the scene's structure version
    // `canvasCheckedAt_`: only a change of the structure changes it.
    bool inCanvas_ = false;
    unsigned long long canvasCheckedAt_ = ~0ull;
};

} // namespace engine
