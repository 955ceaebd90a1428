/*
 * Builds a playable game in a temporary folder of its own and lets a test press, drop and look at
 * it. The constructor writes the requested files, points saves and assets at their folders and
 * applies the day and audio settings before it loads the start scene, because the game has to find
 * them in place. Pointer calls take top-left pixels and flip y for the harness, whose steps then
 * let the game see them. Lookups read the live scene, and Frame attaches a software renderer that
 * the destructor detaches again.
 */
#include "support/game/GameFixture.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/data/SaveFile.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextLabel.h"
#include "game/DailyDeal.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/KeptGame.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace engine;

namespace facefall::test {
namespace {
std::filesystem::path FreshDir() {
    // The process id separates test programs running at once and the counter separates fixtures
    // within one, for example facefall-game-4242-0 and then facefall-game-4242-1.
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("facefall-game-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, so a folder of this name may remain from a run that ended
    // without its destructor.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
HarnessOptions ToHarness(const GameOptions& o) {
    HarnessOptions h;
    h.seed = o.seed;
    h.width = o.width;
    h.height = o.height;
    return h;
}
} // namespace

GameFixture::GameFixture(const GameOptions& options) : saveDir_(FreshDir()), harness_(ToHarness(options)) {
    if (!options.saveJson.empty()) std::ofstream(savePath()) << options.saveJson;
    if (!options.optionsJson.empty()) std::ofstream(saveDir_ / "options.json") << options.optionsJson;
    if (!options.statsJson.empty()) std::ofstream(saveDir_ / "stats.json") << options.statsJson;
    if (!options.keptGameJson.empty()) std::ofstream(saveDir_ / KeptGame::FILE_NAME) << options.keptGameJson;
    SaveFile::SetDefaultDirectory(saveDir_.string());
    Resources::SetRoot(FACEFALL_BINARY_DIR "/assets");
    if (options.safeArea.width > 0) Screen::SetSafeArea(options.safeArea);
    if (options.captureAudio) audio().StartCapture();
    if (!options.daily.empty()) {
        auto& daily = harness_.engine().GetModule<DailyDeal>();
        daily.FixToday(options.daily);
        daily.SetLaunchDate(options.daily);
    }
    SceneLoader::LoadSceneNow("Scenes/Main");
    harness_.Step(2);
}

GameFixture::~GameFixture() {
    // renderer_ is declared after harness_ and so is destroyed first; without this call the module
    // would still point at a freed renderer while the engine goes down.
    if (renderer_) harness_.engine().GetModule<RenderModule>().SetRenderer(nullptr, false);
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing, since an exception leaving
    // a destructor would end the test program.
    std::filesystem::remove_all(saveDir_, ec);
}

GameViewController& GameFixture::game() { return GameViewController::Instance(); }

std::string GameFixture::KeptGameText() const {
    std::ifstream in(saveDir_ / KeptGame::FILE_NAME, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
AudioSystem& GameFixture::audio() { return harness_.engine().GetModule<AudioSystem>(); }

// Goes from container space to world to screen, then flips y: at height 1920 a screen y of 1500
// becomes 420. Without a camera or a container it returns a default Vec2, not an error.
Vec2 GameFixture::ContainerToScreen(Vec3 local) const {
    GameViewController& g = GameViewController::Instance();
    Camera* cam = Camera::main();
    if (!cam || !g.mEmojiParent) return {};
    const Vec3 s = cam->WorldToScreenPoint(g.mEmojiParent->TransformPoint(local));
    return {s.x, float(Screen::Height()) - s.y};
}

void GameFixture::Down(float x, float y) { harness_.Down(x, float(Screen::Height()) - y); }
void GameFixture::Move(float x, float y) { harness_.Move(x, float(Screen::Height()) - y); }
void GameFixture::Up(float x, float y) { harness_.Up(x, float(Screen::Height()) - y); }
// The step between press and release puts them in separate frames.
void GameFixture::Tap(float x, float y) {
    Down(x, y);
    harness_.Step();
    Up(x, y);
    harness_.Step();
}

void GameFixture::DropAt(float screenX) {
    const Vec2 spawn = ContainerToScreen(game().watermelonOriginLocalPos);
    Down(screenX, spawn.y);
    harness_.Step();
    Move(screenX, spawn.y);
    harness_.Step();
    Up(screenX, spawn.y);
    harness_.Step();
}

std::vector<Emoji*> GameFixture::Pieces() {
    std::vector<Emoji*> out;
    for (Emoji* e : harness_.scene().FindObjectsOfType<Emoji>())
        if (!e->gameObject().IsDestroyQueued()) out.push_back(e);
    return out;
}

Emoji* GameFixture::Spawn(int level, Vec3 containerLocal) {
    return game().BuildMergeWatermelonEmoji(level, containerLocal, false);
}

// A missing path, a missing TextLabel and an empty text all give the same empty string.
std::string GameFixture::Label(const char* path) {
    Transform* root = game().ViewRoot();
    Transform* t = root ? root->Find(path) : nullptr;
    TextLabel* label = t ? t->gameObject().GetComponent<TextLabel>() : nullptr;
    return label ? label->GetText() : std::string();
}

std::vector<std::string> GameFixture::OpenScreens() {
    // Screens are the children of the canvas windows, named after their templates' roots.
    std::vector<std::string> out;
    for (Transform* root : harness_.scene().roots()) {
        if (root->gameObject().Name().rfind("Window(", 0) != 0) continue;
        for (Transform* view : root->children())
            if (view->gameObject().activeSelf() && !view->gameObject().IsDestroyQueued())
                out.push_back(view->gameObject().Name());
    }
    return out;
}

ImagePtr GameFixture::Frame() {
    auto& rendering = harness_.engine().GetModule<RenderModule>();
    // The renderer takes the screen size of the first call, and later frames reuse it.
    if (!renderer_) {
        renderer_ = Renderer::CreateSoftware(Screen::Width(), Screen::Height());
        if (!renderer_) return nullptr;
        rendering.SetRenderer(renderer_.get(), false);
    }
    if (!rendering.DrawFrame()) return nullptr;
    return renderer_->ReadPixels();
}

} // namespace facefall::test
