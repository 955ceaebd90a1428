// Every text a player reads comes from the translations table, and reads well in every
// language: each screen of the catalogue, opened in each language the table has, shows no
// words but the table's, no character its font lacks and no text outside its box. Changing
// the language relabels every open screen at once.
//
// FACEFALL_SCREEN_SHOTS=DIR makes the every-screen test write what it looked at, one PNG
// per screen and language, for a person to look at too.
#include "ScreenDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/data/CsvTable.h"
#include "engine/data/Localization.h"
#include "engine/render/RenderModule.h"
#include "game/BestGameWatch.h"
#include "game/GameState.h"
#include "game/PlayerOptions.h"
#include "game/PlayerStats.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/MergeNewEmojiView.h"
#include "game/screens/PauseView.h"
#include "game/screens/VideoGetBtnToolView.h"
#include "game/screens/ViewName.h"
#include "support/LogCapture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

using namespace engine;
using namespace facefall::test;
using KWGameUtil::ViewController;
namespace fs = std::filesystem;

namespace {

/// Text a player reads as words (a letter of any script), not a number or sign ("+1", "×2").
bool HasWords(const std::string& text) {
    for (char32_t c : DecodeUtf8(text))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000) ||
            c >= 0x3000)
            return true;
    return false;
}

std::string Hex(const std::u32string& chars) {
    std::string out;
    char buf[16];
    for (char32_t c : chars) {
        std::snprintf(buf, sizeof buf, " U+%04X", unsigned(c));
        out += buf;
    }
    return out;
}

/// A way to open a screen of the catalogue: its name, what its opener sets first, and what a
/// player does on it then (a page of the pause screen).
struct Opening {
    std::string view;
    std::string variant;
    std::function<void()> before;
    std::function<void(PauseView&)> page{};
};

/// Every screen of the catalogue, the new-face screen both with a reward and with the score,
/// the tool reward screen for the bomb, every page of the pause screen.
std::vector<Opening> EveryScreen() {
    std::vector<Opening> out;
    for (const char* view : ViewName::ALL) {
        if (view == std::string(ViewName::MERGE_NEW_EMOJI_VIEW)) {
            out.push_back({view, "reward", [] { MergeNewEmojiView::emojiIndex = 9; }});
            out.push_back({view, "score", [] { MergeNewEmojiView::emojiIndex = 11; }});
        } else if (view == std::string(ViewName::PAUSE_VIEW)) {
            out.push_back({view, "menu", [] {}});
            out.push_back({view, "faces", [] {}, [](PauseView& v) { v.ShowFaces(); }});
            out.push_back({view, "stats", [] {}, [](PauseView& v) { v.ShowStats(); }});
            out.push_back({view, "howto", [] {}, [](PauseView& v) { v.ShowHowTo(); }});
            out.push_back({view, "languages", [] {}, [](PauseView& v) { v.ShowLanguages(); }});
            // The longest of the notices why the best game cannot be watched.
            out.push_back({view, "notice", [] { BestGameWatch::Running().Refuse("WatchOtherVersion"); }});
        } else if (view == std::string(ViewName::GAME_FINISH_VIEW)) {
            out.push_back({view, "", [] { GameViewController::Instance().dailyDate.clear(); }});
            // A daily game's day, its best and its standing against many earlier days.
            out.push_back({view, "daily", [] {
                               GameViewController::Instance().dailyDate = "2027-12-28";
                               for (int day = 1; day <= 27; ++day)
                                   PlayerStats::Running().RecordDaily(
                                       "2027-12-" + std::string(day < 10 ? "0" : "") + std::to_string(day), 999999);
                           }});
        } else {
            out.push_back({view, "", [] { VideoGetBtnToolView::btnType = BtnType::Boom; }});
        }
    }
    return out;
}

/// Every text of the translations table, in every language.
const std::set<std::string>& TableTexts() {
    static const std::set<std::string> texts = [] {
        std::ifstream in(FACEFALL_BINARY_DIR "/assets/Localization/Translations.csv");
        const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::set<std::string> out;
        if (const auto records = CsvTable::ParseRecords(csv))
            for (const auto& record : *records)
                for (size_t c = 1; c < record.size(); ++c) out.insert(record[c]);
        return out;
    }();
    return texts;
}

/// Whatever a label of a screen shows, checked in the language of the moment.
void CheckLabel(TextLabel& label, const std::string& where) {
    SCOPED_TRACE(where);
    for (const std::string& term : label.Terms())
        EXPECT_TRUE(Localization::GetTranslation(term)) << "no translation of \"" << term << "\"";
    const std::string text = label.GetText();
    EXPECT_TRUE(label.Terms().empty() || !text.empty()) << "a label of terms shows nothing";
    if (text.empty()) return;
    // Words the code wrote itself, not through the table (numbers and signs may be its own).
    EXPECT_TRUE(!label.Terms().empty() || !HasWords(text) || TableTexts().count(text))
        << "\"" << text << "\" is not a text of the translations table: show it by its term";
    EXPECT_EQ(Hex(label.MissingGlyphs()), "") << "drawn as boxes, in \"" << text << "\"";
    const Rect box = label.transform().rect();
    // Rasterising rounds each edge to a pixel.
    constexpr float SLACK = 2;
    EXPECT_LE(label.WidestUnbreakable(), box.width + SLACK)
        << "\"" << text << "\" has a word (or line) wider than its box";
    const Rect ink = label.InkRect();
    EXPECT_TRUE(ink.xMin() >= box.xMin() - SLACK && ink.xMax() <= box.xMax() + SLACK &&
                ink.yMin() >= box.yMin() - SLACK && ink.yMax() <= box.yMax() + SLACK)
        << "\"" << text << "\" runs out of its box: ink " << ink.x << ", " << ink.y << " " << ink.width << " x "
        << ink.height << " in " << box.x << ", " << box.y << " " << box.width << " x " << box.height;
}

} // namespace

TEST(ScreenTexts, EveryTemplateLabelNamesATermOfTheTable) {
    GameFixture f; // for the table, as the game reads it
    const auto languages = Localization::Languages();
    ASSERT_GE(languages.size(), 9u);
    int labels = 0;
    for (const auto& entry : fs::recursive_directory_iterator(FACEFALL_SOURCE_DIR "/assets")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) continue;
        std::vector<const nlohmann::json*> stack{&doc};
        while (!stack.empty()) {
            const nlohmann::json& o = *stack.back();
            stack.pop_back();
            if (!o.is_object() && !o.is_array()) continue;
            for (const auto& child : o) stack.push_back(&child);
            if (!o.is_object() || !o.contains("type") || !o.contains("fields")) continue;
            if (o["type"] != "TextLabel" && o["type"] != "Text") continue;
            ++labels;
            const nlohmann::json& fields = o["fields"];
            SCOPED_TRACE(fs::relative(entry.path(), FACEFALL_SOURCE_DIR).string());
            const std::string text = fields.value("text", "");
            EXPECT_FALSE(HasWords(text)) << "\"" << text << "\" is not translated: give the label a \"term\"";
            const std::string term = fields.value("term", "");
            for (const std::string& language : languages) {
                if (term.empty()) break;
                EXPECT_TRUE(Localization::GetTranslationIn(term, language))
                    << "the table has no \"" << term << "\" in " << language;
            }
        }
    }
    EXPECT_GE(labels, 20);
}

TEST(ScreenTexts, EveryScreenInEveryLanguageHasEveryGlyphAndFitsItsBoxes) {
    // Long numbers everywhere, and a game that beat its best (the result screen marks it).
    GameOptions options;
    options.saveJson = R"({"USER_BEST_SCORE": 123456, "BOOM_BUTTON_COUNT": 88, "HEART_BUTTON_COUNT": 88})";
    GameFixture f(options);
    f.game().curScore = 234567;
    const char* shots = std::getenv("FACEFALL_SCREEN_SHOTS");
    const auto languages = Localization::Languages();
    ASSERT_GE(languages.size(), 9u);
    for (const Opening& opening : EveryScreen()) {
        const std::string name = opening.view + (opening.variant.empty() ? "" : " (" + opening.variant + ")");
        SCOPED_TRACE(name);
        if (opening.view != ViewName::GAME_VIEW) {
            opening.before();
            ViewController::ShowNormalView(opening.view);
            LetOpen(f);
        }
        GameObject* root = OpenView(opening.view);
        ASSERT_TRUE(root);
        if (opening.page) {
            ASSERT_TRUE(root->GetComponent<PauseView>());
            opening.page(*root->GetComponent<PauseView>());
        }
        for (const std::string& language : languages) {
            Localization::SetLanguage(language);
            ASSERT_TRUE(f.Frame()); // draws every label at the size it shows
            for (TextLabel* label : root->GetComponentsInChildren<TextLabel>())
                if (label->gameObject().activeInHierarchy())
                    CheckLabel(*label,
                               language + ": " + label->gameObject().Name() + " of " +
                                   (label->transform().parent() ? label->transform().parent()->gameObject().Name()
                                                                : std::string()));
            if (shots) {
                fs::path file = fs::path(shots) /
                                (opening.view.substr(0, opening.view.find('/')) +
                                 (opening.variant.empty() ? "" : "-" + opening.variant) + "-" + language + ".png");
                EXPECT_TRUE(f.h().engine().GetModule<RenderModule>().SaveScreenshot(file.string()));
            }
        }
        if (opening.view != ViewName::GAME_VIEW) {
            ViewController::CloseView(opening.view, nullptr);
            LetClose(f);
        }
    }
}

TEST(ScreenTexts, ChangingTheLanguageRelabelsEveryOpenScreenAtOnceAndIsKept) {
    GameFixture f;
    ASSERT_TRUE(TapView(f, ViewName::GAME_VIEW, "SettingButton"));
    LetOpen(f);
    ASSERT_TRUE(OpenView(ViewName::SETTING_VIEW));
    auto title = [] { return ViewComponent<TextLabel>(ViewName::SETTING_VIEW, "Panel/Header/Title")->GetText(); };
    EXPECT_EQ(title(), "SETTINGS");
    EXPECT_EQ(f.Label("BestScoreText"), "Best: 0");

    // What the pause screen's switch does.
    PlayerOptions& options = f.h().engine().GetModule<PlayerOptions>();
    ASSERT_TRUE(options.SetLanguage("ja"));
    f.h().Step();
    EXPECT_EQ(title(), "設定");
    EXPECT_EQ(f.Label("BestScoreText"), "ベスト：0") << "a text put together by the code follows too";
    EXPECT_EQ(f.Label("NextPreview/Content/Caption"), "ネクスト");
    EXPECT_EQ(GameState::Build()["language"], "ja");
    EXPECT_NE(ReadFile(f.saveDir() / PlayerOptions::FILE_NAME).find("\"language\": \"ja\""), std::string::npos);

    // The choice holds for the next start.
    GameOptions next;
    next.optionsJson = ReadFile(f.saveDir() / PlayerOptions::FILE_NAME);
    GameFixture again(next);
    EXPECT_EQ(again.Label("BestScoreText"), "ベスト：0");
    EXPECT_EQ(Localization::CurrentLanguage(), "ja");
}

TEST(ScreenTexts, AKeptLanguageTheGameLacksIsReportedAndTheSystemsApplies) {
    LogCapture log;
    GameOptions options;
    options.optionsJson = R"({"language": "tlh", "NEXT_PREVIEW": true})";
    GameFixture f(options);
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_EQ(f.Label("BestScoreText"), "Best: 0");
    int reports = 0;
    for (const auto& entry : log.entries) reports += entry.message.find("\"tlh\"") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_NE(ReadFile(f.saveDir() / PlayerOptions::FILE_NAME).find("tlh"), std::string::npos)
        << "the file keeps what it had";
}
