/*
 * Turns each message into a LogEntry and sends it to the innermost Hold of the calling thread, or
 * else to the capture hook or stderr. Entries released from a Hold take the same route through
 * Replay. The enabled flag, hook and stderr level are shared by all threads under gMutex, while
 * the current Hold is per thread and needs no lock.
 */
#include "engine/core/Log.h"

#include "engine/core/Object.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {
std::mutex gMutex;
bool gEnabled = true;
Log::Hook gHook;
LogLevel gStderrLevel = LogLevel::Info;
thread_local std::vector<LogEntry>* tHeld = nullptr;

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    return "?";
}
} // namespace

void Log::Debug(std::string_view m, const Object* c) { Write(LogLevel::Debug, m, c); }
void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }
void Log::Exception(std::string_view m, const Object* c) { Write(LogLevel::Exception, m, c); }

namespace {
void WriteEntry(const LogEntry& entry) {
    const LogLevel level = entry.level;
    // The hook is copied under the lock and called after it is released, so it may use Log
    // functions itself without deadlocking on the mutex. Several threads can therefore be inside
    // the hook at once.
    Log::Hook hook;
    {
        std::lock_guard lock(gMutex);
        if (!gEnabled) return;
        hook = gHook;
        // Levels compare in enum order, so the default of Info leaves out Debug alone.
        if (!hook && level < gStderrLevel) return;
    }
    if (hook) {
        hook(entry);
        return;
    }
    if (entry.hasContext)
        std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.message.c_str(), entry.contextName.c_str());
    else
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
}
} // namespace

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    // Name and id are copied, so a held entry does not depend on the context object still existing
    // when it is replayed.
    LogEntry entry{level, std::string(message), {}, 0, false};
    if (context && context->IsAlive()) {
        entry.contextName = context->Name();
        entry.contextId = context->GetInstanceID();
        entry.hasContext = true;
    }
    // Held entries skip the enabled check here; it applies when they are finally written.
    if (tHeld) {
        tHeld->push_back(std::move(entry));
        return;
    }
    WriteEntry(entry);
}

// Holds nest by remembering the one before, so they must end in reverse order and on the thread
// that made them.
Log::Hold::Hold() : previous_(tHeld) { tHeld = &entries_; }

Log::Hold::~Hold() {
    // The outer hold is restored first; otherwise Replay would append to the very list it is
    // walking.
    tHeld = previous_;
    Replay(entries_); // whatever was not taken is not lost
}

// tHeld still points to the emptied member, so holding goes on after a Take.
std::vector<LogEntry> Log::Hold::Take() { return std::exchange(entries_, {}); }

void Log::Replay(const std::vector<LogEntry>& entries) {
    for (const LogEntry& e : entries) {
        if (tHeld)
            tHeld->push_back(e);
        else
            WriteEntry(e);
    }
}

bool Log::Enabled() {
    std::lock_guard lock(gMutex);
    return gEnabled;
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(gMutex);
    gEnabled = enabled;
}

Log::Hook Log::SetCaptureHook(Hook hook) {
    std::lock_guard lock(gMutex);
    // After the swap the parameter carries the old hook out. A thread that copied it earlier may
    // still be calling it.
    std::swap(gHook, hook);
    return hook;
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(gMutex);
    gStderrLevel = level;
}

} // namespace engine
