/*
 * Holds game time from Awake to OnDestroy and shows one of five pages at a time under a shared
 * title, back button and notice line. Start builds the face chart and the language list once,
 * while the statistics are filled each time their page is opened. Page changes go through
 * ShowPage. Switches store the choice in PlayerOptions first, then RefreshSwitches redraws them
 * from what is stored. Resume sets closing_, which shuts out further taps and keys while the
 * screen goes away.
 */
#include "game/screens/PauseView.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/data/LocalizedText.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#include "game/BestGameWatch.h"
#include "game/DailyDeal.h"
#include "game/PlayerOptions.h"
#include "game/PlayerStats.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"
#include "game/playfield/PlayfieldAccess.h"
#include "game/screens/ViewName.h"

#include <algorithm>
#include <cstdio>

using namespace engine;
using KWGameUtil::ViewController;
using playfield::ComponentAt;

// The template binds to these strings, so a renamed member or method has to keep its string here
// or be changed there as well.
FACEFALL_COMPONENT(PauseView) {
    type.Field("mTitle", &PauseView::mTitle)
        .Field("mBackButton", &PauseView::mBackButton)
        .Field("mCloseButton", &PauseView::mCloseButton)
        .Field("mMenu", &PauseView::mMenu)
        .Field("mFaces", &PauseView::mFaces)
        .Field("mStats", &PauseView::mStats)
        .Field("mHowTo", &PauseView::mHowTo)
        .Field("mLanguages", &PauseView::mLanguages)
        .Method("Resume", &PauseView::Resume)
        .Method("PlayDaily", &PauseView::PlayDaily)
        .Method("WatchBest", &PauseView::WatchBest)
        .Method("ShowFaces", &PauseView::ShowFaces)
        .Method("ShowStats", &PauseView::ShowStats)
        .Method("ShowHowTo", &PauseView::ShowHowTo)
        .Method("ShowLanguages", &PauseView::ShowLanguages)
        .Method("ToggleVibration", &PauseView::ToggleVibration)
        .Method("ShowMenu", &PauseView::ShowMenu);
}

namespace {
// Translation terms of the texts the screen sets itself.
constexpr const char* TITLE_TERM = "Paused";
constexpr const char* FACES_TERM = "FacesTitle";
constexpr const char* STATS_TERM = "StatisticsTitle";
constexpr const char* HOW_TO_TERM = "HowToPlayTitle";
constexpr const char* LANGUAGE_TERM = "LanguageTitle";
constexpr const char* ON_TERM = "SwitchOn";
constexpr const char* OFF_TERM = "SwitchOff";
constexpr const char* SYSTEM_LANGUAGE_TERM = "SystemLanguage";
constexpr const char* LANGUAGE_NAME_TERM = "LanguageName";

// Needs a running engine, as the pointer is used unchecked.
PlayerOptions& Options() { return Engine::Current()->GetModule<PlayerOptions>(); }

std::shared_ptr<Sprite> FacePicture(int level) {
    return Resources::Load<Sprite>(Emoji::EMOJI_SPRITE_PREFIX + std::to_string(level));
}

/// Game seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string PlayTime(float seconds) {
    // Fractions are cut off and a negative time counts as 0: 59.9 gives "0:59", 3725 gives
    // "1:02:05".
    const long long s = static_cast<long long>(std::max(seconds, 0.f));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

/// The label of a language row: the language's own name, or the system's choice.
LocalizedText LanguageText(const std::string& code) {
    if (code.empty()) return LocalizedText().Term(SYSTEM_LANGUAGE_TERM);
    // The name is looked up in the row's own language, whatever language is in use, so players can
    // find theirs. A language without a name shows its code.
    return LocalizedText().Literal(Localization::GetTranslationIn(LANGUAGE_NAME_TERM, code).value_or(code));
}
} // namespace

void PauseView::Open() {
    if (!IsOpen()) ViewController::ShowNormalView(ViewName::PAUSE_VIEW);
}

bool PauseView::IsOpen() {
    const Ref<GameObject> view = KWGameUtil::WindowManager::GetView(ViewName::PAUSE_VIEW);
    // A view queued for destruction counts as closed, so Open can show a new one before the old
    // one is gone.
    return view && !view->IsDestroyQueued();
}

// The instance ID keeps holds apart: when an old screen is destroyed after a new one has opened,
// it releases its own hold and not the new one's.
std::string PauseView::HolderName() const { return "pause screen " + std::to_string(GetInstanceID()); }

void PauseView::Awake() {
    // From the frame after the one that opened it, no game time passes.
    Engine::Current()->HoldGameTime(HolderName(), true);
    PlayerStats::Running().Write();
    LayOutMenu(); // in place before anyone can tap it
}

void PauseView::OnDestroy() {
    // The hold ends here and not in Resume, so the game stands still until the closing screen is
    // really gone. The engine may be gone already when everything is torn down.
    if (Engine* e = Engine::Current()) e->HoldGameTime(HolderName(), false);
}

void PauseView::Start() {
    notice_ = ComponentAt<TextLabel>(&transform(), "Panel/Notice");
    // Refusals from before this screen opened are taken as seen, so Update reports just the new
    // ones.
    refusalsSeen_ = BestGameWatch::Running().Refusals();
    if (mBackButton) mBackButton->onClick.AddListener([this] { ShowMenu(); });
    if (mCloseButton) mCloseButton->onClick.AddListener([this] { Resume(); });
    BuildChart();
    BuildLanguages();
    // Comes after BuildLanguages, because it marks the rows made there. ShowMenu goes last and
    // hides the other pages.
    RefreshSwitches();
    ShowMenu();
}

void PauseView::Update() {
    if (closing_ || !transform().parent()) return;
    // Comparing the count and not the text lets the same refusal show again when the player asks a
    // second time.
    if (const BestGameWatch& watch = BestGameWatch::Running(); watch.Refusals() != refusalsSeen_) {
        refusalsSeen_ = watch.Refusals();
        if (notice_) notice_->SetTerm(watch.Refusal());
    }
    // Keys act only while this is the screen on top.
    const Transform* window = transform().parent();
    // The last child of the window is the screen on top.
    if (window->children().back() != &transform()) return;
    if (Input::GetKeyDown(Key::Pause)) {
        Resume();
    } else if (Input::GetKeyDown(Key::Cancel)) {
        // The back key leaves a page for the menu first and closes the screen from there, while
        // the pause key above closes it from any page.
        if (page_ && page_ != mMenu)
            ShowMenu();
        else
            Resume();
    }
}

void PauseView::Resume() {
    if (closing_) return;
    closing_ = true;
    ViewController::CloseView(ViewName::PAUSE_VIEW, nullptr);
}

void PauseView::PlayDaily() {
    // Needed although Resume has the same check: on a second tap Resume would return quietly and
    // the daily game would still be restarted.
    if (closing_) return;
    Resume();
    GameViewController::Instance().RestartGame(DailyDeal::Running().Today());
}

void PauseView::WatchBest() {
    if (closing_) return;
    // Cleared before asking, so an old refusal goes away and a new one, written by Update, is not
    // wiped. The screen stays open here.
    if (notice_) notice_->SetText("");
    BestGameWatch::Running().Ask();
}

void PauseView::ShowMenu() { ShowPage(mMenu.Get(), TITLE_TERM); }

void PauseView::ShowFaces() { ShowPage(mFaces.Get(), FACES_TERM); }

void PauseView::ShowStats() {
    // Filled before the page is switched on, so it appears with current numbers.
    FillStats();
    ShowPage(mStats.Get(), STATS_TERM);
}

void PauseView::ShowHowTo() { ShowPage(mHowTo.Get(), HOW_TO_TERM); }

void PauseView::ShowLanguages() { ShowPage(mLanguages.Get(), LANGUAGE_TERM); }

void PauseView::ShowPage(Transform* page, const char* titleTerm) {
    // A page the template lacks changes nothing: the present page, title and back button stay as
    // they are.
    if (closing_ || !page) return;
    for (Transform* p : {mMenu.Get(), mFaces.Get(), mStats.Get(), mHowTo.Get(), mLanguages.Get()})
        if (p) p->gameObject().SetActive(p == page);
    page_ = page;
    if (notice_) notice_->SetText("");
    if (mTitle) mTitle->SetTerm(titleTerm);
    if (mBackButton) mBackButton->gameObject().SetActive(page != mMenu.Get());
}

// Positions the active entries one MENU_PITCH apart. With a pitch of 150, five entries 100 high
// use 4 × 150 + 100 = 700; in a menu 1000 high the first sits at -150, the next at -300. Starting
// the sum at minus one pitch makes it count the gaps between entries and not the entries.
void PauseView::LayOutMenu() {
    if (!mMenu) return;
    // Entries stack in their template order, centred in the menu's height, so a new one is
    // a new child.
    float used = -MENU_PITCH;
    for (const Transform* entry : mMenu->children())
        if (entry->gameObject().activeSelf()) used += MENU_PITCH;
    if (!mMenu->children().empty()) used += mMenu->children().back()->rect().height;
    // Entries that need more than the menu's height start at its top edge and run over at the
    // bottom.
    float y = -std::max(0.f, (mMenu->rect().height - used) / 2);
    for (Transform* entry : mMenu->children()) {
        // A hidden entry takes no slot and leaves no gap.
        if (!entry->gameObject().activeSelf()) continue;
        entry->SetAnchoredPosition({0, y});
        y -= MENU_PITCH;
    }
}

void PauseView::BuildChart() {
    Transform* grid = mFaces ? mFaces->Find("Grid") : nullptr;
    auto cell = Resources::Load<ObjectTemplate>(FACE_CELL_TEMPLATE);
    if (!grid || !cell) return;
    const PlayerStats& stats = PlayerStats::Running();
    const int highestThisGame = stats.Game().highestLevel;
    // The larger of the two, so the chart is right whether or not the game in progress is already
    // part of the totals.
    const int reached = std::max(stats.AllGames().highestLevel, highestThisGame);
    const int levels = PlayRules::MAX_EMOJI_INDEX;
    for (int level = 1; level <= levels; ++level) {
        Ref<GameObject> made = Instantiate(*cell, grid);
        if (!made) return;
        made->SetName("Face" + std::to_string(level));
        // Rows of CHART_COLUMNS from the top, a shorter last row centred.
        const int i = level - 1, row = i / CHART_COLUMNS, col = i % CHART_COLUMNS;
        // With 4 columns and 11 levels the last row holds 3 faces, at -1, 0 and 1 pitches from the
        // middle, while a full row runs from -1.5 to 1.5.
        const int inRow = std::min(CHART_COLUMNS, levels - row * CHART_COLUMNS);
        made->transform().SetAnchoredPosition(
            {(float(col) - float(inRow - 1) / 2) * CHART_PITCH_X, -float(row) * CHART_PITCH_Y});
        Transform& t = made->transform();
        if (Image* face = ComponentAt<Image>(&t, "Face")) {
            face->sprite = FacePicture(level);
            // Faces not reached yet use the same picture, darkened to a silhouette by its colour.
            const float shade = level <= reached ? 1.f : SILHOUETTE_SHADE;
            face->color = Color(shade, shade, shade, 1);
        }
        if (TextLabel* number = ComponentAt<TextLabel>(&t, "Level")) number->SetText(std::to_string(level));
        // Marks the best face of this game, not of all games. Before any level is reached the
        // value is 0 and no cell is marked, since levels start at 1.
        for (const char* path : {"Mark", "Star"})
            if (Transform* mark = t.Find(path)) mark->gameObject().SetActive(level == highestThisGame);
    }
}

void PauseView::FillStats() {
    Transform* rows = mStats ? mStats->Find("Rows") : nullptr;
    if (!rows) return;
    const PlayerStats& stats = PlayerStats::Running();
    const GameStats& game = stats.Game();
    const AllGamesStats& all = stats.AllGames();
    const auto& record = UserDataController::Instance().GameRecordData;
    const int highestEver = std::max(all.highestLevel, game.highestLevel);
    // Each path leads from the Rows element to a label in the template, so a new statistic needs a
    // row there and a pair here. A path that leads to no label is skipped.
    const std::pair<const char*, std::string> values[] = {
        {"HighestFace/Value", std::to_string(game.highestLevel)},
        {"BiggestCombo/Value", std::to_string(game.bestCombo)},
        {"Merges/Value", std::to_string(game.merges)},
        {"Drops/Value", std::to_string(game.drops)},
        {"Time/Value", PlayTime(game.seconds)},
        {"GamesPlayed/Value", std::to_string(all.gamesPlayed)},
        {"BestScore/Value", std::to_string(record ? record->UserBestScore : 0)},
        {"HighestFaceEver/Value", std::to_string(highestEver)},
        {"TotalMerges/Value", std::to_string(all.totalMerges)},
    };
    for (const auto& [path, text] : values)
        if (TextLabel* label = ComponentAt<TextLabel>(rows, path)) label->SetText(text);
    for (const auto& [path, level] :
         {std::pair{"HighestFace/Face", game.highestLevel}, std::pair{"HighestFaceEver/Face", highestEver}}) {
        Image* face = ComponentAt<Image>(rows, path);
        if (!face) continue;
        // Level 0 means no face yet, so the picture is hidden and no sprite is loaded for it.
        face->gameObject().SetActive(level > 0);
        if (level > 0) face->sprite = FacePicture(level);
    }
}

void PauseView::BuildLanguages() {
    Transform* list = mLanguages ? mLanguages->Find("List") : nullptr;
    auto rowTemplate = Resources::Load<ObjectTemplate>(LANGUAGE_ROW_TEMPLATE);
    if (!list || !rowTemplate) return;
    std::vector<std::string> codes{""}; // the system's languages first
    for (const std::string& code : Localization::Languages()) codes.push_back(code);
    float y = 0;
    for (const std::string& code : codes) {
        Ref<GameObject> row = Instantiate(*rowTemplate, list);
        if (!row) return;
        // The name is more than a label: RefreshSwitches reads the language code back from it,
        // with "System" standing for the empty code. Both places must change together.
        row->SetName(code.empty() ? "System" : code);
        row->transform().SetAnchoredPosition({0, y});
        y -= LANGUAGE_PITCH;
        // Rows are named in their own language, so these labels need no refresh after a new
        // choice.
        if (TextLabel* label = ComponentAt<TextLabel>(&row->transform(), "Label")) label->SetText(LanguageText(code));
        if (Button* button = row->GetComponent<Button>())
            button->onClick.AddListener([this, code] { PickLanguage(code); });
    }
}

void PauseView::PickLanguage(const std::string& code) {
    if (closing_) return;
    // An empty code hands the choice back to the system's languages. The refresh has to follow,
    // since it reads the stored choice to move the check mark.
    Options().SetLanguage(code);
    RefreshSwitches();
}

void PauseView::ToggleVibration() {
    if (closing_) return;
    Options().SetVibration(!Options().Vibration());
    RefreshSwitches();
}

// Redraws the vibration entry, the menu's language label and the check marks from the stored
// options, so it can be called after any change. Elements missing from the template are skipped.
void PauseView::RefreshSwitches() {
    const bool vibration = Options().Vibration();
    if (Transform* entry = mMenu ? mMenu->Find("VibrationButton") : nullptr) {
        if (Image* face = entry->gameObject().GetComponent<Image>())
            face->sprite = Resources::Load<Sprite>(vibration ? SWITCH_ON_SPRITE : SWITCH_OFF_SPRITE);
        if (TextLabel* state = ComponentAt<TextLabel>(entry, "State")) state->SetTerm(vibration ? ON_TERM : OFF_TERM);
    }
    const std::string chosen = Localization::ChosenLanguage();
    if (TextLabel* state = mMenu ? ComponentAt<TextLabel>(mMenu.Get(), "LanguageButton/State") : nullptr)
        state->SetText(LanguageText(chosen));
    if (Transform* list = mLanguages ? mLanguages->Find("List") : nullptr)
        for (Transform* row : list->children()) {
            const std::string code = row->gameObject().Name() == "System" ? "" : row->gameObject().Name();
            // The system row is picked when nothing has been chosen, and then no language row is,
            // even one the system's choice leads to. Otherwise each row's code is put to
            // MatchLanguage and not compared as text, so marking a row follows the matching rules
            // of Localization.
            const bool picked = code.empty()
                                    ? chosen.empty()
                                    : !chosen.empty() && Localization::MatchLanguage({code}, chosen).has_value();
            if (Transform* check = row->Find("Check")) check->gameObject().SetActive(picked);
            if (Image* face = row->gameObject().GetComponent<Image>())
                face->sprite = Resources::Load<Sprite>(picked ? PICKED_LANGUAGE_SPRITE : LANGUAGE_SPRITE);
        }
}
