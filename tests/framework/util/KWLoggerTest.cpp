// Built without DEBUG: the logging calls vanish together with their arguments.
#include "framework/util/KWLogger.h"

#include <gtest/gtest.h>

#include <vector>

#ifdef DEBUG
#error "this test checks the build without DEBUG"
#endif

namespace {
// Counts calls of Expensive, so a logging call that drops its message but still evaluates its
// argument is caught.
int gEvaluations = 0;
std::string Expensive() {
    ++gEvaluations;
    return "computed";
}
} // namespace

TEST(KWLoggerRelease, WithoutDebugCallsAndTheirArgumentsVanish) {
    std::vector<engine::LogEntry> seen;
    auto previous = engine::Log::SetCaptureHook([&](const engine::LogEntry& e) { seen.push_back(e); });
    KWLogger::LogError(Expensive());
    KWLogger::LogFormat("{0}", Expensive());
    // The braces are left out on purpose: the logging call must still form one complete statement
    // when it expands to nothing, and must not contain an if that would capture the else.
    if (gEvaluations == 0)
        KWLogger::Log("x");
    else
        ADD_FAILURE() << "the dangling else must bind to the outer if";
    engine::Log::SetCaptureHook(previous);
    EXPECT_EQ(gEvaluations, 0);
    EXPECT_TRUE(seen.empty());
}

TEST(KWLoggerRelease, SwitchSilencesEveryEngineLogEntry) {
    std::vector<engine::LogEntry> seen;
    auto previous = engine::Log::SetCaptureHook([&](const engine::LogEntry& e) { seen.push_back(e); });
    // The switch acts on the engine's log itself, so even a direct Error call that does not pass
    // through KWLogger is dropped before the hook. It is turned on again because, left off, it
    // would go on silencing entries.
    KWGameUtil::KWLoggerSettings::SetLogEnabledInEditor(false);
    engine::Log::Error("direct");
    EXPECT_FALSE(KWGameUtil::KWLoggerSettings::LogEnabledInEditor());
    KWGameUtil::KWLoggerSettings::SetLogEnabledInEditor(true);
    engine::Log::Error("after");
    engine::Log::SetCaptureHook(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, "after");
}
