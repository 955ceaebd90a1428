#pragma once
// The pause screen, beside the catalogue's screens: while it is open no game time passes
// (the engine holds it), and closing it goes on exactly where the game was. Its menu is a
// list of entry buttons under "Panel/Menu", laid out top to bottom in the template's order
// (an entry is a button child with its onClick bound to a method here): Resume, today's
// deal, the faces chart, the statistics, how to play, the vibration switch and the language choice. Each
// of the pages (Faces, Stats, HowTo, Languages) replaces the menu in the panel; the back
// button and the back key return to the menu, the close button, the pause key and the back
// key on the menu resume. Opening it writes the statistics.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class TextLabel;
class Transform;
} // namespace engine

class PauseView : public engine::Component {
public:
    /// Faces of the chart in a row.
    static constexpr int CHART_COLUMNS = 5;
    /// Distance between the centres of neighbouring chart cells, in design units.
    static constexpr float CHART_PITCH_X = 166, CHART_PITCH_Y = 200;
    /// Distance between the tops of neighbouring menu entries, in design units: eight fit.
    static constexpr float MENU_PITCH = 160;
    /// Distance between the tops of neighbouring language rows, in design units.
    static constexpr float LANGUAGE_PITCH = 112;
    /// Brightness of a face not reached yet: a dark silhouette of its picture.
    static constexpr float SILHOUETTE_SHADE = 0.1f;
    static constexpr const char* FACE_CELL_TEMPLATE = "Prefabs/View/PauseView/FaceCell";
    static constexpr const char* LANGUAGE_ROW_TEMPLATE = "Prefabs/View/PauseView/LanguageRow";
    static constexpr const char* SWITCH_ON_SPRITE = "Images/UI/button_green";
    static constexpr const char* SWITCH_OFF_SPRITE = "Images/UI/button_grey";
    static constexpr const char* LANGUAGE_SPRITE = "Images/UI/button_blue";
    static constexpr const char* PICKED_LANGUAGE_SPRITE = "Images/UI/button_green";

    engine::Ref<engine::TextLabel> mTitle;
    engine::Ref<engine::Button> mBackButton;
    engine::Ref<engine::Button> mCloseButton;
    engine::Ref<engine::Transform> mMenu;
    engine::Ref<engine::Transform> mFaces;
    engine::Ref<engine::Transform> mStats;
    engine::Ref<engine::Transform> mHowTo;
    engine::Ref<engine::Transform> mLanguages;

    /// Shows the pause screen unless it is open already.
    static void Open();
    /// The pause screen is open (its closing animation included).
    static bool IsOpen();

    // The menu's entries (bound in the template).
    void Resume();
    /// Closes the screen and starts today's deal in place of the game (game/DailyDeal.h).
    void PlayDaily();
    /// Asks for the kept best game to be played on the game screen (game/BestGameWatch.h);
    /// the screen stays open beneath it.
    void WatchBest();
    void ShowFaces();
    void ShowStats();
    void ShowHowTo();
    void ShowLanguages();
    void ToggleVibration();
    /// Back from a page to the menu.
    void ShowMenu();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowPage(engine::Transform* page, const char* titleTerm);
    void LayOutMenu();
    void BuildChart();
    void FillStats();
    void BuildLanguages();
    void RefreshSwitches();
    void PickLanguage(const std::string& code);
    std::string HolderName() const;

    engine::Ref<engine::Transform> page_;
    /// Under the title: why the best game cannot be watched, for each new answer.
    engine::Ref<engine::TextLabel> notice_;
    int refusalsSeen_ = 0;
    bool closing_ = false;
};
