// The start-up initialises analytics once; nothing else in a game records an event.
#include "support/game/GameFixture.h"

#include "engine/core/Engine.h"
#include "game/Analytics.h"
#include "game/playfield/GameViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using facefall::test::GameFixture;

// The fixture has already run the start-up when the body begins, so the one event is there before
// anything is played.
TEST(Analytics, TheStartUpRecordsTheInitialisationOnceAndAGameRecordsNothingMore) {
    GameFixture f;
    engine::Engine& engine = f.h().engine();
    const LocalAnalyticsRecorder* local = Analytics::Of(engine).Local();
    ASSERT_TRUE(local);
    // Comparing the whole list catches a missing, renamed or doubled event at once.
    EXPECT_EQ(local->Events(), std::vector<std::string>{std::string(Analytics::INIT_EVENT)});

    f.DropAt(540);
    f.h().RunFor(1);
    f.game().RestartGame();
    f.h().RunFor(1);
    // A second start-up step changes nothing.
    // example: game/Analytics.h
    Analytics::Of(engine).Initialise();
    // Read again after the second Initialise: a size of 1 means that neither the drop, the restart
    // nor the repeated step added anything.
    const std::vector<std::string>& events = Analytics::Of(engine).Local()->Events();
    // end example
    EXPECT_EQ(events.size(), 1u);
}

TEST(Analytics, EventsGoToTheRecorderSet) {
    struct Counting : AnalyticsRecorder {
        std::vector<std::string>* out;
        // The test owns the vector and the recorder only borrows it, so `seen` stays readable
        // after the recorder moves into Analytics.
        explicit Counting(std::vector<std::string>* o) : out(o) {}
        void Record(std::string_view event) override { out->emplace_back(event); }
    };
    facefall::test::Harness h;
    std::vector<std::string> seen;
    Analytics& a = Analytics::Of(h.engine());
    EXPECT_FALSE(a.IsInitialised());
    // Must come before Initialise, or "init" would go to the earlier recorder and `seen` would
    // stay empty.
    a.SetRecorder(std::make_unique<Counting>(&seen));
    EXPECT_EQ(a.Local(), nullptr);
    a.Initialise();
    EXPECT_EQ(seen, std::vector<std::string>{"init"});
}
