/*
 * Runs the frame loop of a game engine and owns what a frame needs: clock, scene, routines, input,
 * hooks, modules and per-engine values. RunFrame first settles the frame's time, then drives the
 * scene and the phase hooks in a fixed order, so each stage sees the results of the ones before
 * it. One global pointer names the current engine; the static facades at the end and the
 * EngineLocal lookups go through it. Construction makes the engine current before building
 * anything else, and destruction takes things down in stages while it is still reachable.
 */
#include "engine/core/Engine.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
Engine* gCurrent = nullptr;
/// EngineLocal slots numbered so far.
std::atomic<size_t> gLocalSlots{0};

// A function-local static, so it is built on first call and static initialisers in other source
// files can add to it in whatever order they run.
std::vector<void (*)(Engine&)>& EngineModules() {
    static std::vector<void (*)(Engine&)> makers;
    return makers;
}
} // namespace

// The result is always true, so the call can initialise a static bool.
bool detail::AddEngineModule(void (*make)(Engine&)) {
    EngineModules().push_back(make);
    return true;
}

double SystemClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Engine::Engine(EngineConfig config)
    : clock_(config.clock ? std::move(config.clock) : std::make_unique<SystemClock>()),
      fixedFrameDelta_(config.fixedFrameDelta), random_(config.seed) {
    screen_.width = config.screenWidth;
    screen_.height = config.screenHeight;
    screen_.dpi = config.screenDpi;
    // Both sides must be positive: an area 0 wide and 100 high counts as empty too.
    screen_.safeArea = config.screenSafeArea.width > 0 && config.screenSafeArea.height > 0
                           ? config.screenSafeArea
                           : Rect{0, 0, float(config.screenWidth), float(config.screenHeight)};
    locals_.resize(gLocalSlots.load());
    previous_ = gCurrent;
    // Comes before the scene, routines and modules are made, so that facades and EngineLocal
    // values used in their constructors reach this engine.
    MakeCurrent(this);
    scene_ = std::make_unique<Scene>(*this);
    routines_ = std::make_unique<RoutineScheduler>(*this);
    // Read before the modules are made, so on a real clock the time they take to build counts
    // towards the first frame.
    startReal_ = lastReal_ = clock_->Now();
    for (auto make : EngineModules()) make(*this);
}

Engine::~Engine() {
    // Shutdown hooks run first, while scene, routines, values and modules all still exist.
    RunHooks(Phase::Shutdown);
    routines_.reset();
    scene_.reset();
    // Newest first; a value that reaches another while it goes may make it again, so loop.
    while (!localOrder_.empty()) {
        const size_t slot = localOrder_.back();
        // The slot leaves the list and the table before its value dies, so a destructor asking for
        // it again finds it empty and LocalValue lists it anew.
        localOrder_.pop_back();
        std::shared_ptr<void> value = std::move(locals_[slot]);
        value.reset();
    }
    locals_.clear();
    while (!modules_.empty()) modules_.pop_back(); // newest first
    hooks_.clear();
    if (gCurrent == this) MakeCurrent(previous_);
}

Engine* Engine::Current() { return gCurrent; }

void Engine::MakeCurrent(Engine* engine) {
    gCurrent = engine;
    // Points at the table itself, not its storage, so it stays valid when locals_ grows.
    detail::runningLocals = engine ? &engine->locals_ : nullptr;
}

std::shared_ptr<void>& Engine::LocalValue(size_t slot) {
    // The slots of statics are all numbered before an engine exists, so the table rarely
    // grows; values of different types may be made on different threads (each type under
    // its own lock), so the bookkeeping takes the engine's.
    std::lock_guard lock(localsMutex_);
    if (slot >= locals_.size()) locals_.resize(std::max(slot + 1, gLocalSlots.load()));
    std::shared_ptr<void>& value = locals_[slot];
    // A slot is listed once, even if asked for again while still empty. EngineLocal asks only
    // after its factory has run, so a value whose factory reached another is listed after that one
    // and destroyed before it.
    if (!value && std::find(localOrder_.begin(), localOrder_.end(), slot) == localOrder_.end())
        localOrder_.push_back(slot);
    return value;
}

namespace detail {
size_t NewEngineLocalSlot() { return gLocalSlots++; }

Engine& RunningEngine() {
    if (!gCurrent) {
        std::fputs("engine: state of the running engine asked for with no engine running\n", stderr);
        std::abort();
    }
    return *gCurrent;
}

void* FindEngineLocal(size_t slot) { return RunningEngine().FindLocal(slot); }
std::shared_ptr<void>& EngineLocalValue(size_t slot) { return RunningEngine().LocalValue(slot); }
} // namespace detail

Engine::HookId Engine::AddHook(Phase phase, std::function<void()> fn, int order) {
    const HookId id = nextHook_++;
    Hook h{id, phase, order, std::move(fn)};
    // Hooks stay sorted by phase, then order. upper_bound places a new hook behind its equals:
    // with orders 0, 0, 5 in a phase, another 0 goes third.
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    hooks_.insert(pos, std::move(h));
    return id;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(Phase phase) {
    // Index loop: a hook may add or remove hooks.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase) continue;
        // Copied because a hook that adds or removes hooks can move or destroy the stored function
        // while it runs.
        auto fn = hooks_[i].fn;
        fn();
    }
}

void Engine::RunFrame() {
    if (unseen_) return;
    Engine* saved = gCurrent;
    MakeCurrent(this);

    // 1. time
    const std::optional<double> given = nextFrameDelta_        ? nextFrameDelta_
                                        : fixedFrameDelta_ > 0 ? std::optional(fixedFrameDelta_)
                                                               : std::nullopt;
    // Used for one frame only; an unseen frame returns earlier and leaves it waiting.
    nextFrameDelta_.reset();
    if (given)
        if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) manual->Advance(*given);
    const double now = clock_->Now();
    // Real time follows the clock (a clock that steps back counts as no time); game time
    // takes at most MAX_DELTA of it a frame.
    const double real = std::max(0.0, given ? *given : now - lastReal_);
    // Follows the clock even when the delta was given, so a later clock-timed frame measures from
    // here.
    lastReal_ = now;
    realDelta_ = real;
    ++frame_;
    unscaledDelta_ = float(real);
    frameTimeHeld_ = gameTimeHeld();
    // The cap applies before the scale, so at scale 2 a frame can take up to twice MAX_DELTA of
    // game time.
    delta_ = frameTimeHeld_ ? 0.f : float(std::min(real, double(Time::MAX_DELTA)) * timeScale_);
    unscaledTime_ += real;
    gameTime_ += delta_;
    RunHooks(Phase::FrameStart);

    // 2. input
    input_.BeginFrame();
    // 3. starts
    scene_->RunStarts();
    // 4. fixed steps
    fixedAccumulator_ += delta_;
    int steps = 0;
    inFixedStep_ = true;
    // The small tolerance lets a sum that rounding left just short of a step still count. From an
    // empty accumulator, a delta of 0.05 runs two steps of 0.02 and carries 0.01 over.
    while (fixedAccumulator_ + 1e-9 >= Time::FIXED_DELTA && steps < MAX_FIXED_STEPS) {
        fixedAccumulator_ -= Time::FIXED_DELTA;
        ++steps;
        scene_->RunFixedUpdates();
        RunHooks(Phase::Physics);
    }
    inFixedStep_ = false;
    // With 0.15 accumulated, five steps leave 0.05, which is dropped; a remainder of one step or
    // less is kept.
    if (steps == MAX_FIXED_STEPS && fixedAccumulator_ > Time::FIXED_DELTA) fixedAccumulator_ = 0; // no spiral
    // 5. UI events
    RunHooks(Phase::UiEvents);
    // 6. updates
    scene_->RunUpdates();
    // 7. tweens
    RunHooks(Phase::Tweens);
    // 8. routines
    routines_->Tick();
    // 9. late updates
    scene_->RunLateUpdates();
    RunHooks(Phase::LateUpdate);
    // 10. destruction
    scene_->FlushDestroyed();
    // 11. render
    RunHooks(Phase::Render);

    // Gives the place back to the engine that was current before; if there was none, this one
    // stays current.
    MakeCurrent(saved ? saved : this);
}

void Engine::HoldGameTime(std::string_view holder, bool hold) {
    const auto it = std::find(timeHolders_.begin(), timeHolders_.end(), holder);
    // Each name is stored at most once, so a single erase lets go of it.
    if (hold && it == timeHolders_.end()) timeHolders_.emplace_back(holder);
    if (!hold && it != timeHolders_.end()) timeHolders_.erase(it);
}

void Engine::NotifyPause(bool paused) {
    // Set before the broadcast, so components and hooks that read paused() see the new state.
    paused_ = paused;
    if (!paused) lastReal_ = clock_->Now(); // the time away is no frame's time
    scene_->BroadcastPause(paused);
    RunHooks(Phase::Pause);
}
void Engine::SetUnseen(bool unseen) {
    if (unseen == unseen_) return;
    unseen_ = unseen;
    NotifyPause(unseen);
}

void Engine::NotifyQuit() { scene_->BroadcastQuit(); }

// --- static facades ---

static Engine& E() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}

float Time::DeltaTime() { return E().deltaTime(); }
float Time::UnscaledDeltaTime() { return E().unscaledDeltaTime(); }
double Time::GameTime() { return E().gameTime(); }
double Time::UnscaledTime() { return E().unscaledTime(); }
double Time::RealtimeSinceStartup() { return E().realtimeSinceStartup(); }
long long Time::FrameCount() { return E().frameCount(); }
float Time::TimeScale() { return E().timeScale(); }
void Time::SetTimeScale(float s) { E().SetTimeScale(s); }

Vec2 Input::PointerPosition() { return E().input().PrimaryPosition(); }
// The button number is ignored: this and the two calls below read pointer 0, and answer false when
// there is none.
bool Input::GetMouseButtonDown(int) {
    auto* p = E().input().Pointer(0);
    return p && p->wentDown;
}
bool Input::GetMouseButton(int) {
    auto* p = E().input().Pointer(0);
    return p && p->held;
}
bool Input::GetMouseButtonUp(int) {
    auto* p = E().input().Pointer(0);
    return p && p->wentUp;
}
void Input::Queue(const PointerEvent& e) { E().input().Queue(e); }
bool Input::GetKey(Key key) { return E().input().GetKey(key).held; }
bool Input::GetKeyDown(Key key) { return E().input().GetKey(key).wentDown; }
bool Input::GetKeyUp(Key key) { return E().input().GetKey(key).wentUp; }

int Screen::Width() { return E().screen().width; }
int Screen::Height() { return E().screen().height; }
float Screen::Dpi() { return E().screen().dpi; }
Rect Screen::SafeArea() { return E().screen().safeArea; }
void Screen::SetSize(int w, int h) {
    E().screen().width = w;
    E().screen().height = h;
    // A new size resets the safe area to the whole screen, so call SetSafeArea after SetSize.
    E().screen().safeArea = {0, 0, float(w), float(h)};
}
void Screen::SetSafeArea(Rect a) { E().screen().safeArea = a; }
void Screen::SetDpi(float dpi) { E().screen().dpi = dpi; }

float Random::Value() { return E().random().Value(); }
float Random::Range(float a, float b) { return E().random().Range(a, b); }
int Random::Range(int a, int b) { return E().random().Range(a, b); }
void Random::InitState(uint64_t seed) { E().random().Seed(seed); }

} // namespace engine
