/*
 * Steps a list of particles and draws them as quads. Update hands the frame's time to Simulate,
 * which first ages, moves and removes particles and then, while playing, adds new ones through
 * Emit from the bursts and the emission rate. Play resets the cycle clock that Simulate advances;
 * Stop halts emission only. DrawInCanvas and DrawAsLayer both end in DrawParticles, and WorldLayer
 * turns the layer route down for an object under a canvas, so the system is not drawn twice.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteDraw.h"
#include "engine/ui/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

template <>
struct FieldCodec<ParticleSystem::Burst> {
    static bool Read(const Json& j, ParticleSystem::Burst& v, const FieldContext&, std::string& err) {
        // The object test comes first, so value() is not called on other kinds of JSON. A missing
        // count or time reads as 0, and on failure v keeps its old contents.
        const auto count = j.is_object() ? JsonInteger(j.value("count", Json(0)), 0, INT32_MAX) : std::nullopt;
        if (!count || !j.value("time", Json(0)).is_number()) {
            err = "a burst is {\"time\": seconds, \"count\": n from 0}";
            return false;
        }
        v.time = j.value("time", 0.f);
        v.count = int(*count);
        return true;
    }
};

// The keys are tied straight to public members with no setter between, which works because the
// simulation and drawing read those members at each use.
FACEFALL_COMPONENT(ParticleSystem) {
    type.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("direction", &ParticleSystem::direction)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("texture", &ParticleSystem::texture);
}

namespace {

/// A soft round dot, the default particle picture.
const ImagePtr& DotImage() {
    // Built on first use and shared by every system without a texture. A failed allocation is kept
    // too, as a null image.
    static const ImagePtr dot = [] {
        const int n = 32;
        ImagePtr img = MakeSolidImage(n, n, Color::Clear());
        if (!img) return img;
        auto* px = static_cast<Uint32*>(img->pixels);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres map to -1..1 across the picture: x = 0 gives -0.96875.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                // Opaque up to two thirds of the radius, then a linear fall to clear at the rim:
                // at distance 5/6 alpha is 0.5, stored as 127.
                const float a = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 3, 0.f, 1.f);
                // The pitch is in bytes and may include row padding, so the row step is pitch / 4
                // pixels and not n.
                px[y * (img->pitch / 4) + x] = SDL_MapRGBA(img->format, 255, 255, 255, Uint8(a * 255));
            }
        return img;
    }();
    return dot;
}

} // namespace

void ParticleSystem::OnEnable() {
    gameObject().scene().engine().GetModule<RenderModule>().AddWorldDrawable(*this, *this);
}

void ParticleSystem::OnDisable() { gameObject().scene().engine().GetModule<RenderModule>().RemoveWorldDrawable(*this); }

bool ParticleSystem::WorldLayer(float& depth, int& order) {
    if (particles_.empty()) return false;
    // The search up the parents runs again only when the scene's structure version differs from
    // the one last checked.
    if (const unsigned long long version = gameObject().scene().structureVersion(); version != canvasCheckedAt_) {
        inCanvas_ = gameObject().GetComponentInParent<Canvas>() != nullptr;
        canvasCheckedAt_ = version;
    }
    if (inCanvas_) return false; // drawn with its canvas
    depth = transform().position().z;
    order = 0;
    return true;
}

void ParticleSystem::DrawAsLayer(DrawContext& ctx) { DrawParticles(ctx, Color::White()); }

void ParticleSystem::Start() {
    // A Play or Stop called before Start has set started_, and that earlier decision wins over
    // playOnAwake.
    if (playOnAwake && !started_) Play();
}

void ParticleSystem::Play() {
    started_ = true;
    // Calling Play while playing does not restart the cycle. After a Stop it begins again from
    // time 0, with live particles kept.
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop() {
    started_ = true;
    playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int n) {
    const bool world = simulationSpace == SimulationSpace::World;
    const Affine2& m = transform().localToWorld();
    // The cap is tested for each particle, so a request beyond maxParticles is cut short and the
    // rest is dropped, not owed.
    for (int i = 0; i < n && int(particles_.size()) < maxParticles; ++i) {
        const float angle = (direction + (Random::Value() - 0.5f) * spreadAngle) * Mathf::Deg2Rad;
        const Vec2 dir{std::cos(angle), std::sin(angle)};
        // The square root spreads points evenly over the disc's area; a plain random radius would
        // crowd them at the centre.
        const float r = shapeRadius * std::sqrt(Random::Value());
        const float pa = Random::Value() * 2 * Mathf::PI;
        Particle p;
        p.position = {r * std::cos(pa), r * std::sin(pa)};
        p.velocity = dir * startSpeed;
        p.size = startSize;
        // The lower bound keeps the division by lifetime in DrawParticles away from zero.
        p.lifetime = std::max(startLifetime, 0.001f);
        if (world) {
            p.position = m.Apply({p.position, 0}).xy();
            p.velocity = m.ApplyVector({p.velocity, 0}).xy();
            // Size is a single number, so it takes the square root of the area scale: a 2 by 8
            // scale enlarges it 4 times.
            p.size *= std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, which frees room under the cap, and particles born in this
    // step start at age 0, unmoved.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    const float before = time_;
    time_ += dt;
    for (; nextBurst_ < bursts.size(); ++nextBurst_) {
        if (bursts[nextBurst_].time > time_) break;
        // Bursts are taken in list order, and the first one ahead of the clock ends the scan.
        // Going from 0.48 to 0.50, a burst at 0.49 fires now and the index moves past it, so it
        // cannot fire twice in one cycle.
        if (bursts[nextBurst_].time >= before || before == 0) Emit(bursts[nextBurst_].count);
    }
    emitDebt_ += emissionRate * dt;
    const int n = ToIntClamped(emitDebt_);
    // The remainder carries over, so a rate that yields less than one particle per step still adds
    // up over several steps.
    emitDebt_ -= n;
    Emit(n);
    if (time_ >= duration) {
        if (loop && duration > 0) {
            // The overshoot is kept so cycles do not drift: with duration 5, 5.02 becomes 0.02.
            // Bursts up to 0.02 must fire here, since the next step starts at 0.02 and would pass
            // over a burst at 0.
            time_ = std::fmod(time_, duration);
            nextBurst_ = 0;
            std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
            for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_; ++nextBurst_)
                Emit(bursts[nextBurst_].count);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::DrawInCanvas(DrawContext& ctx, Color tint) { DrawParticles(ctx, tint); }

void ParticleSystem::DrawParticles(DrawContext& ctx, Color tint) {
    if (particles_.empty()) return;
    // World particles already hold world positions; local ones go through the object's current
    // transform, so they move, turn and scale with it.
    const Affine2 m =
        simulationSpace == SimulationSpace::World ? ctx.worldToScreen : ctx.worldToScreen * transform().localToWorld();
    const ImagePtr& image = texture ? texture->image() : DotImage();
    const Rect uv = texture ? SpriteUv(*texture) : Rect{0, 0, 1, 1};
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        Color c = Color::Lerp(startColor,
                              Color{startColor.r * endColor.r, startColor.g * endColor.g, startColor.b * endColor.b,
                                    startColor.a * endColor.a},
                              t);
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * ctx.alpha};
        // Half the side length: size 2 with endSizeFactor 0.5 at mid-life gives 2 * 0.75 * 0.5 =
        // 0.75.
        const float half = p.size * Mathf::Lerp(1, endSizeFactor, t) * 0.5f;
        const Vec2 corners[4] = {m.Apply({p.position.x - half, p.position.y - half, 0}).xy(),
                                 m.Apply({p.position.x - half, p.position.y + half, 0}).xy(),
                                 m.Apply({p.position.x + half, p.position.y + half, 0}).xy(),
                                 m.Apply({p.position.x + half, p.position.y - half, 0}).xy()};
        ctx.renderer.DrawSoftQuad(image, corners, uv, c);
    }
}

} // namespace engine
