// The same front in a DEBUG build of this file.
#define DEBUG 1
#include "framework/util/KWLogger.h"

#include "engine/core/Engine.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

// Six calls are made but four entries are expected: the two assertion forms leave nothing in the
// log, so the warning comes at index 2, directly after the two plain messages.
TEST(KWLoggerDebug, MessageFormsPassTheContextWhenAlive) {
    facefall::test::Harness h;
    engine::GameObject* ctx = engine::GameObject::Create("Ctx");
    std::vector<engine::LogEntry> seen;
    auto previous = engine::Log::SetCaptureHook([&](const engine::LogEntry& e) { seen.push_back(e); });
    KWLogger::Log("hello");
    KWLogger::Log("hello", ctx);
    KWLogger::LogAssertion("never");
    KWLogger::LogAssertionFormat("{0}", 1);
    KWLogger::LogWarningFormat("{0} of {1}", 3, "five");
    KWLogger::LogException(std::runtime_error("boom"));
    // The hook holds a reference to the local vector, so it has to be put back before the test
    // returns. Doing so ahead of ASSERT_EQ matters, because a failed assertion leaves the function
    // at once.
    engine::Log::SetCaptureHook(previous);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].level, engine::LogLevel::Info);
    EXPECT_FALSE(seen[0].hasContext);
    EXPECT_EQ(seen[1].message, "hello");
    EXPECT_TRUE(seen[1].hasContext);
    EXPECT_EQ(seen[1].contextName, "Ctx");
    EXPECT_EQ(seen[2].level, engine::LogLevel::Warning);
    EXPECT_EQ(seen[2].message, "3 of five");
    EXPECT_EQ(seen[3].level, engine::LogLevel::Exception);
    EXPECT_EQ(seen[3].message, "boom");
}

// Values are turned into text by the logger itself, with no format string. A bool prints as "True"
// rather than 1, and 1.5f prints without trailing zeros. The context argument works with a number
// just as it does with text.
TEST(KWLoggerDebug, MessageFormsTakeAnyPrintableValue) {
    facefall::test::Harness h;
    engine::GameObject* ctx = engine::GameObject::Create("Ctx");
    std::vector<engine::LogEntry> seen;
    auto previous = engine::Log::SetCaptureHook([&](const engine::LogEntry& e) { seen.push_back(e); });
    KWLogger::Log(42);
    KWLogger::Log(1.5f, ctx);
    KWLogger::LogWarning(true);
    KWLogger::LogError(std::string("text"));
    engine::Log::SetCaptureHook(previous);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, "42");
    EXPECT_EQ(seen[1].message, "1.5");
    EXPECT_TRUE(seen[1].hasContext);
    EXPECT_EQ(seen[2].level, engine::LogLevel::Warning);
    EXPECT_EQ(seen[2].message, "True");
    EXPECT_EQ(seen[3].level, engine::LogLevel::Error);
    EXPECT_EQ(seen[3].message, "text");
}
