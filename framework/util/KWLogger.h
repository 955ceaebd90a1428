#pragma once
// Thin front over the engine log.
//
// The logging calls (KWLogger::Log, LogWarning, LogError, their Format forms, the
// assertion forms and LogException) exist only in builds that define DEBUG: elsewhere
// every such call, arguments included, is compiled away, so release builds pay nothing.
// Call them unqualified, as `KWLogger::LogError(...)`.
// The switch for all engine logging is KWLoggerSettings::LogEnabledInEditor, in every build.

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <exception>
#include <string>
#include <string_view>

namespace KWGameUtil {

class KWLoggerSettings {
public:
    /// The engine log's global enabled flag; false silences every engine log entry.
    static bool LogEnabledInEditor() { return engine::Log::Enabled(); }
    static void SetLogEnabledInEditor(bool enabled) { engine::Log::SetEnabled(enabled); }
};

namespace detail {
class KWLoggerCalls {
public:
    using Ctx = const engine::Object*;
    // The message forms take any printable value (text, numbers, bools as True/False, and
    // whatever streams with <<).
    template <class M>
    static void Log(const M& message, Ctx context = nullptr) {
        Write(engine::LogLevel::Info, engine::ToDisplayString(message), context);
    }
    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        engine::Log::Info(engine::Format(format, args...));
    }
    template <class... A>
    static void LogFormat(Ctx context, std::string_view format, const A&... args) {
        engine::Log::Info(engine::Format(format, args...), context);
    }
    template <class M>
    static void LogWarning(const M& message, Ctx context = nullptr) {
        Write(engine::LogLevel::Warning, engine::ToDisplayString(message), context);
    }
    template <class... A>
    static void LogWarningFormat(std::string_view format, const A&... args) {
        engine::Log::Warning(engine::Format(format, args...));
    }
    template <class... A>
    static void LogWarningFormat(Ctx context, std::string_view format, const A&... args) {
        engine::Log::Warning(engine::Format(format, args...), context);
    }
    template <class M>
    static void LogError(const M& message, Ctx context = nullptr) {
        Write(engine::LogLevel::Error, engine::ToDisplayString(message), context);
    }
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... args) {
        engine::Log::Error(engine::Format(format, args...));
    }
    template <class... A>
    static void LogErrorFormat(Ctx context, std::string_view format, const A&... args) {
        engine::Log::Error(engine::Format(format, args...), context);
    }
    /// Assertions produce nothing.
    static void LogAssertion(std::string_view, Ctx = nullptr) {}
    template <class... A>
    static void LogAssertionFormat(std::string_view, const A&...) {}
    template <class... A>
    static void LogAssertionFormat(Ctx, std::string_view, const A&...) {}
    static void LogException(const std::exception& e, Ctx context = nullptr) {
        Write(engine::LogLevel::Exception, e.what(), context);
    }

private:
    static void Write(engine::LogLevel level, std::string_view message, Ctx context) {
        // A dead context is dropped: the message goes alone.
        engine::Log::Write(level, message, context && context->IsAlive() ? context : nullptr);
    }
};
} // namespace detail

} // namespace KWGameUtil

#ifdef DEBUG
using KWLogger = KWGameUtil::detail::KWLoggerCalls;
#else
// The statement after `while (false)` is never run: the call and its arguments vanish.
#define KWLogger                                                                                                       \
    while (false) ::KWGameUtil::detail::KWLoggerCalls
#endif
