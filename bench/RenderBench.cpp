// Cost of drawing one 1080 × 1920 frame of a full play field: 80 pieces of 100–600 px
// (emoji sprites when the built asset folder is found, else generated discs), 3 labels and
// 2 particle systems, in a camera-mode canvas. Once with the software renderer (headless
// runs), once with the accelerated renderer of a hidden 540 × 960 window (Mesa under Xvfb
// here; skipped without a display), where only what changed is drawn again, and once as a
// bare SDL program on the same window would draw that frame: clear, every recorded batch of
// textured quads through SDL_RenderGeometry, present. The first two include the frame's
// logic (particles move); the bare one draws the same picture every time.
//
// The window's rows take the CPU time of the whole process (Mesa's software OpenGL draws on
// threads of its own): with LP_NUM_THREADS=1 under Xvfb it is the drawing's cost on one
// core, steadier than the wall time on a loaded machine. The counters give the frame's draw
// calls and the pixels its triangles cover ("px", overdraw counted; "blendedPx" of them
// blended) against the output's pixels ("outPx").

#include "WindowBench.h"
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

/// The field in an engine of its own, drawn through `renderer`, its particles run to a
/// steady count; a window draws those frames too, as the game's would.
struct Field {
    explicit Field(Renderer& renderer) : engine(Config()), rendering(engine.GetModule<RenderModule>()) {
        rendering.SetRenderer(&renderer, false);
        BuildField();
        for (int i = 0; i < 90; ++i) {
            engine.RunFrame();
            if (!renderer.accelerated()) continue;
            rendering.DrawFrame();
            renderer.Present();
        }
    }
    static EngineConfig Config() {
        EngineConfig config;
        config.clock = std::make_unique<ManualClock>();
        config.fixedFrameDelta = 1.0 / 60.0;
        return config;
    }
    Engine engine;
    RenderModule& rendering;
};

void RunFrames(benchmark::State& state, Renderer& renderer, bool present) {
    Field field(renderer);
    for (auto _ : state) {
        field.engine.RunFrame();
        field.rendering.DrawFrame();
        if (present)
            renderer.Present();
        else
            SDL_RenderFlush(renderer.sdl());
    }
    bench::CountPixels(state, renderer.lastSent());
    state.counters["baseDraws"] = renderer.baseDraws();
    state.SetLabel(renderer.driverName());
}

void BM_FrameSoftware(benchmark::State& state) {
    auto renderer = Renderer::CreateSoftware(1080, 1920);
    if (!renderer) return state.SkipWithError("no software renderer");
    RunFrames(state, *renderer, false);
}
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond);

void BM_FrameAccelerated(benchmark::State& state) {
    bench::WithWindow(state, [&](Renderer& renderer) { RunFrames(state, renderer, true); });
}
BENCHMARK(BM_FrameAccelerated)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FrameBareSdl(benchmark::State& state) {
    bench::WithWindow(state, [&](Renderer& renderer) {
        Field field(renderer);
        field.rendering.DrawFrame();
        const RecordedFrame frame = renderer.lastSent(); // its textures live with the renderer
        SDL_Renderer* r = renderer.sdl();
        SDL_SetRenderTarget(r, nullptr);
        for (auto _ : state) bench::DrawBare(r, frame);
        bench::CountPixels(state, frame);
        state.SetLabel(renderer.driverName());
    });
}
BENCHMARK(BM_FrameBareSdl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
