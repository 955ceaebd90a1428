/*
 * Checks that an engine pause notification stops the mixer's frame count and that resuming starts
 * it again, with the count before the pause as the mark to compare against.
 */
#include "engine/audio/AudioSystem.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

TEST(AudioPause, TheApplicationGoingToTheBackgroundHoldsTheOutput) {
    facefall::test::Harness h;
    auto& audio = h.engine().GetModule<engine::AudioSystem>();
    h.Step();
    const size_t mixed = audio.framesMixed();
    h.engine().NotifyPause(true);
    EXPECT_TRUE(audio.IsPaused());
    h.Step(10);
    EXPECT_EQ(audio.framesMixed(), mixed) << "nothing is mixed in the background";
    h.engine().NotifyPause(false);
    EXPECT_FALSE(audio.IsPaused());
    h.Step(10);
    EXPECT_GT(audio.framesMixed(), mixed);
}
