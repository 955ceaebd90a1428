// The statistics file's reader on arbitrary bytes: it must never crash, every value it gives
// is in range, and what it gives survives being written and read back unchanged.

#include "engine/core/Log.h"
#include "engine/data/SaveFile.h"
#include "game/PlayerStats.h"
#include "game/playfield/PlayRules.h"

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
    auto store = engine::SaveFile::Parse(text);
    if (!store) return 0; // set aside by the save file: the counts start from zero
    const StatsRecord r = PlayerStats::Read(*store);
    const int top = PlayRules::MAX_EMOJI_INDEX;
    if (r.game.highestLevel < 0 || r.game.highestLevel > top || r.allGames.highestLevel < 0 ||
        r.allGames.highestLevel > top)
        std::abort();
    if (r.game.bestCombo < 0 || r.game.merges < 0 || r.game.drops < 0 || !(r.game.seconds >= 0) ||
        r.allGames.gamesPlayed < 0 || r.allGames.totalMerges < 0)
        std::abort();
    auto again = engine::SaveFile::Parse(engine::SaveFile::Serialize(PlayerStats::Values(r)));
    int adjusted = -1;
    if (!again || !(PlayerStats::Read(*again, &adjusted) == r) || adjusted != 0) std::abort();
    return 0;
}
