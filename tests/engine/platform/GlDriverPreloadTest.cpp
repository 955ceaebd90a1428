// The OpenGL driver loaded ahead: only where Mesa will draw in software, from the folders
// Mesa looks in, and nothing (and no harm) where the file is missing or no library.
#include "engine/platform/GlDriverPreload.h"

#include "engine/data/TempDir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// Sets (or, given nullptr, clears) environment variables for one test.
class Env {
public:
    Env(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (auto [name, value] : vars) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    ~Env() {
        for (auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST(GlDriverPreload, OnlyWhereMesaCanDrawInSoftwareAlone) {
    struct Case {
        const char* alwaysSoftware;
        const char* vendor;
        bool renderNode, nvidia, software;
    } cases[] = {
        {nullptr, nullptr, false, false, true}, // no GPU: Xvfb on a server, a VM without one
        {nullptr, nullptr, true, false, false}, // a GPU's driver may draw
        {nullptr, nullptr, false, true, false}, // NVIDIA's own OpenGL may draw
        {"1", nullptr, true, false, true},      {"TRUE", nullptr, true, true, true},
        {"yes", nullptr, true, false, true},    {"0", nullptr, true, false, false},
        {"false", nullptr, true, false, false}, {"0", nullptr, false, false, true},
        {nullptr, "mesa", false, false, true},  {nullptr, "nvidia", false, false, false},
        {"1", "nvidia", false, false, false},
    };
    for (const Case& c : cases) {
        const GlDriverPreload::Machine m{c.alwaysSoftware, c.vendor, c.renderNode, c.nvidia};
        EXPECT_EQ(GlDriverPreload::DrawsInSoftware(m), c.software)
            << (c.alwaysSoftware ? c.alwaysSoftware : "-") << " " << (c.vendor ? c.vendor : "-") << " node "
            << c.renderNode << " nvidia " << c.nvidia;
    }
}

TEST(GlDriverPreload, LooksInTheFoldersMesaLooksIn) {
    using V = std::vector<std::string>;
    EXPECT_EQ(GlDriverPreload::DriverFolders("/a:/b/c::/d:", "/usr/lib"), (V{"/a", "/b/c", "/d"}));
    EXPECT_EQ(GlDriverPreload::DriverFolders("", "/usr/lib"), V{}) << "set but empty: Mesa finds no driver either";
    EXPECT_EQ(GlDriverPreload::DriverFolders(nullptr, "/usr/lib/x86_64-linux-gnu"), V{"/usr/lib/x86_64-linux-gnu/dri"});
    EXPECT_EQ(GlDriverPreload::DriverFolders(nullptr, ""), V{}) << "no Mesa";
}

TEST(GlDriverPreload, LoadsTheFirstDriverThatLoadsAndNothingWhereNoneDoes) {
    facefall::test::TempDir broken;
    broken.Write(GlDriverPreload::SOFTWARE_DRIVER, "not a shared library");
    const std::string fake = std::string(FAKE_GL_DRIVER_DIR) + "/" + GlDriverPreload::SOFTWARE_DRIVER;
    struct Case {
        std::string driversPath;
        const char* vendor;
        std::string loaded;
    } cases[] = {
        {"/no/such/folder:" FAKE_GL_DRIVER_DIR, nullptr, fake},
        {"/no/such/folder", nullptr, ""},
        {broken.str() + ":" FAKE_GL_DRIVER_DIR, nullptr, fake}, // past a broken file, as Mesa goes
        {FAKE_GL_DRIVER_DIR, "nvidia", ""},                     // another vendor draws: nothing tried
    };
    for (const Case& c : cases) {
        const Env env{{"LIBGL_ALWAYS_SOFTWARE", "1"},
                      {"LIBGL_DRIVERS_PATH", c.driversPath.c_str()},
                      {"__GLX_VENDOR_LIBRARY_NAME", c.vendor}};
        GlDriverPreload preload;
        EXPECT_EQ(preload.Wait(), c.loaded) << c.driversPath;
    }
    void* loaded = dlopen(fake.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr) << "the driver stays loaded";
    if (loaded) dlclose(loaded);
}
