// Cost of one frame of the whole game (physics, play controller, screens and UI; nothing is
// drawn) with a full container, against bare Box2D stepping the same bodies, in the same run.
//
// The game boots headless with the start scene and its container is filled with 60 pieces
// of levels 1 to 4, laid in rows from the floor up through the play controller's
// merged-piece builder (levels alternate so no two equal pieces start out touching) and left
// to settle; with the waiting piece that makes 61. The bare world is a copy of the game's Box2D world at that
// moment: every enabled body with its solid fixtures (the pieces, the floor and the walls of
// the game screen), positions, angles, velocities, gravity scale, damping and masses as the
// game set them. The danger-line triggers are left out: watching them is game work.
//
// A 1/60 s frame runs 0 or 1 fixed steps of 0.02 s (5 steps every 6 frames), so both sides
// are compared per fixed step: the game's "per_step" is the time of all frames divided by the
// steps they ran (the work of the frames without a step is charged to the steps); the bare
// side's "per_step" is one b2World::Step(0.02 s, 8, 3). "x_bare" on the game side is the game
// per step over a bare per step timed in the same process right after the game's loop.
//
// "Resting" lets the pile sleep, as it does between drops; "Awake" keeps every body awake on
// both sides, the worst case (a pile shaken by a drop, a merge or the bomb).

#include "support/game/GameFixture.h"

#include "engine/assets/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Box2DWorld.h"
#include "engine/render/Sprite.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using facefall::test::GameFixture;

namespace {

/// The container, in its local design units: the floor's top, the inner faces of the walls,
/// and the danger line a resting pile must stay below.
constexpr float FLOOR_TOP = -800;
constexpr float INNER_HALF_WIDTH = 540;
constexpr float DANGER_LINE = 142;

/// Rows from the floor up, each cycling through its levels (90 to 136 units wide). Odd and
/// even levels alternate between rows, so no piece starts out touching one of its own level.
const std::vector<std::vector<int>> ROWS = {{1, 3}, {2, 4}, {1, 3}, {2, 4}, {1, 3}, {2, 4}, {1, 3}};
constexpr int PIECES_PER_ROW[] = {9, 8, 9, 8, 9, 8, 9};

PhysicsWorld& World(GameFixture& g) { return g.h().engine().GetModule<PhysicsWorld>(); }

float Width(int level) {
    auto sprite = Resources::Load<Sprite>(GameViewController::EMOJI_SPRITE_PREFIX + std::to_string(level));
    return sprite ? sprite->rect().width : 100;
}

/// Fills the container with rows of pieces through the play controller's merged-piece
/// builder and lets them settle into a pile.
void FillContainer(GameFixture& g) {
    float y = FLOOR_TOP;
    for (size_t r = 0; r < ROWS.size(); ++r) {
        const int n = PIECES_PER_ROW[r];
        std::vector<int> levels;
        float total = 0, tallest = 0;
        for (int i = 0; i < n; ++i) {
            levels.push_back(ROWS[r][i % ROWS[r].size()]);
            total += Width(levels.back());
            tallest = std::max(tallest, Width(levels.back()));
        }
        const float gap = (2 * INNER_HALF_WIDTH - total) / float(n + 1);
        float x = -INNER_HALF_WIDTH + gap;
        for (int level : levels) {
            const float w = Width(level);
            g.Spawn(level, {x + w / 2, y + tallest / 2 + 2, 0});
            x += w + gap;
        }
        y += tallest + 4;
    }
    g.h().RunFor(5);
}

/// Top of the pile in the container's units, the waiting piece left out.
float PileTop(GameFixture& g) {
    const WatermelonEmojiInfo* current = g.game().CurrentEmoji();
    float top = FLOOR_TOP;
    for (Emoji* e : g.Pieces()) {
        if (current && current->trans.Get() == &e->transform()) continue;
        top = std::max(top, e->transform().localPosition().y + e->transform().rect().width / 2);
    }
    return top;
}

struct Game {
    std::unique_ptr<GameFixture> fixture;
    /// Empty when the scene is as meant; else why the benchmarks cannot run.
    std::string fault;
};

/// One game for every run of the benchmarks (booting and filling takes a while); the
/// singletons of the game allow only one at a time anyway.
Game& SharedGame() {
    static Game game = [] {
        Game g;
        g.fixture = std::make_unique<GameFixture>();
        FillContainer(*g.fixture);
        if (g.fixture->game().IsGameOver())
            g.fault = "the filled container ended the game";
        else if (PileTop(*g.fixture) >= DANGER_LINE)
            g.fault = "the pile reaches the danger line";
        else if (g.fixture->Pieces().size() < 55)
            g.fault = "pieces merged while the pile settled";
        return g;
    }();
    return game;
}

/// The game's Box2D world as it is now, without triggers and without switched-off bodies.
std::unique_ptr<b2World> CopyWorld(b2World& from) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    to->SetAllowSleeping(from.GetAllowSleeping());
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.gravityScale = b->GetGravityScale();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.awake = b->IsAwake();
        def.allowSleep = b->IsSleepingAllowed();
        b2Body* copy = nullptr;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            if (!copy) copy = to->CreateBody(&def);
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            copy->CreateFixture(&fd);
        }
        if (copy && def.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            copy->SetMassData(&md);
        }
    }
    return to;
}

int DynamicBodies(b2World& w) {
    int n = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) n += b->GetType() == b2_dynamicBody;
    return n;
}

int AwakeBodies(b2World& w) {
    int n = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) n += b->GetType() == b2_dynamicBody && b->IsAwake();
    return n;
}

/// Readies the shared game for a run: sleeping allowed or not, then a second of play so the
/// pile is in its steady state for that mode.
GameFixture* Prepare(benchmark::State& state, bool sleep) {
    Game& game = SharedGame();
    if (!game.fault.empty()) {
        state.SkipWithError(game.fault.c_str());
        return nullptr;
    }
    World(*game.fixture).SetAllowSleeping(sleep);
    game.fixture->h().RunFor(sleep ? 1.5 : 0.5);
    return game.fixture.get();
}

double SecondsPerBareStep(b2World& w, int steps) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) w.Step(Time::FIXED_DELTA, 8, 3);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / steps;
}

void Full(benchmark::State& state, bool sleep) {
    GameFixture* g = Prepare(state, sleep);
    if (!g) return;
    PhysicsWorld& world = World(*g);
    Engine& engine = g->h().engine();
    auto bare = CopyWorld(engine::detail::Box2DWorldOf(world));

    const long long steps0 = world.stepCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) engine.RunFrame();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long long steps = world.stepCount() - steps0;
    if (steps <= 0) return;

    const double game = elapsed / double(steps);
    const int bareSteps = int(std::min<long long>(steps, 2000));
    const double bareStep = std::min(SecondsPerBareStep(*bare, bareSteps), SecondsPerBareStep(*bare, bareSteps));
    state.counters["per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_bare"] = game / bareStep;
    state.counters["pieces"] = double(g->Pieces().size());
    state.counters["bodies"] = DynamicBodies(engine::detail::Box2DWorldOf(world));
    state.counters["awake"] = AwakeBodies(engine::detail::Box2DWorldOf(world));
}

void Bare(benchmark::State& state, bool sleep) {
    GameFixture* g = Prepare(state, sleep);
    if (!g) return;
    auto bare = CopyWorld(engine::detail::Box2DWorldOf(World(*g)));
    for (auto _ : state) bare->Step(Time::FIXED_DELTA, 8, 3);
    state.counters["per_step"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bodies"] = DynamicBodies(*bare);
    state.counters["awake"] = AwakeBodies(*bare);
}

void BM_GameFrame_Full_Resting(benchmark::State& s) { Full(s, true); }
void BM_GameFrame_Bare_Resting(benchmark::State& s) { Bare(s, true); }
void BM_GameFrame_Full_Awake(benchmark::State& s) { Full(s, false); }
void BM_GameFrame_Bare_Awake(benchmark::State& s) { Bare(s, false); }

} // namespace

BENCHMARK(BM_GameFrame_Full_Resting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame_Bare_Resting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame_Full_Awake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame_Bare_Awake)->Unit(benchmark::kMicrosecond);
