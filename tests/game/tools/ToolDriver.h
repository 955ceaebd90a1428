#pragma once
// Plays the tools the way a player does: taps on the game screen's buttons and on pieces,
// through the same pointer path as a finger.

#include "../screens/ScreenDriver.h"

#include "engine/core/Transform.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/tools/ThrowBoomAni.h"

#include <string>
#include <vector>

namespace facefall::test {

/// Save file with these stocks.
inline GameOptions WithStocks(int bombs, int hearts) {
    return {.saveJson = "{\"BOOM_BUTTON_COUNT\": " + std::to_string(bombs) +
                        ", \"HEART_BUTTON_COUNT\": " + std::to_string(hearts) + "}"};
}

/// Element of the game screen by path under its root ("BoomButton", "Mask").
inline engine::Transform* GameElement(GameFixture& f, const char* path) {
    engine::Transform* root = f.game().ViewRoot();
    return root ? root->Find(path) : nullptr;
}

/// Live copies of the named effect template ("HeartStream", "GasExplosionFire", ...): on the
/// game screen's effects layer, or at the root.
inline int Effects(GameFixture& f, const char* name) {
    std::vector<engine::Transform*> places = f.h().scene().roots();
    if (engine::Transform* layer = GameElement(f, "Effects"))
        places.insert(places.end(), layer->children().begin(), layer->children().end());
    int n = 0;
    for (engine::Transform* t : places)
        if (t->gameObject().Name() == name && !t->gameObject().IsDestroyQueued()) ++n;
    return n;
}

/// Taps the centre of a game screen element; false when there is none.
inline bool TapGame(GameFixture& f, const char* path) {
    engine::Transform* t = GameElement(f, path);
    if (!t) return false;
    const engine::Rect r = ScreenRectOf(*t);
    f.Tap(r.x + r.width / 2, r.y + r.height / 2);
    return true;
}

/// Framebuffer pixel (top-left origin) of a piece's centre now.
inline engine::Vec2 PieceOnScreen(GameFixture& f, const Emoji& piece) {
    return f.ContainerToScreen(piece.transform().localPosition());
}

inline void TapPiece(GameFixture& f, const Emoji& piece) {
    const engine::Vec2 p = PieceOnScreen(f, piece);
    f.Tap(p.x, p.y);
}

/// A piece resting on the container's floor at x (container units), left to settle.
inline Emoji* RestingPiece(GameFixture& f, int level, float x) {
    Emoji* e = f.Spawn(level, {x, 0, 0});
    if (e) e->transform().SetLocalPosition({x, -800 + e->transform().rect().width / 2 + 1, 0});
    return e;
}

template <class T>
int CountOf(GameFixture& f) {
    return int(f.h().scene().FindObjectsOfType<T>(true).size());
}

inline int BoomStock() { return UserDataController::Instance().BackpackData->BoomBtnCount; }
inline int HeartStock() { return UserDataController::Instance().BackpackData->HeartBtnCount; }

} // namespace facefall::test
