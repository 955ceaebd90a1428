// Cost of drawing a busy frame of the game itself in its default 540 × 960 window: the
// container filled from the floor up to the danger line with pieces of levels 1 to 8 in
// rows (as many as fit at their own size, about 25), the top bar, a merge splash and two
// particle systems (smoke and an explosion), as the game shows them a moment after a
// merge. The frame is recorded once; each iteration draws it whole again through the
// game's renderer (recording included) and presents it, against a bare SDL program drawing
// the same recorded triangles on the same window (clear, every batch blended, present).
// Both rows take the CPU time of the whole process, Mesa's drawing threads included; the
// counters are those of bench/WindowBench.h.
//
// Run under Xvfb: LP_NUM_THREADS=1 build/<dir>/bench/facefall_bench
//      --benchmark_filter='Frame(Accelerated|BareSdl)'

#include "WindowBench.h"
#include "support/game/GameFixture.h"

#include "engine/assets/Resources.h"
#include "engine/render/RenderModule.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayfieldEffects.h"
#include "game/tools/ThrowBoomAni.h"

#include <algorithm>
#include <memory>

using namespace engine;
using facefall::test::GameFixture;

namespace {

/// The container in its local design units: the floor's top, the inner faces of its walls
/// and the danger line the pile stays below.
constexpr float FLOOR_TOP = -800;
constexpr float INNER_HALF_WIDTH = 540;
constexpr float DANGER_LINE = 142;
constexpr float GAP = 6;
constexpr int MAX_PIECES = 60;
constexpr int TOP_LEVEL = 8;
/// The merged piece whose splash shows (below the level that opens the new-face screen).
constexpr int SPLASH_LEVEL = 6;
/// Game seconds the pile settles before the splash, and the splash and the particles run
/// before the frame is recorded.
constexpr double SETTLE_SECONDS = 3;
constexpr double EFFECT_SECONDS = 0.15;

float Width(int level) {
    auto sprite = Resources::Load<Sprite>(GameViewController::EMOJI_SPRITE_PREFIX + std::to_string(level));
    return sprite ? sprite->rect().width : 100;
}

/// The game with its container filled and a merge going on; the number of pieces.
int BuildBusyGame(GameFixture& g) {
    int pieces = 0, level = 1;
    for (float y = FLOOR_TOP; pieces < MAX_PIECES;) {
        float x = -INNER_HALF_WIDTH + GAP, tallest = 0;
        while (pieces < MAX_PIECES && x + Width(level) + GAP < INNER_HALF_WIDTH) {
            const float w = Width(level);
            if (y + w > DANGER_LINE - GAP) break;
            if (Emoji* e = g.Spawn(level, {x + w / 2, y + w / 2, 0}); e) ++pieces;
            x += w + GAP;
            tallest = std::max(tallest, w);
            level = level % TOP_LEVEL + 1;
        }
        if (tallest == 0) break;
        y += tallest + GAP;
    }
    g.h().RunFor(SETTLE_SECONDS);
    g.Spawn(SPLASH_LEVEL, {0, DANGER_LINE - 300, 0}); // the merge's splash comes with it
    if (Transform* container = g.game().mEmojiParent.Get()) {
        playfield::SpawnEffect(ThrowBoomAni::SMOKE_TEMPLATE, container->TransformPoint({-250, -200, 0}));
        playfield::SpawnEffect(ThrowBoomAni::EXPLOSION_TEMPLATE, container->TransformPoint({250, -200, 0}));
    }
    g.h().RunFor(EFFECT_SECONDS);
    return pieces + 1;
}

void BM_PlayFrameAccelerated(benchmark::State& state) {
    bench::WithWindow(state, [&](Renderer& renderer) {
        GameFixture g;
        const int pieces = BuildBusyGame(g);
        RenderModule& rendering = g.h().engine().GetModule<RenderModule>();
        rendering.SetRenderer(&renderer, false);
        for (auto _ : state) {
            renderer.Invalidate();
            rendering.DrawFrame();
            renderer.Present();
        }
        bench::CountPixels(state, renderer.lastSent());
        state.counters["pieces"] = pieces;
        state.SetLabel(renderer.driverName());
        rendering.SetRenderer(nullptr, false);
    });
}
BENCHMARK(BM_PlayFrameAccelerated)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PlayFrameBareSdl(benchmark::State& state) {
    bench::WithWindow(state, [&](Renderer& renderer) {
        GameFixture g;
        const int pieces = BuildBusyGame(g);
        RenderModule& rendering = g.h().engine().GetModule<RenderModule>();
        rendering.SetRenderer(&renderer, false);
        rendering.DrawFrame();
        const RecordedFrame frame = renderer.lastSent(); // its textures live with the renderer
        SDL_Renderer* r = renderer.sdl();
        SDL_SetRenderTarget(r, nullptr);
        for (auto _ : state) bench::DrawBare(r, frame);
        bench::CountPixels(state, frame);
        state.counters["pieces"] = pieces;
        state.SetLabel(renderer.driverName());
        rendering.SetRenderer(nullptr, false);
    });
}
BENCHMARK(BM_PlayFrameBareSdl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
