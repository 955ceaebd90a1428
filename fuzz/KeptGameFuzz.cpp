// The kept game's reader on arbitrary bytes: it must never crash, a refusal always says why,
// and whatever it accepts must be written and read back unchanged.

#include "game/playfield/KeptGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto kept = KeptGame::Parse(text, &error);
    if (!kept) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string written = KeptGame::Serialize(*kept);
    auto again = KeptGame::Parse(written, &error);
    if (!again || !(*again == *kept)) std::abort();
    if (KeptGame::Serialize(*again) != written) std::abort();
    return 0;
}
