#include "game/playfield/GameKeeper.h"

#include "engine/core/Engine.h"
#include "engine/data/SaveFile.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/KeptGame.h"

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

void GameKeeper::ReadPieces(const GameViewController& game) {
    const unsigned long long changes = engine_.GetModule<PhysicsWorld>().changeCount();
    if (piecesReadAt_ == changes) return;
    piecesReadAt_ = changes;
    pieceAwake_ = false;
    livePieces_ = 0;
    for (const WatermelonEmojiInfo& info : game.AllEmojis) {
        if (!info.trans || info.trans->gameObject().IsDestroyQueued()) continue;
        ++livePieces_;
        const Emoji* emoji = info.trans->gameObject().GetComponent<Emoji>();
        const Rigidbody2D* body = emoji ? emoji->mRb.Get() : nullptr;
        // A piece is at rest once the physics lets it sleep: still for half a second.
        pieceAwake_ = pieceAwake_ || (body && body->simulated() && body->IsAwake());
    }
}

bool GameKeeper::FieldMoves(const GameViewController& game) {
    if (game.AllEmojis.empty() || game.AllEmojis.back().isDropped) return true; // a spawn is due
    ReadPieces(game);
    return pieceAwake_;
}

GameKeeper::Signature GameKeeper::SignatureOf(const GameViewController& game) {
    ReadPieces(game);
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
