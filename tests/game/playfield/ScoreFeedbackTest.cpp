// The score feedback as a player reads it: a "+N" rising from every merge, the combo counter
// from a chain's second merge, all on the game screen's effects layer and gone once faded.
#include "support/game/GameFixture.h"

#include "../tools/ToolDriver.h"

#include "engine/core/Transform.h"
#include "engine/ui/TextLabel.h"
#include "game/playfield/ComboCounter.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/ScorePopup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace engine;
using namespace facefall::test;

namespace {

/// Watches the effects layer frame by frame and notes every "+N" and combo text that shows.
struct FeedbackWatch {
    GameFixture& f;
    /// Text of each "+N" seen, by the popup's instance id.
    std::map<int, std::string> popups{};
    /// The combo counter's texts in the order they showed (each change once).
    std::vector<std::string> combos{};
    /// Popups seen while no combo counter showed.
    int popupsWithoutCounter = 0;

    void Look() {
        Transform* layer = GameElement(f, "Effects");
        if (!layer) return;
        std::string combo;
        std::vector<int> fresh;
        for (Transform* t : layer->children()) {
            GameObject& o = t->gameObject();
            if (o.IsDestroyQueued()) continue;
            auto* label = o.GetComponent<TextLabel>();
            if (o.GetComponent<ScorePopup>() && label && !popups.contains(o.GetInstanceID())) {
                popups[o.GetInstanceID()] = label->GetText();
                fresh.push_back(o.GetInstanceID());
            }
            if (o.GetComponent<ComboCounter>() && label && label->alpha() > 0) combo = label->GetText();
        }
        if (combo.empty()) popupsWithoutCounter += int(fresh.size());
        if (!combo.empty() && (combos.empty() || combos.back() != combo)) combos.push_back(combo);
    }
    void Run(double seconds) {
        const double end = f.h().engine().gameTime() + seconds;
        while (f.h().engine().gameTime() < end - 1e-9) {
            f.h().Step();
            Look();
        }
    }
    int Sum() const {
        int sum = 0;
        for (const auto& [id, text] : popups) {
            EXPECT_EQ(text.substr(0, 1), "+") << text;
            sum += std::stoi(text.substr(1));
        }
        return sum;
    }
};

/// A level-2 piece falls onto a level-2 piece resting on a level 3, on a level 4: three merges
/// in one chain (2 + 3 + 4 points).
void BuildChain(GameFixture& f, FeedbackWatch& w) {
    const float rest = -800 + 68;
    f.Spawn(4, {0, rest, 0});
    w.Run(0.5);
    f.Spawn(3, {0, rest + 68 + 59, 0});
    w.Run(0.5);
    f.game().combo = 1; // as the spawn after a drop leaves it
    f.game().mergeCount = 0;
    f.Spawn(2, {0, rest + 68 + 117 + 60, 0});
    f.Spawn(2, {0, rest + 68 + 117 + 170, 0});
}

} // namespace

TEST(ScoreFeedback, TheShownPointsAddUpToTheScoreOverAGameWithChainsAndABomb) {
    GameFixture f(WithStocks(1, 0));
    FeedbackWatch w{f};
    w.Run(0.3);
    BuildChain(f, w);
    w.Run(2.0);
    // Then a player's game: drops across the jar, and a bomb thrown at a landed piece.
    const float xs[] = {300, 540, 780, 420, 660, 540, 300, 780};
    for (int i = 0; i < 40; ++i) {
        f.DropAt(xs[i % 8]);
        w.Look();
        w.Run(0.7);
        if (i == 20) {
            ASSERT_TRUE(TapGame(f, "BoomButton"));
            w.Run(0.1);
            Emoji* target = nullptr;
            for (Emoji* e : f.Pieces())
                if (e->HasLanded()) target = e;
            ASSERT_TRUE(target);
            TapPiece(f, *target);
            w.Run(3.0);
            EXPECT_EQ(BoomStock(), 0) << "the bomb was thrown";
        }
    }
    w.Run(1.5);
    ASSERT_FALSE(f.game().IsGameOver());
    EXPECT_GT(w.popups.size(), 5u);
    EXPECT_FALSE(w.combos.empty()) << "no chain";
    EXPECT_EQ(w.Sum(), f.game().curScore);
    EXPECT_EQ(f.Label("ScoreText"), std::to_string(f.game().curScore));
    for (Transform* t : GameElement(f, "Effects")->children())
        EXPECT_FALSE(t->gameObject().GetComponent<ScorePopup>() && !t->gameObject().IsDestroyQueued())
            << "a \"+N\" outlived its fade";
}

TEST(ScoreFeedback, TheComboCounterShowsFromAChainsSecondMergeAndFades) {
    struct Case {
        const char* what;
        std::vector<std::string> popups;
        std::vector<std::string> combos;
    } cases[] = {{"one merge", {"+3"}, {}}, {"a chain of three", {"+2", "+3", "+4"}, {"Combo ×2", "Combo ×3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        FeedbackWatch w{f};
        w.Run(0.3);
        if (c.popups.size() == 1) {
            f.Spawn(3, {-100, -740, 0});
            f.Spawn(3, {40, -740, 0});
        } else {
            BuildChain(f, w);
        }
        w.Run(2.0);
        std::vector<std::string> popups;
        for (const auto& [id, text] : w.popups) popups.push_back(text); // instance ids rise with time
        EXPECT_EQ(popups, c.popups);
        EXPECT_EQ(w.combos, c.combos);
        EXPECT_EQ(w.popupsWithoutCounter, 1) << "a chain's first merge counts no combo";
        w.Run(1.5);
        EXPECT_EQ(GameElement(f, "Effects")->Find(ComboCounter::OBJECT_NAME), nullptr) << "the counter faded and went";
    }
}
