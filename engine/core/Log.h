#pragma once
// The engine log: information, warning, error and exception entries, each with an
// optional context object. Entries go to stderr unless a capture hook takes them.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string message;
    /// Name and instance id of the context object, when one was given and was alive.
    std::string contextName;
    int contextId = 0;
    bool hasContext = false;
};

class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Exception(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    /// When false, every entry is dropped (the capture hook sees nothing either).
    static bool Enabled();
    static void SetEnabled(bool enabled);

    /// Replaces stderr output with a hook; pass {} to restore. Returns the previous hook.
    using Hook = std::function<void(const LogEntry&)>;
    static Hook SetCaptureHook(Hook hook);
    /// Entries below this level are not printed to stderr (the hook still sees them).
    static void SetStderrLevel(LogLevel level);
};

} // namespace engine
