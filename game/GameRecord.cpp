/*
 * Builds a replayable script in memory while the run goes on, and writes it to disk when a game is
 * kept. Start registers for queued input, frame starts and shutdown; from then on events and
 * frames add their text through Line. KeepAsBest only notes the score, and the next frame start or
 * the shutdown does the writing. Spoil drops the text and makes Line ignore what follows; Line
 * calls it itself when the size limit is reached.
 */
#include "game/GameRecord.h"

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"
#include "engine/data/PlayerFile.h"
#include "engine/data/SaveFile.h"
#include "game/DailyDeal.h"
#include "game/UserDataController.h"

#include <cmath>
#include <cstdio>

namespace {
/// The shortest text that reads back as exactly `v`.
std::string Exact(double v) { return std::isfinite(v) ? engine::ShortestDoubleText(v) : "0"; }

constexpr std::pair<engine::Key, const char*> KEY_NAMES[] = {{engine::Key::Left, "left"},
                                                             {engine::Key::Right, "right"},
                                                             {engine::Key::Submit, "submit"},
                                                             {engine::Key::Cancel, "cancel"},
                                                             {engine::Key::Pause, "pause"}};
} // namespace

GameRecord::GameRecord(engine::Engine& engine) : owner_(engine) {}

GameRecord::~GameRecord() {
    // Only Start sets engine_, so without it there is no observer or hook to remove.
    if (!engine_) return;
    engine_->input().RemoveObserver(this);
    engine_->RemoveHook(hook_);
    engine_->RemoveHook(quitHook_);
}

GameRecord& GameRecord::Running() { return engine::Engine::Current()->GetModule<GameRecord>(); }

std::string GameRecord::BuildVersion(const std::string& version) {
#if defined(__EMSCRIPTEN__)
    const char* machine = "wasm32";
#elif defined(__x86_64__) || defined(_M_X64)
    const char* machine = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    const char* machine = "aarch64";
#else
    const char* machine = "other";
#endif
    return version + " " + machine;
}

const char* GameRecord::KeyName(engine::Key key) {
    for (const auto& [k, name] : KEY_NAMES)
        if (k == key) return name;
    // KeyFromName does not read this back: a key outside the table has no script name.
    return "?";
}

std::optional<engine::Key> GameRecord::KeyFromName(const std::string& name) {
    for (const auto& [k, n] : KEY_NAMES)
        if (name == n) return k;
    return std::nullopt;
}

void GameRecord::Start(uint64_t seed, int width, int height, const std::string& version, const std::string& launchDaily,
                       std::function<uint64_t()> piecesHash) {
    if (engine_) return;
    engine_ = &owner_;
    piecesHash_ = std::move(piecesHash);
    height_ = height;
    // Kept apart from body_ because WriteKept puts the stocks, best and watch lines between the
    // two, and the watch value differs from game to game.
    head_ = "seed " + std::to_string(seed) + "\nresolution " + std::to_string(width) + "x" + std::to_string(height) +
            "\nversion " + version + "\n";
    if (!launchDaily.empty()) body_ = "daily " + launchDaily + "\n"; // before the stocks: see KeepAsBest
    engine_->input().AddObserver(this);
    // At the start of each frame, before its input is applied: events queued during a frame
    // come after its line, as they take effect in the next one.
    hook_ = engine_->AddHook(engine::Phase::FrameStart, [this] { FrameStarts(); });
    // A game kept in the run's last frame has no later frame start to write it.
    quitHook_ = engine_->AddHook(engine::Phase::Shutdown, [this] { WriteKept(); });
}

void GameRecord::Spoil(const std::string& why) {
    // Only the first reason is kept and logged. Spoiling before Start does nothing.
    if (!spoiled_.empty() || !engine_) return;
    spoiled_ = why;
    engine::Log::Info("record: " + why + ", which a record cannot replay: no game of this run is kept as the best");
    body_.clear();
    // clear alone may keep the capacity, which can be many megabytes by now.
    body_.shrink_to_fit();
}

void GameRecord::OnGameStart() {
    if (!engine_) return;
    // Noted for each game, while the rest runs once. A game that begins in frame 4211 gives "watch
    // 4210"; one that begins before any frame gives 0.
    gameStartFrame_ = frames_;
    if (started_) return;
    started_ = true;
    const auto& data = UserDataController::Instance();
    // Read at the first game only: a replay starts at the launch, so it needs the stocks from
    // then, even when a later game is the one kept.
    if (data.BackpackData) startBoom_ = data.BackpackData->BoomBtnCount, startHeart_ = data.BackpackData->HeartBtnCount;
    if (data.GameRecordData) startBest_ = data.GameRecordData->UserBestScore;
}

bool GameRecord::KeepAsBest(int score) {
    // Before the first OnGameStart the starting stocks and best are not known, so no usable head
    // could be written.
    if (!engine_ || !spoiled_.empty() || !started_) return false;
    keepScore_ = score; // written once the frame is over: a replay ends with the whole frame run
    return true;
}

void GameRecord::WriteKept() {
    if (keepScore_ < 0) return;
    const int score = keepScore_;
    // Reset before anything can return, so one request leads to at most one write, and the
    // shutdown hook does not repeat it.
    keepScore_ = -1;
    // The run may have been spoiled after KeepAsBest accepted the score, and body_ is then empty.
    if (!spoiled_.empty()) return;
    // The frame this game began in ran its line already: the watch passes over the frames before.
    const std::string head = "# Facefall best game: " + std::to_string(score) +
                             " points. Replay: facefall --headless --script best-game.txt (it writes no file of "
                             "the player's)\n" +
                             head_ + "stocks " + std::to_string(startBoom_) + " " + std::to_string(startHeart_) +
                             "\nbest " + std::to_string(startBest_) + "\nwatch " +
                             std::to_string(std::max(0LL, gameStartFrame_ - 1)) + "\n";
    // What the replay ends with, for anyone to check it against.
    char hash[32];
    // Taken now, with the frame finished, so it describes the same state a replay reaches at its
    // end. It is 0 when Start was given no function.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(piecesHash_ ? piecesHash_() : 0));
    engine::PlayerFile file(engine::SaveFile::DefaultDirectory(), FILE_NAME, "best game");
    file.Write(head + body_ + "# ends at score " + std::to_string(score) + " with pieces hash " + hash + "\n");
}

void GameRecord::FrameStarts() {
    // Must come before the new lines, so that the file ends with the finished frame and the input
    // queued during it, not with a frame the hash does not cover.
    WriteKept();
    const std::time_t now = std::time(nullptr);
    // The date text is built at most once for each clock second, not every frame. day_ starts
    // empty, so the first frame writes a day line too, ahead of its frame line.
    if (now != dayCheckedAt_) { // Today's deal deals the day it is when the game begins
        dayCheckedAt_ = now;
        if (std::string day = DailyDeal::Running().Today(); day != day_) {
            day_ = day;
            Line("today " + day_);
        }
    }
    ++frames_;
    // The real duration is written exactly, since a rounded one would make a replay's time drift
    // from the run's.
    Line("frame " + Exact(engine_->realDeltaTime()));
}

void GameRecord::OnQueued(const engine::PointerEvent& e) {
    using engine::PointerAction;
    const char* action = e.action == PointerAction::Down ? "down" : e.action == PointerAction::Move ? "move" : "up";
    // Top-left origin, as scripts have it; in double, so the replay gets the same float back.
    std::string line = std::string(action) + " " + Exact(e.position.x) + " " + Exact(double(height_) - e.position.y);
    // Pointer 0 is left implicit: with a height of 1920, its press at (540, 1090) becomes "down
    // 540 830".
    if (e.id != 0) line += " " + std::to_string(e.id);
    Line(line);
}

void GameRecord::OnQueued(const engine::KeyEvent& e) {
    Line(std::string(e.down ? "press " : "release ") + KeyName(e.key));
}

void GameRecord::Line(const std::string& text) {
    if (!spoiled_.empty()) return;
    // Tested before appending. The 1 is the newline, and the 256 holds back room for what
    // WriteKept adds around head_ and body_.
    if (head_.size() + body_.size() + text.size() + 1 + 256 > MAX_BYTES) {
        Spoil("the run grew past the " + std::to_string(MAX_BYTES) + " bytes a record holds");
        return;
    }
    body_ += text;
    body_ += '\n';
}

void GameRecord::ReplayFrom(int boom, int heart, int best) {
    replay_ = true;
    replayBoom_ = boom, replayHeart_ = heart, replayBest_ = best;
}

void GameRecord::ApplyReplayStart() {
    if (!replay_) return;
    auto& data = UserDataController::Instance();
    // Either part may be absent and is then skipped. OnGameStart reads these same fields, so this
    // has to run before the first game begins.
    if (data.BackpackData)
        data.BackpackData->BoomBtnCount = replayBoom_, data.BackpackData->HeartBtnCount = replayHeart_;
    if (data.GameRecordData) data.GameRecordData->UserBestScore = replayBest_;
}
