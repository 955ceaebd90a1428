#pragma once
// The play state as JSON, for automated runs (the state dump of scripts), tests and bots.
// Positions are framebuffer pixels with the origin at the top-left, as in a screenshot.
//
//   {"frame", "time", "score", "bestScore", "gameOver", "resumed" (the game came back from a
//    kept game at launch), "mode" ("normal" or "daily"), "dailyDate" (the daily game's day,
//    or null), "share" (the text the Share button last handed out, or null), "onBoom",
//    "onHeart", "boomCount", "heartCount", "music", "sound",
//    "language" (the table column the texts are read from),
//    "pieces": [{"level", "x", "y", "landed", "heart", "dropped", "current"}],
//    "container": {"left", "right", "bottom" (inner faces of the walls and floor colliders),
//                  "top" (the rim), "spawn": {"x", "y"}},
//    "guide": {"x", "top", "bottom"} (the drop guide, or null while no piece waits),
//    "next" (the level the next spawn builds), "preview" (whether the top bar shows it),
//    "screens": [names of the open screens, bottom to top],
//    "paused" (game time stands still: the pause screen is open),
//    "labels": {path: text} of every visible label of every open screen: the game screen's
//              under its root ("ScoreText"), the others' under the screen's name
//              ("PauseView/PauseView/Panel/Header/Title"); a repeated path gets "#2", ...,
//    "stats": {"game": {"highestLevel", "bestCombo", "merges", "drops", "seconds"},
//              "allGames": {"gamesPlayed", "bestScore", "highestLevel", "totalMerges"},
//              "dailyBests": {day: best score}},
//    "sounds": [cues played since the previous state],
//    "counts": {"objects", "bodies", "tweens"},
//    "hash": "16 hex digits over every piece's level, position and rotation"}

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace GameState {

/// A live piece as a player sees it.
struct PieceView {
    int level = 0;
    /// Centre in framebuffer pixels, top-left origin.
    engine::Vec2 pixels;
    /// Half the picture's width, in framebuffer pixels.
    float radius = 0;
    bool landed = false;
    bool heart = false;
    bool dropped = false;
    /// The waiting or just-dropped piece.
    bool current = false;
};

/// What the running engine holds; each returns to its level between games when nothing leaks.
struct Counts {
    /// Scene objects, those queued for destruction included.
    size_t objects = 0;
    /// Physics bodies, switched on or off.
    size_t bodies = 0;
    /// Running tweens.
    size_t tweens = 0;
    bool operator==(const Counts&) const = default;
};

/// Every live piece, in the play controller's order (merged pieces first, the current last).
std::vector<PieceView> Pieces();
Counts CurrentCounts();
/// FNV-1a over the exact bits of every live piece's level, world position and rotation, in
/// the play controller's order: equal runs give equal hashes, any drift changes it.
uint64_t PieceHash();

/// Builds the state; takes the cues played since the previous call.
nlohmann::json Build();
/// Writes Build() to a file; false (and a log line) when it cannot be written.
bool Write(const std::string& file);

/// A point in world space → framebuffer pixels, top-left origin, through the main camera.
engine::Vec2 WorldToPixels(engine::Vec3 world);
/// Framebuffer pixels (top-left origin) → a point in `space`'s local coordinates at its depth.
engine::Vec3 PixelsToLocal(engine::Vec2 pixels, const engine::Transform& space);
/// Centre of an object's rectangle (or its position) in framebuffer pixels, top-left origin.
engine::Vec2 ScreenCentre(const engine::GameObject& object);
/// The view names of the open screens, bottom to top.
std::vector<std::string> OpenScreens();
/// First active object of that name, searching the topmost canvas window first.
engine::GameObject* FindTopmost(const std::string& name);

} // namespace GameState
