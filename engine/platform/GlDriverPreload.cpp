/*
 * Works out whether Mesa is going to draw in software and, if so, loads its driver on a second
 * thread. The constructor reads the environment and device files on the calling thread, then hands
 * the new thread its own copy of the driver path. That thread tries the candidate folders in order
 * and stores the path that loaded in loaded_. Wait joins the thread before it returns loaded_, so
 * the string is not read while it is being written. Outside desktop Linux the constructor does
 * nothing and the path stays empty.
 */
#include "engine/platform/GlDriverPreload.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <optional>
#include <strings.h>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define FACEFALL_PRELOAD_GL 1
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

bool IsTrue(const char* value) {
    if (!value) return false;
    for (const char* yes : {"1", "t", "true", "y", "yes"})
        if (strcasecmp(value, yes) == 0) return true;
    return false;
}

#ifdef FACEFALL_PRELOAD_GL
/// The folder of Mesa's libraries: where one that every Mesa OpenGL loads is found.
std::string MesaLibFolder() {
    for (const char* name : {"libglapi.so.0", "libGLX_mesa.so.0", "libEGL_mesa.so.0"}) {
        void* lib = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
        if (!lib) continue;
        char folder[PATH_MAX] = {};
        // The loader writes the library's folder into the local buffer, so the text outlives the
        // dlclose that follows.
        const bool found = dlinfo(lib, RTLD_DI_ORIGIN, folder) == 0;
        dlclose(lib);
        if (found && folder[0]) return folder;
    }
    return {};
}

/// Loads the software driver from the first of Mesa's folders it loads from, as Mesa
/// loads it; its path, or empty.
std::string LoadSoftwareDriver(const std::optional<std::string>& driversPath) {
    const std::vector<std::string> folders =
        GlDriverPreload::DriverFolders(driversPath ? driversPath->c_str() : nullptr, MesaLibFolder());
    for (const std::string& folder : folders) {
        std::string file = folder + "/" + GlDriverPreload::SOFTWARE_DRIVER;
        // A folder without a readable driver is passed over silently; the log line below is for a
        // file that exists but fails to load.
        if (access(file.c_str(), R_OK) != 0) continue;
        if (dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) { // kept: Mesa loads the same file
            Log::Debug("window: OpenGL driver loaded ahead: " + file);
            return file;
        }
        // dlerror may return null, and a std::string must not be built from null, so the file name
        // stands in.
        const char* why = dlerror(); // Mesa goes on to the next folder too
        Log::Debug("window: OpenGL driver not loaded ahead: " + std::string(why ? why : file));
    }
    return {};
}
#endif

} // namespace

GlDriverPreload::Machine GlDriverPreload::Machine::Here() {
    Machine m;
    m.alwaysSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    m.glxVendor = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
    std::error_code ec;
    // The error_code overloads do not throw: without /dev/dri the loop body does not run and
    // renderNode stays false.
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec))
        m.renderNode = m.renderNode || it->path().filename().string().rfind("renderD", 0) == 0;
    m.nvidiaDevice = std::filesystem::exists("/dev/nvidiactl", ec);
    return m;
}

bool GlDriverPreload::DrawsInSoftware(const Machine& m) {
    // An unset or empty vendor, or "mesa" in any case, passes. Another vendor wins even over
    // LIBGL_ALWAYS_SOFTWARE=1.
    if (m.glxVendor && *m.glxVendor && strcasecmp(m.glxVendor, "mesa") != 0) return false;
    return IsTrue(m.alwaysSoftware) || (!m.renderNode && !m.nvidiaDevice);
}

std::vector<std::string> GlDriverPreload::DriverFolders(const char* driversPath, const std::string& mesaLibFolder) {
    std::vector<std::string> folders;
    if (driversPath) {
        const std::string all = driversPath;
        // For "/a::/b" the pieces end at 2, 3 and 6: "/a" is kept, the empty middle one is
        // skipped, "/b" is kept, and start = 7 ends the loop. A variable that is set but empty
        // gives no folders and does not fall back to mesaLibFolder.
        for (size_t start = 0; start <= all.size();) {
            const size_t end = std::min(all.find(':', start), all.size());
            if (end > start) folders.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return folders;
    }
    if (!mesaLibFolder.empty()) folders.push_back(mesaLibFolder + "/dri");
    return folders;
}

GlDriverPreload::GlDriverPreload() {
#ifdef FACEFALL_PRELOAD_GL
    if (!DrawsInSoftware(Machine::Here())) return;
    std::optional<std::string> driversPath;
    if (const char* path = std::getenv("LIBGL_DRIVERS_PATH")) driversPath = path;
    // The thread writes through this, so the object must outlive it; the destructor's Wait ensures
    // that.
    thread_ = std::thread([this, driversPath = std::move(driversPath)] { loaded_ = LoadSoftwareDriver(driversPath); });
#endif
}

GlDriverPreload::~GlDriverPreload() { Wait(); }

const std::string& GlDriverPreload::Wait() {
    // Not joinable means never started or already joined, so Wait can be called repeatedly.
    if (thread_.joinable()) thread_.join();
    return loaded_;
}

} // namespace engine
