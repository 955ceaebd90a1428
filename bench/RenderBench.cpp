// Cost of drawing one 1080 × 1920 frame of a full play field: 80 pieces of 100–600 px
// (emoji sprites when the built asset folder is found, else generated discs), 3 labels and
// 2 particle systems, in a camera-mode canvas. Once with the software renderer (headless
// runs), once with the accelerated renderer of a hidden 540 × 960 window (Mesa under Xvfb
// here; skipped without a display), where only what changed is drawn again, and once as a
// bare SDL program on the same window would draw that frame: clear, every recorded batch of
// textured quads through SDL_RenderGeometry, present. The first two include the frame's
// logic (particles move); the bare one draws the same picture every time.

#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>

using namespace engine;

namespace {

std::shared_ptr<Sprite> Disc(int level) {
    const int n = 256;
    ImagePtr img = MakeSolidImage(n, n, Color::Clear());
    auto* px = static_cast<Uint32*>(img->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            if (dx * dx + dy * dy <= 1)
                px[y * (img->pitch / 4) + x] =
                    SDL_MapRGBA(img->format, Uint8(40 * level), 200, Uint8(255 - 30 * level), 255);
        }
    return Sprite::FromImage(img);
}

void BuildField() {
    namespace fs = std::filesystem;
    if (char* base = SDL_GetBasePath()) {
        const fs::path assets = fs::path(base) / ".." / "assets";
        SDL_free(base);
        if (fs::exists(assets / "Fonts")) Resources::SetRoot(assets.lexically_normal().string());
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    GameObject* window = GameObject::Create("Window(40)");
    auto* canvas = window->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 40;
    auto* scaler = window->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    for (int i = 0; i < 80; ++i) {
        const int level = 1 + i % 8;
        GameObject* o = GameObject::Create("Emoji", &window->transform());
        auto* img = o->AddComponent<Image>();
        img->sprite = Resources::Load<Sprite>("Images/Emojis/emoji_" + std::to_string(level));
        if (!img->sprite) img->sprite = Disc(level);
        const float size = 100 + 500.f * (i % 11) / 10;
        o->transform().SetSizeDelta({size, size});
        o->transform().SetAnchoredPosition({-440 + 880.f * (i % 9) / 8, -860 + 1500.f * (i / 9) / 9});
        o->transform().SetLocalRotation(float(i * 37 % 360));
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::Create("Label", &window->transform());
        auto* t = o->AddComponent<TextLabel>();
        t->text = i == 0 ? "最佳 12345" : std::to_string(1000 * (i + 1));
        t->fontSize = 80;
        o->transform().SetSizeDelta({800, 120});
        o->transform().SetAnchoredPosition({0, 880.f - 120 * i});
    }
    for (int i = 0; i < 2; ++i) {
        GameObject* o = GameObject::Create("Particles", &window->transform());
        auto* p = o->AddComponent<ParticleSystem>();
        p->emissionRate = 120;
        p->startLifetime = 1;
        p->startSpeed = 300;
        p->startSize = 30;
        p->gravity = {0, -600};
        o->transform().SetAnchoredPosition({-300.f + 600 * i, 0});
    }
}

void RunFrames(benchmark::State& state, Renderer& renderer, bool present) {
    EngineConfig config;
    config.clock = std::make_unique<ManualClock>();
    config.fixedFrameDelta = 1.0 / 60.0;
    Engine engine(std::move(config));
    RenderModule& rendering = engine.GetModule<RenderModule>();
    rendering.SetRenderer(&renderer, false);
    BuildField();
    for (int i = 0; i < 90; ++i) engine.RunFrame(); // particles reach a steady count
    for (auto _ : state) {
        engine.RunFrame();
        rendering.DrawFrame();
        if (present)
            renderer.Present();
        else
            SDL_RenderFlush(renderer.sdl());
    }
    state.counters["drawCalls"] = renderer.drawCalls();
    state.SetLabel(renderer.driverName());
}

void BM_FrameSoftware(benchmark::State& state) {
    auto renderer = Renderer::CreateSoftware(1080, 1920);
    if (!renderer) return state.SkipWithError("no software renderer");
    RunFrames(state, *renderer, false);
}
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond);

/// Runs `body` with the accelerated renderer of a hidden 540 × 960 window.
template <class Body>
void WithWindow(benchmark::State& state, Body&& body) {
    if (!SDL_getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return state.SkipWithError("no display (run under Xvfb for the accelerated renderer)");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!r) {
        if (w) SDL_DestroyWindow(w);
        return state.SkipWithError("no accelerated renderer");
    }
    {
        auto renderer = Renderer::CreateForWindow(r, 1080, 1920);
        if (renderer) body(*renderer);
    }
    SDL_DestroyWindow(w);
}

void BM_FrameAccelerated(benchmark::State& state) {
    WithWindow(state, [&](Renderer& renderer) { RunFrames(state, renderer, true); });
}
BENCHMARK(BM_FrameAccelerated)->Unit(benchmark::kMillisecond);

void BM_FrameBareSdl(benchmark::State& state) {
    WithWindow(state, [&](Renderer& renderer) {
        EngineConfig config;
        config.clock = std::make_unique<ManualClock>();
        config.fixedFrameDelta = 1.0 / 60.0;
        Engine engine(std::move(config));
        RenderModule& rendering = engine.GetModule<RenderModule>();
        rendering.SetRenderer(&renderer, false);
        BuildField();
        for (int i = 0; i < 90; ++i) engine.RunFrame();
        rendering.DrawFrame();
        const RecordedFrame frame = renderer.lastSent(); // its textures live with the renderer
        SDL_Renderer* r = renderer.sdl();
        SDL_SetRenderTarget(r, nullptr);
        for (auto _ : state) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            for (const RecordedFrame::Batch& b : frame.batches) {
                if (b.texture)
                    SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
                else
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(r, b.texture, frame.vertices.data(), int(frame.vertices.size()),
                                   frame.indices.data() + b.firstIndex, b.indexCount);
            }
            SDL_RenderPresent(r);
        }
        state.counters["drawCalls"] = double(frame.batches.size());
        state.SetLabel(renderer.driverName());
    });
}
BENCHMARK(BM_FrameBareSdl)->Unit(benchmark::kMillisecond);

} // namespace
