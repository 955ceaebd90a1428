#pragma once
// Mesa's OpenGL driver, loaded on a thread of its own while SDL's video starts.
//
// The window's renderer loads the system's OpenGL driver on the main thread. Mesa's (one
// shared library for all its drivers, linking LLVM) takes a few tens of milliseconds to load
// and relocate, before the first frame can be drawn. Where the driver that will draw is
// known — Mesa's software driver, when no GPU can draw or LIBGL_ALWAYS_SOFTWARE asks for it —
// this loads that file ahead, and Mesa finds it loaded. Elsewhere (a GPU, another vendor's
// OpenGL, no Mesa, builds without threads) it loads nothing. What it loads stays loaded
// until the process ends, as Mesa keeps it.
//
// The loader takes one lock for every load: a library the main thread loads meanwhile
// waits until this one is in. Start it before SDL's video, which loads little.

#include <string>
#include <thread>
#include <vector>

namespace engine {

class GlDriverPreload {
public:
    /// Starts the thread where the software driver will draw.
    GlDriverPreload();
    /// Waits for the thread.
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    /// Waits for the thread; the driver file it loaded, or empty when it loaded none.
    const std::string& Wait();

    /// What decides whether Mesa can only draw in software.
    struct Machine {
        const char* alwaysSoftware = nullptr; ///< LIBGL_ALWAYS_SOFTWARE
        const char* glxVendor = nullptr;      ///< __GLX_VENDOR_LIBRARY_NAME: another vendor's OpenGL
        bool renderNode = false;              ///< a GPU's render node, /dev/dri/renderD*
        bool nvidiaDevice = false;            ///< /dev/nvidiactl: NVIDIA's own OpenGL may draw
        /// This machine, read now.
        static Machine Here();
    };
    /// True where Mesa draws in software for certain: no other vendor is asked for, and
    /// LIBGL_ALWAYS_SOFTWARE is set true (1, t, true, y, yes) or no GPU can draw.
    static bool DrawsInSoftware(const Machine& machine);
    /// The folders Mesa looks for drivers in: those of LIBGL_DRIVERS_PATH (`driversPath`,
    /// colon-separated) when it is set, else the folder `dri` in the folder of Mesa's
    /// libraries (`mesaLibFolder`; none when that is empty).
    static std::vector<std::string> DriverFolders(const char* driversPath, const std::string& mesaLibFolder);
    /// The file name of Mesa's software driver in those folders.
    static constexpr const char* SOFTWARE_DRIVER = "swrast_dri.so";

private:
    std::thread thread_;
    std::string loaded_;
};

} // namespace engine
