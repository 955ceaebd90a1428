// Cost of drawing busy frames of the game itself in its default 540 × 960 window: the
// container filled from the floor up to the danger line with pieces of levels 1 to 8 in
// rows (as many as fit at their own size, about 25), the top bar, a merge splash and two
// particle systems (smoke and an explosion). The game runs on, one frame per iteration, a
// piece dropped and both particle systems started again every second, and every frame is
// drawn whole (the worst case: as after the window was exposed) and presented. Against it, a
// bare SDL program draws each of those frames' recorded triangles on the same window
// (clear, every batch blended, present) and leaves the game's own frame untimed. Both rows
// take the CPU time of the whole process, Mesa's drawing threads included; the counters are
// those of bench/WindowBench.h, for the last frame, and the bytes of the game's textures.
// The game's frame runs twice: as it is (feedback:0) and with the score feedback of two
// merges every second on top (feedback:1), what the "+N" and the combo counter add.
//
// Run under Xvfb: LP_NUM_THREADS=1 build/<dir>/bench/facefall_bench
//      --benchmark_filter='Frame(Accelerated|BareSdl)'

#include "WindowBench.h"
#include "support/game/GameFixture.h"

#include "engine/assets/Resources.h"
#include "engine/render/RenderModule.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/MergeFeedback.h"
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
/// before the first frame is timed.
constexpr double SETTLE_SECONDS = 3;
constexpr double EFFECT_SECONDS = 0.15;
/// Frames between drops (and new particles), and the frames timed: four seconds of play.
constexpr int FRAMES_PER_DROP = 60;
constexpr int TIMED_FRAMES = 240;
/// Where the drops go, one after the other, in framebuffer pixels across.
constexpr float DROP_X[] = {300, 780, 540, 420, 660};

float Width(int level) {
    auto sprite = Resources::Load<Sprite>(Emoji::EMOJI_SPRITE_PREFIX + std::to_string(level));
    return sprite ? sprite->rect().width : 100;
}

void StartParticles(GameFixture& g) {
    if (Transform* container = g.game().mEmojiParent.Get()) {
        playfield::SpawnEffect(ThrowBoomAni::SMOKE_TEMPLATE, container->TransformPoint({-250, -200, 0}));
        playfield::SpawnEffect(ThrowBoomAni::EXPLOSION_TEMPLATE, container->TransformPoint({250, -200, 0}));
    }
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
    StartParticles(g);
    g.h().RunFor(EFFECT_SECONDS);
    return pieces + 1;
}

/// The game's next frame, with a drop and new particles every FRAMES_PER_DROP frames; with
/// `feedback`, half a drop later the score feedback of a chain's first two merges (two "+N"
/// and the combo counter), as the merges of a busy game show it.
void NextFrame(GameFixture& g, int frame, bool feedback) {
    if (feedback && frame % FRAMES_PER_DROP == FRAMES_PER_DROP / 2)
        if (Transform* container = g.game().mEmojiParent.Get()) {
            playfield::ShowMergeFeedback(container->TransformPoint({-200, -100, 0}), 5, 5, 1);
            playfield::ShowMergeFeedback(container->TransformPoint({150, -50, 0}), 6, 6, 2);
        }
    if (frame % FRAMES_PER_DROP == 0) {
        g.DropAt(DROP_X[size_t(frame / FRAMES_PER_DROP) % std::size(DROP_X)]); // three frames
        StartParticles(g);
    } else {
        g.h().Step();
    }
}

void BM_PlayFrameAccelerated(benchmark::State& state) {
    bench::WithWindow(state, [&](Renderer& renderer) {
        GameFixture g;
        const int pieces = BuildBusyGame(g);
        RenderModule& rendering = g.h().engine().GetModule<RenderModule>();
        rendering.SetRenderer(&renderer, false);
        int frame = 0;
        double based = 0;
        for (auto _ : state) {
            state.PauseTiming();
            NextFrame(g, frame++, state.range(0) != 0);
            state.ResumeTiming();
            renderer.Invalidate();
            rendering.DrawFrame();
            renderer.Present();
            based += renderer.baseDraws() > 0;
        }
        state.counters["basedShare"] = based / TIMED_FRAMES;
        state.counters["textureBytes"] = double(renderer.textureBytes()); // atlas pages whole
        bench::CountPixels(state, renderer.lastSent());
        state.counters["pieces"] = pieces;
        state.SetLabel(renderer.driverName());
        rendering.SetRenderer(nullptr, false);
    });
}
BENCHMARK(BM_PlayFrameAccelerated)
    ->ArgName("feedback")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(TIMED_FRAMES);

void BM_PlayFrameBareSdl(benchmark::State& state) {
    bench::WithWindow(state, [&](Renderer& renderer) {
        GameFixture g;
        const int pieces = BuildBusyGame(g);
        RenderModule& rendering = g.h().engine().GetModule<RenderModule>();
        rendering.SetRenderer(&renderer, false);
        SDL_Renderer* r = renderer.sdl();
        int frame = 0;
        Uint8 pixel[4];
        const SDL_Rect one{0, 0, 1, 1};
        for (auto _ : state) {
            state.PauseTiming();
            NextFrame(g, frame++, false);
            renderer.Invalidate();
            rendering.DrawFrame(); // records the frame (and draws it, untimed)
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4); // waits until it is drawn
            state.ResumeTiming();
            bench::DrawBare(r, renderer.lastSent());
        }
        bench::CountPixels(state, renderer.lastSent());
        state.counters["pieces"] = pieces;
        state.SetLabel(renderer.driverName());
        rendering.SetRenderer(nullptr, false);
    });
}
BENCHMARK(BM_PlayFrameBareSdl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(TIMED_FRAMES);

} // namespace
