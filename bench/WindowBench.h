#pragma once
// What the drawing benchmarks share: a hidden window with the accelerated renderer, and the
// counters of a recorded frame.

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace bench {

/// Width and height of the benchmarks' window: the game's default window.
constexpr int WINDOW_WIDTH_PX = 540;
constexpr int WINDOW_HEIGHT_PX = 960;

/// Runs `body` with the accelerated renderer of a hidden window drawing a 1080 × 1920
/// framebuffer; skips the benchmark without a display.
template <class Body>
void WithWindow(benchmark::State& state, Body&& body) {
    if (!SDL_getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return state.SkipWithError("no display (run under Xvfb for the accelerated renderer)");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, WINDOW_WIDTH_PX, WINDOW_HEIGHT_PX, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!r) {
        if (w) SDL_DestroyWindow(w);
        return state.SkipWithError("no accelerated renderer");
    }
    {
        auto renderer = engine::Renderer::CreateForWindow(r, 1080, 1920);
        if (renderer) body(*renderer);
    }
    SDL_DestroyWindow(w);
}

/// Counters of a recorded frame: its draw calls, and the pixels its triangles cover
/// (overdraw counted; "blendedPx" of them blended, "softPx" of them drawn at half
/// resolution, which fills a quarter of them) against the output's pixels.
inline void CountPixels(benchmark::State& state, const engine::RecordedFrame& f) {
    double all = 0, blended = 0, soft = 0;
    for (const engine::RecordedFrame::Batch& b : f.batches)
        for (int k = 0; k + 2 < b.indexCount; k += 3) {
            const int* t = f.indices.data() + b.firstIndex + k;
            const SDL_FPoint p = f.vertices[size_t(t[0])].position, q = f.vertices[size_t(t[1])].position,
                             r = f.vertices[size_t(t[2])].position;
            const double area = std::fabs(double(q.x - p.x) * (r.y - p.y) - double(r.x - p.x) * (q.y - p.y)) / 2;
            all += area;
            if (b.blend != SDL_BLENDMODE_NONE) blended += area;
            if (b.soft) soft += area;
        }
    state.counters["drawCalls"] = double(f.batches.size());
    state.counters["px"] = all;
    state.counters["blendedPx"] = blended;
    state.counters["softPx"] = soft;
    state.counters["outPx"] = double(f.outW) * f.outH;
}

/// Draws `frame` as a bare SDL program would: clear, every batch blended through
/// SDL_RenderGeometry, present. The frame's textures must still live.
inline void DrawBare(SDL_Renderer* r, const engine::RecordedFrame& frame) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const engine::RecordedFrame::Batch& b : frame.batches) {
        if (b.texture)
            SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
        else
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, b.texture, frame.vertices.data(), int(frame.vertices.size()),
                           frame.indices.data() + b.firstIndex, b.indexCount);
    }
    SDL_RenderPresent(r);
}

} // namespace bench
