// A recorded run played back: the same events, with the same positions to the last bit, in
// the same frames, and frames of the same length.
#include "app/Recorder.h"
#include "app/Script.h"

#include "engine/core/Engine.h"
#include "engine/data/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <variant>

using namespace engine;

namespace {

/// Every event queued, and each frame's length, in order.
struct Trace final : InputObserver {
    using Entry = std::variant<PointerEvent, KeyEvent, double>;
    std::vector<Entry> entries;
    Engine::HookId hook = 0;

    // The hook captures this trace and the engine by reference and is not removed later, so the
    // trace has to outlive the last frame that engine runs.
    void Attach(Engine& e) {
        e.input().AddObserver(this);
        // A frame's length is logged when the frame starts, after the events queued ahead of it.
        // The lengths therefore act as separators: an event replayed one frame late lands on the
        // wrong side of a number and the traces differ.
        hook = e.AddHook(Phase::FrameStart, [this, &e] { entries.emplace_back(e.realDeltaTime()); });
    }
    void OnQueued(const PointerEvent& p) override { entries.emplace_back(p); }
    void OnQueued(const KeyEvent& k) override { entries.emplace_back(k); }
};

bool Same(const Trace::Entry& a, const Trace::Entry& b) {
    // std::get throws when the variant holds another alternative, so the kinds must match before
    // the reads below.
    if (a.index() != b.index()) return false;
    if (auto* p = std::get_if<PointerEvent>(&a)) {
        const auto& q = std::get<PointerEvent>(b);
        // Plain equality with no tolerance, since a replay has to give back the very same floats.
        return p->id == q.id && p->action == q.action && p->position.x == q.position.x && p->position.y == q.position.y;
    }
    if (auto* k = std::get_if<KeyEvent>(&a))
        return k->key == std::get<KeyEvent>(b).key && k->down == std::get<KeyEvent>(b).down;
    return std::get<double>(a) == std::get<double>(b);
}

// The manual clock and the fixed step keep wall time out of the run. Both engines must be built
// alike, because the replay is compared with the live run number by number.
std::unique_ptr<Engine> HeadlessEngine() {
    EngineConfig c;
    c.clock = std::make_unique<ManualClock>();
    c.fixedFrameDelta = 1.0 / 60;
    c.screenWidth = 1080;
    c.screenHeight = 1920;
    return std::make_unique<Engine>(std::move(c));
}

} // namespace

TEST(Recorder, ARecordingReplaysTheSameEventsInTheSameFramesExactly) {
    facefall::test::TempDir dir;
    const std::string file = (dir.path() / "run.txt").string();
    // Declared outside the block because it is compared after the recorded engine is gone.
    Trace live;
    {
        auto e = HeadlessEngine();
        Recorder recorder;
        ASSERT_TRUE(recorder.Open(file, 424242, 1080, 1920));
        recorder.Attach(*e);
        live.Attach(*e);
        // Positions no grid would give, some near an edge; frames of uneven lengths.
        e->input().Queue({0, PointerAction::Down, {123.456789f, 0.001f}});
        e->SetNextFrameDelta(0.0171234567891);
        e->RunFrame();
        // Floats just below 1920 are about 0.00012 apart, and this y is the last one before the
        // edge. Text with too few decimals would read back as 1920. The x lies off the screen and
        // must not be clamped.
        e->input().Queue({0, PointerAction::Move, {-3.25f, 1919.99987f}});
        e->input().Queue(KeyEvent{Key::Right, true});
        e->input().Queue({2, PointerAction::Down, {1079.5f, 960.1f}});
        e->SetNextFrameDelta(1.0); // game time takes a third of a second of it
        e->RunFrame();
        e->input().Queue(KeyEvent{Key::Right, false});
        e->input().Queue({0, PointerAction::Up, {0.1f, 0.2f}});
        e->RunFrame();
        // Closed before the file is read below, so that text still in the stream's buffer is in
        // it.
        ASSERT_TRUE(recorder.Close());
        e->input().RemoveObserver(&live);
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> script;
    std::string error;
    ASSERT_TRUE(ParseScript(text.str(), script, error)) << error << "\n" << text.str();
    EXPECT_EQ(ScriptSeed(script), 424242u);
    EXPECT_EQ(ScriptResolution(script), std::make_pair(1080, 1920));

    auto e = HeadlessEngine();
    Trace replay;
    replay.Attach(*e);
    ASSERT_TRUE(RunScript(*e, script));
    // Fatal on a mismatch, because the loop below indexes both traces by the live one's size.
    ASSERT_EQ(replay.entries.size(), live.entries.size()) << text.str();
    for (size_t i = 0; i < live.entries.size(); ++i) EXPECT_TRUE(Same(live.entries[i], replay.entries[i])) << i;
    e->input().RemoveObserver(&replay);
}

TEST(Recorder, ARecordThatCannotBeWrittenIsAFailure) {
    facefall::test::TempDir dir;
    Recorder folder;
    EXPECT_FALSE(folder.Open(dir.str(), 1, 1080, 1920)) << "a folder";
    Recorder full;
    // On Linux this device opens normally and refuses the data only when it is written out, so the
    // failure cannot show at Open.
    if (!full.Open("/dev/full", 1, 1080, 1920)) GTEST_SKIP() << "no /dev/full here";
    auto e = HeadlessEngine();
    full.Attach(*e);
    for (int i = 0; i < 2000; ++i) e->RunFrame(); // more than the stream's buffer holds
    EXPECT_FALSE(full.Close()) << "the disk took nothing";
}

TEST(Recorder, ARecordStopsAtTheLargestScriptAndSaysItIsIncomplete) {
    facefall::test::TempDir dir;
    const std::string file = (dir.path() / "long.txt").string();
    Recorder recorder;
    ASSERT_TRUE(recorder.Open(file, 1, 1080, 1920));
    const engine::PointerEvent move{0, PointerAction::Move, {123.456789f, 987.654321f}};
    // An estimate of one recorded line, 36 bytes. The second number is 1920 minus the y of the
    // move, which as a float is 987.654296875.
    const size_t line = std::string("move 123.456787109375 932.345703125\n").size();
    // Calls the observer directly, with no engine attached. The loop ends only once the estimated
    // total is more than a full line past the limit, so the last moves cannot fit.
    for (size_t written = 0; written <= MAX_SCRIPT_BYTES + line; written += line) recorder.OnQueued(move);
    EXPECT_FALSE(recorder.Close());
    EXPECT_LE(std::filesystem::file_size(file), MAX_SCRIPT_BYTES) << "what it holds still replays";
}
