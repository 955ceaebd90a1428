// The save-file reader on arbitrary bytes: it must never crash, and whatever it accepts
// must survive being written and read back unchanged.

#include "engine/core/Log.h"
#include "engine/data/SaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto store = engine::SaveFile::Parse(text, &error);
    if (!store) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    const std::string written = engine::SaveFile::Serialize(*store);
    auto again = engine::SaveFile::Parse(written, &error);
    if (!again) std::abort();
    // Strings with bytes that are not UTF-8 are written with replacements, so compare the
    // second generation: writing what was read back must be stable.
    if (engine::SaveFile::Serialize(*again) != written) std::abort();
    return 0;
}
