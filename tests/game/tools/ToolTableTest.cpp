// The tool table as a new tool meets it: the pin, a tool the tests alone have, joins the
// running game's table as one class and one row, with a button of its own on the game screen
// wired as the game screen wires the bomb's and the heart's. It arms, disarms, excludes and
// spends through the table; kinds without a row are errors, never the bomb.
#include "ToolDriver.h"

#include "support/LogCapture.h"

#include "engine/assets/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/animation/ButtonParticleMove.h"
#include "framework/ui/ViewController.h"
#include "game/GameState.h"
#include "game/screens/VideoGetBtnToolView.h"
#include "game/screens/ViewName.h"
#include "game/tools/Tool.h"
#include "game/tools/ToolTable.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using namespace facefall::test;

namespace {
// Must differ from the kinds already in the table, as Add refuses a second row of one kind; the
// game itself brings only Boom and Heart, which the last test reads back.
constexpr BtnType PIN = BtnType(2);
const std::string kReward = ViewName::VIDEO_REWARD_BTN_TOOL_VIEW;

/// Armed, a particle laps its button; the release of the current piece spends one pin.
class PinTool : public Tool {
public:
    bool IsArmed() const override { return armed; }
    void Arm() override {
        armed = true;
        GameViewController::Instance().ToolParticlePlay(PIN, true);
    }
    void Disarm() override {
        armed = false;
        GameViewController::Instance().ToolParticlePlay(PIN, false);
    }
    // The stock goes down before the label is refreshed, so a drop with 2 pins shows 1. Disarm
    // comes last and ends the lap with the flag, so the next release spends nothing unless the
    // button is tapped again. The released piece itself plays no part.
    void OnRelease(Emoji*) override {
        GameViewController& game = GameViewController::Instance();
        game.ReduceToolCount(PIN);
        game.RefreshViewToolCount(PIN);
        Disarm();
    }
    void OnNewGame() override { armed = false; }

    bool armed = false;
};

/// The pin's stock, kept by the test (the save file keeps only the game's tools).
struct PinStock {
    // The row hands out this field's address, so the game reads and changes the number in place.
    int count = 0;
    // Goes up by one each time the game calls the row's save; the tests expect one call for a
    // spend or a grant.
    int saves = 0;
};

// The stock and save functions keep a reference to the given stock, so it has to outlive the game
// whose table holds the row. The three paths must match the names AddPinButton gives its objects.
ToolRow PinRow(PinStock& stock) {
    ToolRow row;
    row.kind = PIN;
    row.name = "pin";
    row.stock = [&stock] { return &stock.count; };
    row.save = [&stock] { ++stock.saves; };
    row.buttonPath = "PinButton";
    row.countPath = "PinButton/CountText";
    row.particlePath = "PinButton/ParticlePath";
    row.picture = "Images/Icons/heart_icon";
    row.armedKey = "onPin";
    row.countKey = "pinCount";
    row.make = [] { return std::make_unique<PinTool>(); };
    return row;
}

/// The pin's button on the game screen, above the play field, calling the table as the bomb
/// and heart buttons do.
void AddPinButton(GameFixture& f) {
    GameObject* button = GameObject::Create("PinButton", f.game().ViewRoot());
    button->AddComponent<Image>();
    button->transform().SetAnchoredPosition({0, 500});
    button->transform().SetSizeDelta({160, 160});
    // Looks the game screen up at each click instead of holding on to the fixture.
    button->AddComponent<Button>()->onClick.AddListener([] { GameViewController::Instance().Tools().Press(PIN); });
    GameObject::Create("CountText", &button->transform())->AddComponent<TextLabel>();
    GameObject::Create("ParticlePath", &button->transform())->transform().SetSizeDelta({180, 180});
}

/// A game with `bombs` and `hearts` saved, the pin's row and button added, a piece at rest
/// beside the waiting one (so the bomb's button acts) and the pin's count shown.
struct PinGame {
    // The steps depend on each other: `shape` changes the row before it joins the table, the
    // button exists before the counts are refreshed, and the second of game time lets the extra
    // piece settle before a test taps anything. A null `shape` leaves the row as PinRow made it.
    PinGame(int pins, ToolRow (*shape)(ToolRow) = nullptr, int bombs = 1, int hearts = 1)
        : f(WithStocks(bombs, hearts)) {
        stock.count = pins;
        ToolRow row = PinRow(stock);
        if (shape) row = shape(std::move(row));
        // An EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(f.game().Tools().Add(std::move(row)));
        AddPinButton(f);
        RestingPiece(f, 4, -300);
        f.h().RunFor(1.0);
        f.game().RefreshViewBtnToolsCount();
    }
    bool Armed() { return f.game().Tools().ToolOf(PIN)->IsArmed(); }

    // Declared before the fixture so that it is destroyed after it: the row in the game's table
    // points into this stock.
    PinStock stock;
    GameFixture f;
};
} // namespace

// Follows one pin through three taps and a drop: the first tap arms, the second disarms with the
// stock still at 2, the third arms again and the drop brings the stock to 1 with a single save.
// The bomb and heart stocks stay at 1 throughout.
TEST(ToolTable, ATestToolArmsAndDisarmsThroughItsRowAndSpendsOnTheRelease) {
    PinGame g(2);
    GameFixture& f = g.f;
    EXPECT_EQ(f.Label("PinButton/CountText"), "2") << "every count label, the pin's too";
    ASSERT_TRUE(TapGame(f, "PinButton"));
    EXPECT_TRUE(g.Armed());
    const Json state = GameState::Build();
    EXPECT_EQ(state["onPin"], true) << "the state dump names it by its row";
    EXPECT_EQ(state["pinCount"], 2);
    EXPECT_EQ(state["onBoom"], false);
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 1);
    ButtonParticleMove* lap = f.h().scene().FindObjectsOfType<ButtonParticleMove>()[0];
    EXPECT_EQ(lap->mTargetTrans.Get(), GameElement(f, "PinButton/ParticlePath"));
    ASSERT_TRUE(TapGame(f, "PinButton"));
    EXPECT_FALSE(g.Armed());
    EXPECT_EQ(g.stock.count, 2) << "arming and disarming spend nothing";

    ASSERT_TRUE(TapGame(f, "PinButton"));
    f.DropAt(700);
    EXPECT_TRUE(f.game().AllEmojis.back().isDropped) << "the pin holds no pointer";
    EXPECT_FALSE(g.Armed());
    EXPECT_EQ(g.stock.count, 1);
    EXPECT_EQ(g.stock.saves, 1);
    EXPECT_EQ(f.Label("PinButton/CountText"), "1");
    EXPECT_EQ(BoomStock(), 1);
    EXPECT_EQ(HeartStock(), 1);
    f.h().RunFor(3.5);
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 0) << "the lap ends when it is spent";
}

TEST(ToolTable, ATestToolExcludesAndIsExcludedAsItsRowSays) {
    // The last two fields are what is expected when the second button is tapped while the first
    // tool is armed. The two lists work in one direction each: with `excludes` an armed pin keeps
    // the bomb down, yet the pin can still join an armed bomb; `excludedBy` is the reverse.
    struct Case {
        const char* name;
        ToolRow (*shape)(ToolRow);
        bool bombAfterPin, pinAfterBomb;
    } cases[] = {
        {"alongside", nullptr, true, true},
        {"excludes the bomb",
         [](ToolRow r) {
             r.excludes = {BtnType::Boom};
             return r;
         },
         false, true},
        {"excluded by the bomb",
         [](ToolRow r) {
             r.excludedBy = {BtnType::Boom};
             return r;
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each order of taps gets a game of its own, and the braces end the first before the
            // second starts, so no armed tool carries over.
            PinGame g(1, c.shape);
            ASSERT_TRUE(TapGame(g.f, "PinButton"));
            ASSERT_TRUE(g.Armed());
            ASSERT_TRUE(TapGame(g.f, "BoomButton"));
            EXPECT_EQ(g.f.game().onBoom, c.bombAfterPin);
            ASSERT_TRUE(TapGame(g.f, "HeartButton"));
            // Where the pin kept the bomb down the heart arms beside the pin; in the other cases
            // the bomb is up and the heart stays down.
            EXPECT_EQ(g.f.game().onHeart, !g.f.game().onBoom) << "the heart minds the bomb, not the pin";
        }
        {
            PinGame g(1, c.shape);
            ASSERT_TRUE(TapGame(g.f, "BoomButton"));
            ASSERT_TRUE(g.f.game().onBoom);
            ASSERT_TRUE(TapGame(g.f, "PinButton"));
            EXPECT_EQ(g.Armed(), c.pinAfterBomb);
        }
    }
}

TEST(ToolTable, AToolThatHoldsThePointerKeepsTheWaitingPieceUpAndDisarmAllPutsEveryToolDown) {
    PinGame g(1, [](ToolRow r) {
        r.holdsPointer = true;
        return r;
    });
    GameFixture& f = g.f;
    ASSERT_TRUE(TapGame(f, "PinButton"));
    ASSERT_TRUE(TapGame(f, "HeartButton"));
    ASSERT_TRUE(g.Armed() && f.game().onHeart);
    // The same drop is made again after DisarmAll and then lets the piece go, so the armed tools
    // are what held it here.
    f.DropAt(700);
    EXPECT_FALSE(f.game().AllEmojis.back().isDropped);

    // Returns whether it put anything down, hence true now and false on the second call. Neither
    // stock changes, as disarming is not a spend.
    EXPECT_TRUE(f.game().Tools().DisarmAll());
    EXPECT_FALSE(g.Armed());
    EXPECT_FALSE(f.game().onHeart);
    EXPECT_FALSE(f.game().Tools().DisarmAll()) << "nothing left armed";
    EXPECT_EQ(g.stock.count, 1);
    EXPECT_EQ(HeartStock(), 1);
    f.DropAt(700);
    EXPECT_TRUE(f.game().AllEmojis.back().isDropped);
}

// With a stock of 0 the tap leaves the pin unarmed and leads to the reward screen, which learns
// the kind from the static btnType. The video button then raises the stock from 0 to 1, with one
// save and a fresh label.
TEST(ToolTable, AnEmptyTestToolOpensTheRewardScreenWhichShowsAndGrantsIt) {
    PinGame g(0);
    GameFixture& f = g.f;
    ASSERT_TRUE(TapGame(f, "PinButton"));
    EXPECT_FALSE(g.Armed());
    LetOpen(f);
    ASSERT_TRUE(OpenView(kReward));
    EXPECT_EQ(VideoGetBtnToolView::btnType, PIN);
    EXPECT_EQ(ViewComponent<Image>(kReward, "Panel/BtnImage")->sprite,
              Resources::Load<Sprite>("Images/Icons/heart_icon"));
    ASSERT_TRUE(TapView(f, kReward, "Panel/VideoButton"));
    LetClose(f);
    EXPECT_EQ(g.stock.count, 1);
    EXPECT_EQ(g.stock.saves, 1);
    EXPECT_EQ(f.Label("PinButton/CountText"), "1");
    EXPECT_EQ(BoomStock(), 1) << "and no other tool";
    EXPECT_EQ(HeartStock(), 1);
}

TEST(ToolTable, AKindWithoutARowIsOneErrorLineAndNeverTheBomb) {
    const BtnType none = BtnType(42);
    GameFixture f(WithStocks(3, 0));
    RestingPiece(f, 4, -300);
    f.h().RunFor(1.0);
    // Taken once the game has settled, so that any later write that changes the save shows up in
    // the comparisons below.
    const std::string saved = ReadFile(f.savePath());
    GameViewController& game = f.game();
    const std::function<void()> calls[] = {
        [&] { game.Tools().Press(none); },
        [&] { game.RefreshViewToolCount(none); },
        [&] { game.ToolParticlePlay(none, true); },
        [&] { game.GrantTool(none, 2); },
        [&] { game.ReduceToolCount(none); },
        [&] { EXPECT_TRUE(game.IsToolEmpty(none)); },
        [&] { GameViewController::OpenToolReward(none); },
    };
    for (const auto& call : calls) {
        // A new capture for each call starts its count at 0, so an error from one call cannot hide
        // the lack of one in the next.
        LogCapture log;
        call();
        // Runs a frame so that an error raised only then is counted too.
        f.h().Step();
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Problems();
        EXPECT_NE(log.Problems().find("kind 42"), std::string::npos);
    }
    // Gives a wrongly requested reward screen time to appear before its absence is checked.
    LetOpen(f);
    EXPECT_FALSE(OpenView(kReward));
    EXPECT_FALSE(game.onBoom);
    EXPECT_EQ(CountOf<ButtonParticleMove>(f), 0);
    EXPECT_EQ(f.Label("BoomButton/CountText"), "3");
    EXPECT_EQ(BoomStock(), 3);
    EXPECT_EQ(ReadFile(f.savePath()), saved);

    // A reward screen told of such a kind keeps its template's picture and grants nothing.
    VideoGetBtnToolView::btnType = none;
    {
        // One capture spans opening and tapping, so the count runs on: 1 once the screen is open,
        // 2 after the video button.
        LogCapture log;
        KWGameUtil::ViewController::ShowNormalView(kReward);
        LetOpen(f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Problems();
        ASSERT_TRUE(TapView(f, kReward, "Panel/VideoButton"));
        LetClose(f);
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Problems();
    }
    EXPECT_EQ(BoomStock(), 3);
    EXPECT_EQ(ReadFile(f.savePath()), saved);

    // Rows that cannot join are refused, with a log line each.
    LogCapture log;
    const ToolRow* heart = game.Tools().Find(BtnType::Heart);
    ASSERT_TRUE(heart);
    EXPECT_FALSE(game.Tools().Add(*heart)) << "a second row of one kind";
    ToolRow empty;
    // A kind not yet in the table, so the refusal comes from the missing `make` and not from a
    // duplicate.
    empty.kind = BtnType(9);
    EXPECT_FALSE(game.Tools().Add(empty)) << "a row that makes no tool";
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    // Neither refused row left a trace: the table still lists its two kinds, in the same order.
    EXPECT_EQ(game.Tools().Kinds(), (std::vector<BtnType>{BtnType::Boom, BtnType::Heart}));
}
