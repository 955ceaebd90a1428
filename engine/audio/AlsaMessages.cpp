#include "engine/audio/AlsaMessages.h"

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define FACEFALL_HAVE_ALSA 1
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#endif

namespace engine {
namespace {
// One thread at a time, like the audio device open it serves.
std::vector<std::string> gLines;

#ifdef FACEFALL_HAVE_ALSA
// libasound's error handler type and setter (alsa/error.h), looked up at run time so the
// game neither needs ALSA's headers nor the library itself.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);

SetHandler FindSetHandler() {
    static SetHandler set = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        return lib ? reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")) : nullptr;
    }();
    return set;
}

void Collect(const char*, int, const char* function, int, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    gLines.push_back(std::string(function ? function : "?") + ": " + text);
}
#endif
} // namespace

AlsaMessages::AlsaMessages() {
    gLines.clear();
#ifdef FACEFALL_HAVE_ALSA
    if (SetHandler set = FindSetHandler()) installed_ = set(&Collect) == 0;
#endif
}

AlsaMessages::~AlsaMessages() {
#ifdef FACEFALL_HAVE_ALSA
    if (installed_)
        if (SetHandler set = FindSetHandler()) set(nullptr); // ALSA's own printing again
#endif
}

const std::vector<std::string>& AlsaMessages::lines() const { return gLines; }

} // namespace engine
