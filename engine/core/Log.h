#pragma once
// The engine log: debug, information, warning, error and exception entries, each with an
// optional context object. Entries go to stderr unless a capture hook takes them; debug
// entries (what a developer may want to know, such as an asset looked for and not found)
// are printed only when the stderr level is lowered to them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Debug, Info, Warning, Error, Exception };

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
    static void Debug(std::string_view message, const Object* context = nullptr);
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

    /// While alive, keeps the entries written on its thread instead of writing them, so that
    /// work done on a worker thread logs on the main thread, in frame order (Replay).
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        /// The entries kept so far, in order; the hold starts empty again.
        std::vector<LogEntry> Take();

    private:
        std::vector<LogEntry> entries_;
        std::vector<LogEntry>* previous_;
    };
    /// Writes entries kept by a Hold.
    static void Replay(const std::vector<LogEntry>& entries);
};

} // namespace engine
