/*
 * Gathers the state of the running game into one JSON object and answers where things sit on the
 * screen. Build reads the play controller, the engine's modules and the open screens, passing
 * world positions through WorldToPixels, and Write puts the result in a file. Pieces and PieceHash
 * both walk ForEachPiece, so they see the same pieces in the same order. The engine may be absent,
 * and then defaults stand in for its values, while the play controller is used without such a
 * check. Building has a side effect, since the played sound cues are taken out as they are
 * reported.
 */
#include "game/GameState.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/data/Localization.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraView.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiModule.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "game/DailyDeal.h"
#include "game/PlayerOptions.h"
#include "game/PlayerStats.h"
#include "game/SoundController.h"
#include "game/UserDataController.h"
#include "game/playfield/DropGuide.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/JarBounds.h"
#include "game/screens/ViewName.h"

#include <bit>
#include <cmath>
#include <cstdio>

using namespace engine; // engine::Json is nlohmann::json

namespace GameState {
namespace {
Json Point(Vec2 p) { return {{"x", p.x}, {"y", p.y}}; }

/// The jar's inner faces as the physics sees them, and the rim.
Json Container(Transform& c, Vec3 spawnLocal) {
    const JarBounds jar = JarBounds::Of(c);
    const float z = c.position().z;
    // Two opposite corners give all four sides, both projected at the container's own depth. Pixel
    // y grows downward, so a floor seen below the rim has the larger value.
    const Vec2 a = WorldToPixels({jar.left, jar.floor, z}), b = WorldToPixels({jar.right, jar.rim, z});
    return {{"left", a.x},
            {"right", b.x},
            {"top", b.y},
            {"bottom", a.y},
            {"spawn", Point(WorldToPixels(c.TransformPoint(spawnLocal)))}};
}

/// An object's path under `root` ("Panel/Header/Title").
std::string PathUnder(const Transform& t, const Transform& root) {
    std::string path = t.gameObject().Name();
    // Climbs from the parent and stops short of the root, whose name is therefore left out. If the
    // root is not an ancestor, the climb ends at the top of the tree and the path is the full one.
    for (const Transform* p = t.parent(); p && p != &root; p = p->parent()) path = p->gameObject().Name() + "/" + path;
    return path;
}

/// Every label shown on the open screens: the game screen's by their path under its root,
/// the others' by the screen's name and that path.
Json Labels() {
    Json labels = Json::object();
    for (const std::string& screen : OpenScreens()) {
        const Ref<GameObject> view = KWGameUtil::WindowManager::GetView(screen);
        if (!view) continue;
        const std::string prefix = screen == ViewName::GAME_VIEW ? "" : screen + "/";
        for (TextLabel* label : view->GetComponentsInChildren<TextLabel>()) {
            // A label queued for destruction can still be found among the children, so it has to
            // be skipped here.
            if (!label->IsActiveAndEnabled() || label->gameObject().IsDestroyQueued()) continue;
            // Labels of one path (two "+N" rising at once) are told apart by a count: "#2", ...
            const std::string path = prefix + PathUnder(label->transform(), view->transform());
            std::string key = path;
            // The first label keeps the bare path and the count goes up until a key is free, so a
            // third one gets "#3" and no text is overwritten.
            for (int n = 2; labels.contains(key); ++n) key = path + "#" + std::to_string(n);
            labels[key] = label->GetText();
        }
    }
    return labels;
}

// Gives null without an engine. The best score comes from the play controller, as the statistics
// do not hold it.
Json Stats() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    const PlayerStats& stats = e->GetModule<PlayerStats>();
    const GameStats& g = stats.Game();
    const AllGamesStats& a = stats.AllGames();
    return {{"game",
             {{"highestLevel", g.highestLevel},
              {"bestCombo", g.bestCombo},
              {"merges", g.merges},
              {"drops", g.drops},
              {"seconds", g.seconds}}},
            {"allGames",
             {{"gamesPlayed", a.gamesPlayed},
              {"bestScore", GameViewController::Instance().GetBestScore()},
              {"highestLevel", a.highestLevel},
              {"totalMerges", a.totalMerges}}},
            {"dailyBests", stats.DailyBests()}};
}

/// Root canvases bottom first.
std::vector<Canvas*> Windows() {
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->GetModule<UiModule>().SortedCanvases();
}
} // namespace

Vec2 WorldToPixels(Vec3 world) {
    // The screen point counts y up from the bottom edge, so it is flipped: at a height of 1920, a
    // y of 1900 becomes 20.
    const Vec3 s = MainCameraView().WorldToScreenPoint(world);
    return {s.x, float(Screen::Height()) - s.y};
}

Vec3 PixelsToLocal(Vec2 pixels, const Transform& space) {
    const CameraView view = MainCameraView();
    // Undoes WorldToPixels: y is flipped back first, then the point is placed at the depth of the
    // given space. Clearing the local z afterwards keeps the result in that space's own plane.
    const Vec3 w = view.ScreenToWorldPoint({pixels.x, float(Screen::Height()) - pixels.y}, space.position().z);
    Vec3 local = space.InverseTransformPoint(w);
    local.z = 0;
    return local;
}

Vec2 ScreenCentre(const GameObject& object) {
    const Transform& t = object.transform();
    Canvas* canvas = nullptr;
    // Finds the nearest canvas, starting with the object itself, because the canvas decides which
    // projection applies.
    for (const Transform* p = &t; p && !canvas; p = p->parent()) canvas = p->gameObject().GetComponent<Canvas>();
    const Vec3 centre = t.HasRect() ? t.TransformPoint({t.rect().center().x, t.rect().center().y, 0}) : t.position();
    // An overlay canvas is drawn straight onto the screen without the main camera, so its own
    // matrix must be used. Other objects go through the camera below.
    if (canvas && canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
        const Vec3 s = canvas->WorldToScreen().Apply(centre);
        return {s.x, float(Screen::Height()) - s.y};
    }
    return WorldToPixels(centre);
}

std::vector<std::string> OpenScreens() {
    std::vector<std::string> out;
    // The windows come bottom first and the children in drawing order, which gives the result its
    // order. A screen is recognised by being the very object the window manager holds for that
    // name, so an object that merely shares the name is not counted, nor is a view that is not a
    // direct child of a root canvas.
    for (Canvas* window : Windows())
        for (Transform* child : window->transform().children())
            for (const char* name : ViewName::ALL) {
                auto view = KWGameUtil::WindowManager::GetView(name);
                if (view && view.Get() == &child->gameObject() && !view->IsDestroyQueued()) out.push_back(name);
            }
    return out;
}

GameObject* FindTopmost(const std::string& name) {
    auto windows = Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // Depth first, last children (drawn on top) first.
        std::vector<Transform*> stack{&(*it)->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject& o = t->gameObject();
            // Skipping an object here leaves out everything below it too, as its children are not
            // pushed.
            if (!o.activeInHierarchy() || o.IsDestroyQueued()) continue;
            if (o.Name() == name) return &o;
            for (Transform* c : t->children()) stack.push_back(c);
        }
    }
    // Reached when no canvas holds an active match, so that objects outside the interface can be
    // found as well.
    if (Engine* e = Engine::Current()) return e->scene().Find(name);
    return nullptr;
}

namespace {
/// The live pieces of the play controller with their components, in its order.
template <class Fn>
void ForEachPiece(Fn&& fn) {
    GameViewController& game = GameViewController::Instance();
    // The current piece is the last entry of the unfiltered list. If that entry is empty or being
    // destroyed, no piece is marked current, rather than the one before it being taken for it.
    const Transform* current = game.AllEmojis.empty() ? nullptr : game.AllEmojis.back().trans.Get();
    for (const WatermelonEmojiInfo& info : game.AllEmojis) {
        if (!info.trans || info.trans->gameObject().IsDestroyQueued()) continue;
        if (Emoji* emoji = info.trans->gameObject().GetComponent<Emoji>())
            fn(info, *info.trans, *emoji, info.trans.Get() == current);
    }
}
} // namespace

std::vector<PieceView> Pieces() {
    std::vector<PieceView> out;
    ForEachPiece([&](const WatermelonEmojiInfo& info, const Transform& t, const Emoji& emoji, bool current) {
        PieceView p;
        p.level = emoji.EmojiIndex();
        p.pixels = WorldToPixels(t.position());
        // A piece without a rectangle keeps a radius of 0.
        if (t.HasRect()) {
            const auto corners = t.GetWorldCorners();
            p.radius = std::abs(WorldToPixels(corners[2]).x - WorldToPixels(corners[0]).x) / 2;
        }
        p.landed = emoji.HasLanded();
        p.heart = emoji.IsHeart();
        p.dropped = info.isDropped;
        p.current = current;
        out.push_back(p);
    });
    return out;
}

Counts CurrentCounts() {
    Engine* e = Engine::Current();
    if (!e) return {};
    return {e->scene().ObjectCount(), e->GetModule<PhysicsWorld>().BodyCount(),
            size_t(e->GetModule<TweenManager>().ActiveCount())};
}

uint64_t PieceHash() {
    uint64_t h = 0xcbf29ce484222325ull;
    // Feeds a word in byte by byte, lowest byte first, by shifting, so the result does not depend
    // on the machine's byte order: 0x0102 goes in as 02, 01, 00, 00. Each byte is mixed in before
    // the multiplication, as FNV-1a requires.
    auto mix = [&h](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    };
    ForEachPiece([&](const WatermelonEmojiInfo&, const Transform& t, const Emoji& emoji, bool) {
        const Vec3 p = t.position();
        mix(uint32_t(emoji.EmojiIndex()));
        // The bits are hashed, not a rounded value, so even the smallest difference counts, and
        // 0.0 and -0.0 differ. The depth is not part of the hash.
        mix(std::bit_cast<uint32_t>(p.x));
        mix(std::bit_cast<uint32_t>(p.y));
        mix(std::bit_cast<uint32_t>(t.rotation()));
    });
    return h;
}

Json Build() {
    Engine* e = Engine::Current();
    GameViewController& game = GameViewController::Instance();
    auto& data = UserDataController::Instance();
    Json j;
    j["frame"] = e ? e->frameCount() : 0;
    j["screen"] = {{"width", Screen::Width()}, {"height", Screen::Height()}};
    j["time"] = e ? e->gameTime() : 0.0;
    j["score"] = game.curScore;
    j["bestScore"] = game.GetBestScore();
    j["gameOver"] = game.isGameOver;
    j["resumed"] = game.resumed;
    j["mode"] = game.IsDaily() ? "daily" : "normal";
    // Both branches are made Json because the two sides of the conditional need a common type.
    j["dailyDate"] = game.IsDaily() ? Json(game.dailyDate) : Json(nullptr);
    const std::string shared = e ? e->GetModule<DailyDeal>().LastShared() : "";
    j["share"] = shared.empty() ? Json(nullptr) : Json(shared);
    ToolTable& tools = game.Tools();
    for (BtnType kind : tools.Kinds()) { // "onBoom", "boomCount", "onHeart", "heartCount"
        const ToolRow* row = tools.Find(kind);
        // A tool whose row has no key for a value adds no field for it.
        if (row->armedKey) j[row->armedKey] = tools.ToolOf(kind)->IsArmed();
        if (row->countKey) j[row->countKey] = tools.Stock(kind);
    }
    // Until the settings exist, music and sound are both reported as on.
    j["music"] = data.SettingData ? data.SettingData->IsMusicOn() : true;
    j["sound"] = data.SettingData ? data.SettingData->IsSoundOn() : true;
    j["language"] = Localization::CurrentLanguage();

    Json pieces = Json::array();
    for (const PieceView& p : Pieces())
        pieces.push_back({{"level", p.level},
                          {"x", p.pixels.x},
                          {"y", p.pixels.y},
                          {"landed", p.landed},
                          {"heart", p.heart},
                          {"dropped", p.dropped},
                          {"current", p.current}});
    j["pieces"] = pieces;

    Json container = Json::object();
    // Without a container object the field stays an empty object, not null.
    if (Transform* c = game.mEmojiParent.Get()) container = Container(*c, game.watermelonOriginLocalPos);
    j["container"] = container;
    Json guide = nullptr;
    if (const auto path = DropGuide::Path()) {
        const Vec2 top = WorldToPixels({path->x, path->top, 0}), bottom = WorldToPixels({path->x, path->bottom, 0});
        guide = {{"x", top.x}, {"top", top.y}, {"bottom", bottom.y}};
    }
    j["guide"] = guide;
    j["next"] = game.nextEmojiIndex;
    j["preview"] = e ? e->GetModule<PlayerOptions>().NextPreview() : true;
    j["screens"] = OpenScreens();
    j["paused"] = e ? e->gameTimeHeld() : false;
    j["labels"] = Labels();
    j["stats"] = Stats();
    j["sounds"] = SoundController::TakePlayedCues();
    const Counts counts = CurrentCounts();
    j["counts"] = {{"objects", counts.objects}, {"bodies", counts.bodies}, {"tweens", counts.tweens}};
    // Sixteen digits and the terminating zero. The padding keeps leading zeros, so the length is
    // fixed, and the cast matches the format whatever type uint64_t is. The hash is kept as text
    // because many JSON readers hold numbers as doubles, which are exact only up to 2^53.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PieceHash()));
    j["hash"] = hash;
    return j;
}

bool Write(const std::string& file) {
    std::string error;
    // The state is built before the file is written, so the sound cues are used up even when the
    // write fails.
    if (!WriteWholeFile(file, Build().dump(2) + "\n", error)) {
        Log::Error("state: cannot write " + file + " (" + error + ")");
        return false;
    }
    return true;
}

} // namespace GameState
