#pragma once
// The engine: scene, time, input, screen, random source and the frame loop.
//
// One frame, in this order (RunFrame):
//   1. time            frame delta from the clock: real as it is, game capped and scaled
//                      (0 while game time is held)
//   2. input           queued pointer events applied
//   3. starts          Start of components created since the last frame (repeated until
//                      none are left, so objects made inside a Start start this frame too)
//   4. fixed steps     0.02 s each, while the accumulator allows (at most MAX_FIXED_STEPS):
//                      FixedUpdate, then the Physics hooks (step and contact notifications)
//   5. UI events       the UiEvents hooks (event system dispatch)
//   6. updates         Update
//   7. tweens          the Tweens hooks
//   8. routines        routines whose wait is over resume
//   9. late updates    LateUpdate, then the LateUpdate hooks
//  10. destruction     objects and components destroyed this frame go
//  11. render          the Render hooks
// Modules (physics, UI, tweens, audio, rendering) plug in through AddHook.

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// Pause hooks run when the application is paused or resumed (read Engine::paused()).
enum class Phase { FrameStart, Physics, UiEvents, Tweens, LateUpdate, Render, Shutdown, Pause };

struct EngineConfig {
    /// Null: the steady clock.
    std::unique_ptr<Clock> clock;
    /// When set, every frame advances game and real time by exactly this (headless runs).
    double fixedFrameDelta = 0;
    uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    /// What the platform reports (engine/platform/DeviceScreen.h); an empty safe area is the
    /// whole screen.
    float screenDpi = ScreenInfo{}.dpi;
    Rect screenSafeArea{};
};

class RoutineScheduler;
class Engine;

namespace detail {
/// Adds a maker of a module every engine has from its start (FACEFALL_ENGINE_MODULE); at
/// start-up, from static initialisers. Engines make them in the order they were added.
bool AddEngineModule(void (*make)(Engine&));
} // namespace detail

/// Every engine makes module T as it starts, before any object exists, so that components
/// tell it about themselves (renderers while they are enabled) without making it. In T's .cpp.
#define FACEFALL_ENGINE_MODULE(T)                                                                                      \
    [[maybe_unused]] static const bool facefall_engine_module_##T =                                                    \
        ::engine::detail::AddEngineModule([](::engine::Engine& engine) { engine.GetModule<T>(); })

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine the static facades (Time, Input, Screen, Random, GameObject::Create) use:
    /// the most recently constructed one that still exists.
    static Engine* Current();

    void RunFrame();
    /// Tells components (and the Pause hooks) the application paused or resumed, or is quitting.
    /// The first frame after a resume takes none of the time spent paused.
    void NotifyPause(bool paused);
    /// The application is in the background.
    bool paused() const { return paused_; }
    /// The game can no longer be seen (a minimised window, a hidden, frozen or departing page)
    /// or can be again: pauses or resumes through NotifyPause, once per change. While unseen,
    /// RunFrame does nothing: no game or real time passes and nothing is drawn.
    void SetUnseen(bool unseen);
    bool unseen() const { return unseen_; }
    void NotifyQuit();

    Scene& scene() { return *scene_; }
    InputState& input() { return input_; }
    ScreenInfo& screen() { return screen_; }
    RandomSource& random() { return random_; }
    RoutineScheduler& routines() { return *routines_; }
    Clock& clock() { return *clock_; }

    /// A module (physics world, tween manager, UI event system, ...) attached to this engine:
    /// made with T(Engine&) on first use, or as the engine starts for those registered with
    /// FACEFALL_ENGINE_MODULE; destroyed with the engine after the scene.
    template <class T>
    T& GetModule() {
        for (auto& [type, ptr] : modules_)
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(ptr.get());
        auto owned = std::make_shared<T>(*this);
        T& ref = *owned;
        modules_.emplace_back(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T>
    T* FindModule() {
        for (auto& [type, ptr] : modules_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr.get());
        return nullptr;
    }

    /// This engine's value of an EngineLocal slot (engine/core/EngineLocal.h); empty until
    /// made. Values go, newest first, after the scene and before the modules.
    std::shared_ptr<void>& LocalValue(size_t slot);
    /// The value of a slot if made, else nullptr (no lock: the value was made before, and
    /// each value is reached from one thread at a time).
    void* FindLocal(size_t slot) const { return slot < locals_.size() ? locals_[slot].get() : nullptr; }

    using HookId = int;
    /// Runs fn at the given phase every frame (Physics: every fixed step), in order of `order`
    /// then of registration.
    HookId AddHook(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(HookId id);

    // Time of the current frame.
    float deltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    /// Real seconds of this frame in full precision (neither capped nor scaled): what a
    /// recording of the run keeps.
    double realDeltaTime() const { return realDelta_; }
    /// The next frame lasts exactly `seconds` of real time, whatever the clock says (a manual
    /// clock is moved on by it): replays of recorded runs. Game time takes at most
    /// Time::MAX_DELTA of it, as in every frame.
    void SetNextFrameDelta(double seconds) { nextFrameDelta_ = seconds; }
    double gameTime() const { return gameTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() { return clock_->Now() - startReal_; }
    long long frameCount() const { return frame_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    /// Game time stands still from the next frame on while any holder holds it (a pause
    /// screen, the application while unseen): the game delta is 0, so no fixed step runs and
    /// game-time tweens, timers and routine waits keep their place; real time, unscaled
    /// tweens and timers, real-time waits, updates and the UI go on. Holding twice under one
    /// name is one hold; letting go of a name not held does nothing.
    void HoldGameTime(std::string_view holder, bool hold);
    /// Some holder holds game time now.
    bool gameTimeHeld() const { return !timeHolders_.empty(); }
    /// Game time was held when this frame's time was taken (its game delta is 0 for that).
    bool frameTimeHeld() const { return frameTimeHeld_; }
    /// True while the fixed steps of this frame run.
    bool inFixedStep() const { return inFixedStep_; }
    static constexpr int MAX_FIXED_STEPS = 5;

private:
    /// Makes `engine` the current one, its values the ones EngineLocal reads.
    static void MakeCurrent(Engine* engine);
    void RunHooks(Phase phase);

    std::unique_ptr<Clock> clock_;
    double fixedFrameDelta_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<RoutineScheduler> routines_;
    InputState input_;
    ScreenInfo screen_;
    RandomSource random_;
    struct Hook {
        HookId id;
        Phase phase;
        int order;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> modules_;
    std::vector<std::shared_ptr<void>> locals_; // by slot
    std::vector<size_t> localOrder_;            // slots in the order their values were first asked for
    std::mutex localsMutex_;
    HookId nextHook_ = 1;
    Engine* previous_ = nullptr;

    double startReal_ = 0;
    double lastReal_ = 0;
    float delta_ = 0, unscaledDelta_ = 0;
    double realDelta_ = 0;
    std::optional<double> nextFrameDelta_;
    double gameTime_ = 0, unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    long long frame_ = 0;
    float timeScale_ = 1;
    std::vector<std::string> timeHolders_;
    bool frameTimeHeld_ = false;
    bool inFixedStep_ = false;
    bool paused_ = false;
    bool unseen_ = false;
};

} // namespace engine
