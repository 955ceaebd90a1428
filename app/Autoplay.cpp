/*
 * Plays games with a bot, prints one line of figures for a finished game and, at the end, how many
 * games reached each level. Step runs the bot first and then prints the reports it has added, so
 * the reports held by bot_ feed the lines, the end test in Done and the summary in Finish.
 */
#include "app/Autoplay.h"

#include "engine/core/Engine.h"
#include "game/playfield/PlayRules.h"

#include <algorithm>

AutoplayRun::AutoplayRun(int games, AutoPlayer::Options options, std::FILE* out)
    : bot_(options), games_(games), out_(out) {}

void AutoplayRun::Step(engine::Engine& engine) {
    bot_.Step(engine);
    // printed_ outlives the call, so a report is printed once and several finished in one step all
    // come out.
    for (; printed_ < bot_.Reports().size(); ++printed_) {
        const AutoPlayer::GameReport& r = bot_.Reports()[printed_];
        const GameState::Counts& c = r.countsAfter;
        std::fprintf(out_,
                     "game=%d level=%d score=%d drops=%d continues=%d bombs=%d hearts=%d rewards=%d seconds=%.1f "
                     "objects=%zu bodies=%zu tweens=%zu\n",
                     r.game, r.highestLevel, r.score, r.drops, r.continues, r.bombs, r.hearts, r.rewards, r.seconds,
                     c.objects, c.bodies, c.tweens);
    }
    std::fflush(out_);
}

bool AutoplayRun::Done() const { return games_ > 0 && bot_.Reports().size() >= size_t(games_); }

bool AutoplayRun::Stalled(const engine::Engine& engine) {
    if (!bot_.Stalled(engine.gameTime())) return false;
    if (!stallReported_)
        std::fprintf(stderr, "facefall: the bot has found nothing to do for %.0f s of game time\n",
                     AutoPlayer::STALL_SECONDS);
    stallReported_ = true;
    return true;
}

bool AutoplayRun::Finish() {
    const auto& reports = bot_.Reports();
    for (int level = 1; level <= PlayRules::MAX_EMOJI_INDEX; ++level) {
        const auto reached = std::count_if(reports.begin(), reports.end(), [level](const AutoPlayer::GameReport& r) {
            return r.highestLevel >= level;
        });
        // A game that reached level 5 also counts for 1 to 4, so the counts can only fall and
        // nothing follows a zero. With no games this leaves at level 1, before the division by
        // reports.size().
        if (reached == 0) break;
        std::fprintf(out_, "level %d reached in %td of %zu games (%.0f%%)\n", level, reached, reports.size(),
                     100.0 * double(reached) / double(reports.size()));
    }
    if (std::fflush(out_) != 0 || std::ferror(out_)) {
        std::fprintf(stderr, "facefall: the bot's figures could not be written\n");
        return false;
    }
    return true;
}
