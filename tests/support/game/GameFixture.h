#pragma once
// The whole game, headless: the built asset folder, a fresh save folder, the start scene,
// and pointer input in framebuffer pixels (origin top-left, as in a screenshot, or
// bottom-left for the engine's own helpers). Every controller, screen registry and cache
// lives with the fixture's engine, so each fixture starts a game from nothing.

#include "support/Harness.h"

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class GameViewController;
class Emoji;

namespace engine {
class AudioSystem;
class Renderer;
} // namespace engine

namespace facefall::test {

struct GameOptions {
    uint64_t seed = 1;
    int width = 1080;
    int height = 1920;
    /// The safe area the platform reports, in pixels with the origin bottom-left (empty: as a
    /// headless run reports it for this screen).
    engine::Rect safeArea{};
    /// Save file written before the game starts (empty: none, a first run).
    std::string saveJson{};
    /// Options file (options.json beside it) written before the game starts (empty: none).
    std::string optionsJson{};
    /// Statistics file (stats.json beside it) written before the game starts (empty: none).
    std::string statsJson{};
    /// Kept game (game.json beside it) written before the game starts (empty: none).
    std::string keptGameJson{};
    /// The day whose deal the first game is, and the run's today ("2027-01-04", as --daily
    /// gives it); empty: a normal game, today the UTC date.
    std::string daily{};
    /// Keeps the mixed output of the silent device from the first frame on (audio().TakeCapture()).
    bool captureAudio = false;
};

class GameFixture {
public:
    explicit GameFixture(const GameOptions& options = {});
    ~GameFixture();

    Harness& h() { return harness_; }
    GameViewController& game();
    engine::AudioSystem& audio();
    const std::filesystem::path& saveDir() const { return saveDir_; }
    std::filesystem::path savePath() const { return saveDir_ / "save.json"; }
    /// The kept game's file as it stands (empty when there is none).
    std::string KeptGameText() const;

    /// Framebuffer pixel (top-left origin) of a point in the container's local space.
    engine::Vec2 ContainerToScreen(engine::Vec3 local) const;
    /// Press, move and release at a framebuffer x (top-left origin), at the spawn height.
    void DropAt(float screenX);
    // Pointer in top-left framebuffer pixels, each taking effect in the next frame.
    void Down(float x, float y);
    void Move(float x, float y);
    void Up(float x, float y);
    void Tap(float x, float y);

    /// Every piece in the scene that is not being destroyed.
    std::vector<Emoji*> Pieces();
    /// A piece of `level` built by the play controller's merged-piece builder at a point of
    /// the container (physics on).
    Emoji* Spawn(int level, engine::Vec3 containerLocal);
    /// Text of a label under the game screen root ("ScoreText", "BoomButton/CountText", ...).
    std::string Label(const char* path);
    /// Root names of the open screens ("GameView", ...), bottom to top.
    std::vector<std::string> OpenScreens();
    /// Draws the scene as it stands into a software framebuffer, as a screenshot would, and
    /// returns its pixels (RGBA32; read them with PixelAt).
    engine::ImagePtr Frame();

private:
    std::filesystem::path saveDir_;
    Harness harness_;
    std::unique_ptr<engine::Renderer> renderer_;
};

} // namespace facefall::test
