#include "game/playfield/GameKeeper.h"

#include "engine/core/Engine.h"
#include "engine/data/SaveFile.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/KeptGame.h"

#include <algorithm>
#include <string>

using namespace engine;

GameKeeper::GameKeeper(Engine& engine) : engine_(engine) {
    engine.AddHook(Phase::LateUpdate, [this] { AfterFrame(); });
    engine.AddHook(Phase::Pause, [this] {
        if (engine_.paused()) Keep();
    });
}

PlayerFile& GameKeeper::File() {
    // The folder is fixed before the engine runs (--save-dir, a test's own folder).
    if (!file_) file_.emplace(SaveFile::DefaultDirectory(), KeptGame::FILE_NAME, "kept game");
    return *file_;
}

bool GameKeeper::Resume(GameViewController& game) {
    started_ = true;
    game.onRestart = [this] { Forget(); };
    keptAt_ = engine_.realtimeSinceStartup();
    if (!keeping_) return false;
    auto read = File().Read(KeptGame::MAX_FILE_BYTES);
    if (read.status == SaveFolder::Read::Status::Missing || read.status == SaveFolder::Read::Status::Denied)
        return false;
    fileThere_ = true;
    std::string why = read.reason;
    std::optional<KeptGame> kept;
    if (read.status == SaveFolder::Read::Status::Done) {
        kept = KeptGame::Parse(read.text, &why);
        if (kept) why = game.CheckKeptGame(*kept);
        if (!why.empty()) why = "cannot be played on: " + why;
    }
    if (!kept || !why.empty()) {
        File().SetAside(why, "a new game starts");
        return false;
    }
    game.ResumeGame(*kept);
    return true;
}

void GameKeeper::Keep() {
    if (!keeping_ || !started_) return;
    GameViewController& game = GameViewController::Instance();
    kept_ = SignatureOf(game);
    movedSinceKept_ = false;
    keptAt_ = engine_.realtimeSinceStartup();
    keptGameTime_ = engine_.gameTime();
    if (const auto kept = game.KeepGame())
        fileThere_ |= File().Write(KeptGame::Serialize(*kept));
    else
        Forget();
}

void GameKeeper::Forget() {
    if (keeping_ && started_ && fileThere_) fileThere_ = !File().Remove();
}

bool GameKeeper::FieldMoves(const GameViewController& game) {
    if (game.AllEmojis.empty() || game.AllEmojis.back().isDropped) return true; // a spawn is due
    const unsigned long long changes = engine_.GetModule<PhysicsWorld>().changeCount();
    if (awakeReadAt_ == changes) return pieceAwake_;
    awakeReadAt_ = changes;
    pieceAwake_ = false;
    // The newest pieces, at the back, are the likeliest to move: from there to the first awake.
    for (auto it = game.AllEmojis.rbegin(); it != game.AllEmojis.rend() && !pieceAwake_; ++it) {
        if (!it->trans || it->trans->gameObject().IsDestroyQueued()) continue;
        const Emoji* emoji = it->trans->gameObject().GetComponent<Emoji>();
        const Rigidbody2D* body = emoji ? emoji->mRb.Get() : nullptr;
        // A piece is at rest once the physics lets it sleep: still for half a second.
        pieceAwake_ = body && body->simulated() && body->IsAwake();
    }
    return pieceAwake_;
}

GameKeeper::Signature GameKeeper::SignatureOf(const GameViewController& game) {
    // A piece comes or goes only with a change to the physics world.
    const unsigned long long changes = engine_.GetModule<PhysicsWorld>().changeCount();
    if (countedAt_ != changes) {
        countedAt_ = changes;
        livePieces_ = size_t(std::count_if(game.AllEmojis.begin(), game.AllEmojis.end(), [](const auto& info) {
            return info.trans && !info.trans->gameObject().IsDestroyQueued();
        }));
    }
    Signature s;
    s.pieces = livePieces_;
    s.score = game.curScore;
    s.spawned = game.buildEmojiCount;
    s.gameOver = game.isGameOver;
    return s;
}

void GameKeeper::AfterFrame() {
    if (!keeping_ || !started_) return;
    const GameViewController& game = GameViewController::Instance();
    if (!kept_) { // the first frame: the game as it came back or was dealt
        kept_ = SignatureOf(game);
        return;
    }
    if (FieldMoves(game)) {
        movedSinceKept_ = true;
        // Held game time (the pause screen) moves nothing: the file is as it was.
        if (engine_.realtimeSinceStartup() - keptAt_ >= MOVING_KEEP_SECONDS && engine_.gameTime() != keptGameTime_)
            Keep();
        return;
    }
    if (movedSinceKept_ || SignatureOf(game) != kept_) Keep();
}
