/*
 * Fills the daily part of the result screen and shares the day's result as text. Start hides the
 * object for a game that is not daily; otherwise it wires the share button and fills the labels.
 * The day and score come from the play controller, the earlier days' bests from the player
 * statistics, and the wording from translation terms.
 */
#include "game/screens/DailyResult.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Utf8.h"
#include "engine/data/LocalizedText.h"
#include "engine/platform/Share.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/DailyDeal.h"
#include "game/PlayerStats.h"
#include "game/playfield/GameViewController.h"

#include <algorithm>
#include <charconv>

using namespace engine;

FACEFALL_COMPONENT(DailyResult) {
    type.Field("mDayText", &DailyResult::mDayText)
        .Field("mDayBestText", &DailyResult::mDayBestText)
        .Field("mStandingText", &DailyResult::mStandingText)
        .Field("mShareButton", &DailyResult::mShareButton)
        .Field("mShareLabel", &DailyResult::mShareLabel)
        .Method("Share", &DailyResult::Share);
}

namespace {
// Translation terms.
constexpr const char* DAY_TERM = "DailyResultTitle";
constexpr const char* DAY_BEST_TERM = "DailyDayBest";
constexpr const char* FIRST_DAY_TERM = "DailyFirstDay";
constexpr const char* BEST_DAY_TERM = "DailyBestDay";
constexpr const char* RANK_TERM = "DailyRank";
constexpr const char* SHARE_TEXT_TERM = "DailyShareText";
constexpr const char* SHARED_TERM = "ShareCopied";
constexpr const char* LEVELS_TABLE = "Data/EmojiLevels";

/// How this game's score stands against the best of each earlier day the statistics keep.
LocalizedText Standing(const std::string& date, int score) {
    int earlier = 0, above = 0;
    for (const auto& [day, best] : PlayerStats::Running().DailyBests()) {
        // Dates are written year-month-day, so comparing them as text follows the calendar; this
        // day's own entry is left out.
        if (day >= date) continue;
        ++earlier;
        if (best > score) ++above;
    }
    // This game's day counts too: three earlier days make it one of 4.
    const std::string days = std::to_string(earlier + 1);
    if (earlier == 0) return LocalizedText().Term(FIRST_DAY_TERM);
    // Only a higher best counts as above, so equalling the best earlier day still gives the
    // best-day text.
    if (above == 0) return LocalizedText().Term(BEST_DAY_TERM, {days});
    // For example, earlier bests of 50, 80 and 120 against a score of 90 leave one above: rank 2
    // of 4.
    return LocalizedText().Term(RANK_TERM, {std::to_string(above + 1), days});
}
} // namespace

std::string DailyResult::FaceEmoji(int level) {
    const auto table = Resources::Load<TextAsset>(LEVELS_TABLE);
    if (!table) return {};
    // With exceptions off, malformed text yields a discarded value, which the object check below
    // turns into an empty result.
    const Json levels = Json::parse(table->text, nullptr, false);
    if (!levels.is_object() || !levels.contains("levels") || !levels["levels"].is_array()) return {};
    for (const Json& row : levels["levels"]) {
        if (!row.is_object() || row.value("level", 0) != level || !row.contains("emoji") || !row["emoji"].is_string())
            continue;
        // "1f642", or a sequence "1f636-200d-1f32b" of code points.
        std::u32string out;
        const std::string codes = row["emoji"].get<std::string>();
        // The bound includes the size itself, so an empty string or a trailing hyphen reaches the
        // parser as an empty part and is rejected. After the last part, `at` is size + 1 and the
        // loop ends.
        for (size_t at = 0; at <= codes.size();) {
            // When no hyphen is left, find returns npos, which min cuts to the end of the string.
            const size_t end = std::min(codes.find('-', at), codes.size());
            uint32_t cp = 0;
            const auto [p, ec] = std::from_chars(codes.data() + at, codes.data() + end, cp, 16);
            // Each part must be hexadecimal to its last character; one bad part drops the whole
            // emoji rather than giving half a sequence.
            if (ec != std::errc() || p != codes.data() + end) return {};
            out.push_back(char32_t(cp));
            at = end + 1;
        }
        return EncodeUtf8(out);
    }
    return {};
}

std::string DailyResult::ShareTextNow() {
    const GameViewController& game = GameViewController::Instance();
    const GameStats& stats = PlayerStats::Running().Game();
    // At least 1, so the text names a real level even when the statistics hold 0.
    const int level = std::max(stats.highestLevel, 1);
    return LocalizedText()
        .Term(SHARE_TEXT_TERM, {game.dailyDate, std::to_string(game.curScore), FaceEmoji(level), std::to_string(level),
                                std::to_string(stats.drops)})
        .Resolve();
}

void DailyResult::Start() {
    if (!GameViewController::Instance().IsDaily()) {
        gameObject().SetActive(false);
        return;
    }
    if (mShareButton) mShareButton->onClick.AddListener([this] { Share(); });
    Fill();
}

void DailyResult::Fill() {
    const GameViewController& game = GameViewController::Instance();
    const auto bests = PlayerStats::Running().DailyBests();
    const auto today = bests.find(game.dailyDate);
    // The saved best may be absent or lower than the score just reached, so the larger of the two
    // is shown.
    const int dayBest = std::max(game.curScore, today == bests.end() ? 0 : today->second);
    if (mDayText) mDayText->SetText(LocalizedText().Term(DAY_TERM, {game.dailyDate}));
    if (mDayBestText) mDayBestText->SetText(LocalizedText().Term(DAY_BEST_TERM, {std::to_string(dayBest)}));
    if (mStandingText) mStandingText->SetText(Standing(game.dailyDate, game.curScore));
}

void DailyResult::Share() {
    const std::string text = ShareTextNow();
    // The text is built once, so the daily deal notes exactly what is shared.
    DailyDeal::Running().NoteShared(text);
    ShareText(text);
    if (mShareLabel) mShareLabel->SetTerm(SHARED_TERM);
}
