// Cost of one frame of the whole game (physics, play controller, screens and UI; nothing is
// drawn) with N pieces in the container, against bare Box2D stepping the same bodies, in
// the same run, N = 50, 100, 150 and 200.
//
// The game boots headless with the start scene and its container is filled with N pieces
// of levels 1 to 4, laid in rows from the floor up through the play controller's
// merged-piece builder (levels alternate so no two equal pieces start out touching) and left
// to settle. The pieces are shrunk as much as it takes for N of them to fill the container
// to the same height, into the warning area and below the danger line, so every N watches
// the same triggers. The bare world is a copy of the game's Box2D world: every enabled body
// with its solid fixtures (the pieces, the floor and the walls of the game screen),
// positions, angles, velocities, gravity scale, damping and masses as the game set them. The
// danger-line and warning-area triggers are left out: watching them is game work.
//
// One benchmark iteration is one second of play, 60 frames of 1/60 s, which run 50 fixed
// steps of 0.02 s. "game_us" is the time of the 60 frames over those steps; the bare side
// steps a copy of the game's world taken in that second (after the drop, when there is one)
// 50 times, timed right after the game's second ("bare_us"), so both sides see the same load
// of the machine. Both are the thread's CPU time. "x_bare" is the game's time over the bare
// time.
//
//   Drops   sleeping allowed, as in play; a piece is dropped through the pointer at the start
//           of every second, across the container, so the pile is shaken and wakes and
//           settles as in a game
//   Asleep  no drops: the pile has fallen asleep, as it lies between drops
//   Awake   sleeping off, every body awake on both sides: the worst case
//
// Run: build/<dir>/bench/facefall_bench --benchmark_filter=GameFrame --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true
// Instructions of the timed frames alone, steady whatever the machine's load:
//      valgrind --tool=callgrind --toggle-collect='*PlayFrames*' build/<dir>/bench/facefall_bench
//      --benchmark_filter=GameFrame_Asleep/200

#include "support/game/GameFixture.h"

#include "engine/assets/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Box2DWorld.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using facefall::test::GameFixture;

namespace {

/// The container, in its local design units: the floor's top, the inner faces of the walls,
/// the height the pile is laid up to (inside the warning area) and the danger line it must
/// stay below.
constexpr float FLOOR_TOP = -800;
constexpr float INNER_HALF_WIDTH = 540;
constexpr float PILE_HEIGHT = 920;
constexpr float DANGER_LINE = 142;
/// Design units between neighbours of a row and between rows, at full size.
constexpr float GAP = 4;
/// Shrinking steps tried until N pieces fit under PILE_HEIGHT.
constexpr float SCALE_STEP = 0.01f;
/// Game seconds the filled pile is left to settle, and the steady second before timing.
constexpr double SETTLE_SECONDS = 5;
constexpr double WARM_UP_SECONDS = 1.5;
/// Frames an asleep run waits at most for the last body of the pile to fall asleep.
constexpr int SLEEP_FRAMES = 60 * 30;
constexpr int FRAMES_PER_SECOND = 60;
/// Container x (design units) of the drops, one per second in turn.
constexpr float DROP_X[] = {-380, 120, -120, 380, 0, -250, 250};

/// Rows from the floor up, each cycling through its two levels. A level comes back only
/// three rows up, so no piece starts out touching one of its own level, nor meets one when
/// the rows settle into each other; a merge makes at most level 7, short of the new-emoji
/// screen, which would hold the drops.
const std::vector<std::vector<int>> ROW_LEVELS = {{1, 4}, {2, 5}, {3, 6}};

enum class Mode { Drops, Asleep, Awake };

PhysicsWorld& World(GameFixture& g) { return g.h().engine().GetModule<PhysicsWorld>(); }
b2World& Box2D(GameFixture& g) { return engine::detail::Box2DWorldOf(World(g)); }

float Width(int level) {
    auto sprite = Resources::Load<Sprite>(Emoji::EMOJI_SPRITE_PREFIX + std::to_string(level));
    return sprite ? sprite->rect().width : 100;
}

struct Placement {
    int level;
    Vec3 at;
};

/// N pieces in rows from the floor up at `scale`; empty when they do not fit under PILE_HEIGHT.
std::vector<Placement> Layout(int n, float scale) {
    std::vector<Placement> out;
    float y = FLOOR_TOP;
    for (size_t r = 0; int(out.size()) < n; ++r) {
        const std::vector<int>& cycle = ROW_LEVELS[r % ROW_LEVELS.size()];
        std::vector<int> levels;
        float total = GAP * scale, tallest = 0;
        while (int(out.size() + levels.size()) < n) {
            const int level = cycle[levels.size() % cycle.size()];
            const float w = Width(level) * scale;
            if (total + w + GAP * scale > 2 * INNER_HALF_WIDTH) break;
            levels.push_back(level);
            total += w + GAP * scale;
            tallest = std::max(tallest, w);
        }
        if (levels.empty() || y + tallest > FLOOR_TOP + PILE_HEIGHT) return {};
        const float gap =
            (2 * INNER_HALF_WIDTH - (total - GAP * scale * float(levels.size() + 1))) / float(levels.size() + 1);
        float x = -INNER_HALF_WIDTH + gap;
        for (int level : levels) {
            const float w = Width(level) * scale;
            out.push_back({level, {x + w / 2, y + tallest / 2 + GAP * scale / 2, 0}});
            x += w + gap;
        }
        y += tallest + GAP * scale;
    }
    return out;
}

/// Top of the pile in the container's units, the waiting piece left out.
float PileTop(GameFixture& g) {
    const WatermelonEmojiInfo* current = g.game().CurrentEmoji();
    float top = FLOOR_TOP;
    for (Emoji* e : g.Pieces()) {
        if (current && current->trans.Get() == &e->transform()) continue;
        const Transform& t = e->transform();
        top = std::max(top, t.localPosition().y + t.rect().width * t.localScale().y / 2);
    }
    return top;
}

/// A game with `n` pieces settled in its container, or why there is none.
std::unique_ptr<GameFixture> FilledGame(int n, std::string& fault) {
    auto g = std::make_unique<GameFixture>();
    std::vector<Placement> layout;
    for (float scale = 1; scale > 0.2f && layout.empty(); scale -= SCALE_STEP) {
        layout = Layout(n, scale);
        if (layout.empty()) continue;
        for (const Placement& p : layout) {
            Emoji* e = g->Spawn(p.level, p.at);
            if (!e) continue;
            // The builder's squash would grow it back to full size.
            e->sequence.Kill();
            e->transform().SetLocalScale({scale, scale, 1});
        }
    }
    g->h().RunFor(SETTLE_SECONDS);
    if (g->game().IsGameOver())
        fault = "the filled container ended the game";
    else if (PileTop(*g) >= DANGER_LINE)
        fault = "the pile reaches the danger line";
    else if (int(g->Pieces().size()) < n * 9 / 10)
        fault = "pieces merged while the pile settled";
    return g;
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
    // The copy's contacts are found in its first step; find them now, outside the timing.
    to->Step(0, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
    return to;
}

int AwakeBodies(b2World& w) {
    int n = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
        n += b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake();
    return n;
}

/// CPU seconds this thread has run: on a loaded machine, time other programs took the core
/// is not charged to either side.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// The timed frames of a second after its drop, in a function of their own so that callgrind
/// can count them alone (--toggle-collect='*PlayFrames*').
[[gnu::noinline]] void PlayFrames(GameFixture& g, int frames) { g.h().Step(frames); }

void GameFrame(benchmark::State& state, Mode mode) {
    const int n = int(state.range(0));
    std::string fault;
    std::unique_ptr<GameFixture> g = FilledGame(n, fault);
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    PhysicsWorld& world = World(*g);
    world.SetAllowSleeping(mode != Mode::Awake);
    g->h().RunFor(WARM_UP_SECONDS);
    if (mode == Mode::Asleep && !g->h().RunUntil([&] { return AwakeBodies(Box2D(*g)) == 0; }, SLEEP_FRAMES)) {
        state.SkipWithError("the pile does not fall asleep");
        return;
    }

    double gameSeconds = 0, bareSeconds = 0;
    long long gameSteps = 0, bareSteps = 0, awake = 0, drops = 0;
    for (auto _ : state) {
        const long long steps0 = world.stepCount();
        const double t0 = ThreadSeconds();
        int f = 0;
        if (mode == Mode::Drops && !g->game().IsGameOver()) {
            const float x = g->ContainerToScreen({DROP_X[drops++ % std::size(DROP_X)], 0, 0}).x;
            const float y = g->ContainerToScreen(g->game().watermelonOriginLocalPos).y;
            g->Down(x, y);
            g->h().Step();
            g->Move(x, y);
            g->h().Step();
            g->Up(x, y);
            g->h().Step(2);
            f = 4;
        }
        double game = ThreadSeconds() - t0;
        // The bare copy has the dropped piece falling.
        std::unique_ptr<b2World> bare = CopyWorld(Box2D(*g));
        const double t1 = ThreadSeconds();
        PlayFrames(*g, FRAMES_PER_SECOND - f);
        game += ThreadSeconds() - t1;
        const int steps = int(world.stepCount() - steps0);

        const double t2 = ThreadSeconds();
        for (int i = 0; i < steps; ++i)
            bare->Step(Time::FIXED_DELTA, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
        const double bareTime = ThreadSeconds() - t2;

        gameSeconds += game;
        bareSeconds += bareTime;
        gameSteps += steps;
        bareSteps += steps;
        awake += AwakeBodies(Box2D(*g));
        state.SetIterationTime(game);
    }
    if (gameSteps <= 0 || bareSteps <= 0) return;
    const double gameStep = gameSeconds / double(gameSteps);
    const double bareStep = bareSeconds / double(bareSteps);
    state.counters["game_us"] = gameStep * 1e6;
    state.counters["bare_us"] = bareStep * 1e6;
    state.counters["x_bare"] = gameStep / bareStep;
    state.counters["pieces"] = double(g->Pieces().size());
    state.counters["awake"] = double(awake) / double(state.iterations());
    state.counters["game_over"] = g->game().IsGameOver() ? 1 : 0;
}

void BM_GameFrame_Drops(benchmark::State& s) { GameFrame(s, Mode::Drops); }
void BM_GameFrame_Asleep(benchmark::State& s) { GameFrame(s, Mode::Asleep); }
void BM_GameFrame_Awake(benchmark::State& s) { GameFrame(s, Mode::Awake); }

/// Seconds of play per run.
constexpr int SECONDS_PER_RUN = 6;

} // namespace

BENCHMARK(BM_GameFrame_Drops)
    ->DenseRange(50, 200, 50)
    ->Iterations(SECONDS_PER_RUN)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame_Asleep)
    ->DenseRange(50, 200, 50)
    ->Iterations(SECONDS_PER_RUN)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame_Awake)
    ->DenseRange(50, 200, 50)
    ->Iterations(SECONDS_PER_RUN)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
