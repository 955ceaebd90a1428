#pragma once
// The kinds of tool, one row each: the stock, the button on the game screen and the paths
// under the screen's root that the table reaches it by, the picture the reward screens show,
// what it excludes, and its rules (Tool.h). A tool is one class and one row: its .cpp
// registers the row at start-up (BombTool.cpp is the one to copy), and every play controller
// makes its own table from the registered rows, in the order of their kinds.
//
// Every operation taking a kind that has no row writes one error line naming the kind and
// does nothing (an empty stock, for IsEmpty); no kind stands in for another.
//
//   ToolTable& tools = GameViewController::Instance().Tools();
//   tools.Press(BtnType::Heart); // the heart button: the reward screen, arm or disarm

#include "engine/core/Ref.h"
#include "game/screens/BtnType.h"
#include "game/tools/Tool.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Transform;
}

struct ToolRow {
    BtnType kind = BtnType::Boom;
    /// The tool's name in log lines ("bomb").
    const char* name = "";
    /// The stock, or nullptr while there is none to read (before the player data is loaded).
    std::function<int*()> stock;
    /// Keeps a changed stock (the player data's Save for the saved tools).
    std::function<void()> save;
    /// Under the game screen's root: the tool's button, the label showing its stock, and the
    /// rectangle the particle of an armed tool laps.
    const char* buttonPath = "";
    const char* countPath = "";
    const char* particlePath = "";
    /// The tool's picture on the reward screens.
    const char* picture = "";
    /// The icon of the new-emoji screen's video button when that screen offers the tool;
    /// nullptr keeps the template's.
    const char* rewardIcon = nullptr;
    /// Kinds whose buttons do nothing while this tool is armed.
    std::vector<BtnType> excludes;
    /// Kinds whose being armed makes this tool's button do nothing.
    std::vector<BtnType> excludedBy;
    /// While it is armed, presses, drags, releases and keys leave the waiting piece alone.
    bool holdsPointer = false;
    /// The state dump's keys for whether it is armed and for its stock (game/GameState.h);
    /// nullptr leaves the tool out of the dump.
    const char* armedKey = nullptr;
    const char* countKey = nullptr;
    /// Makes the tool's rules, once for each play controller.
    std::function<std::unique_ptr<Tool>()> make;
};

class ToolTable {
public:
    /// The template of the particle lapping an armed tool's button.
    static constexpr const char* BUTTON_PARTICLE_TEMPLATE = "Prefabs/Animation/ButtonParticleSystem";

    /// Adds a row to those every table starts with; at start-up, from a tool's .cpp. False,
    /// with a log line, for a second row of one kind or a row that makes no tool.
    static bool Register(ToolRow row);

    /// A table of the registered rows; `viewRoot` gives the game screen's root (or nullptr).
    explicit ToolTable(std::function<engine::Transform*()> viewRoot);
    ~ToolTable();
    ToolTable(const ToolTable&) = delete;
    ToolTable& operator=(const ToolTable&) = delete;

    /// Adds a row to this table only, at run time; refused as Register refuses.
    bool Add(ToolRow row);
    /// The row of `kind`, or nullptr.
    const ToolRow* Find(BtnType kind) const;
    /// The rules of `kind`, or nullptr.
    Tool* ToolOf(BtnType kind) const;
    /// The kinds of the rows, in order.
    std::vector<BtnType> Kinds() const;

    // The buttons.
    /// The tool's button: with an empty stock opens the reward screen for it; otherwise, when
    /// the tool is usable and no armed tool excludes it, disarms it or, if it can, arms it.
    void Press(BtnType kind);
    /// Disarms whatever is armed, spending nothing; false when nothing was.
    bool DisarmAll();
    /// An armed tool holds the pointer (ToolRow::holdsPointer).
    bool HoldsPointer() const;
    /// Every tool's frame step, in row order.
    void Update();
    /// The current piece was released: tells every armed tool.
    void OnRelease(Emoji* piece);
    /// A new game: every tool forgets being armed and the particles in the table's lists are
    /// forgotten, left running (stop them first with ParticlePlay).
    void NewGame();

    // Stocks and the game screen.
    /// A stock of 0 (or, from a damaged save, below), or none to read, counts as empty.
    bool IsEmpty(BtnType kind) const;
    /// The stock, 0 while there is none to read.
    int Stock(BtnType kind) const;
    /// One less in stock and kept; nothing when it is already empty.
    void Reduce(BtnType kind);
    /// `count` more in stock (none for 0, stopping at the largest int), kept, and every
    /// count label refreshed.
    void Grant(BtnType kind, int count);
    /// The stock on the tool's count label (0 while there is none to read).
    void RefreshCount(BtnType kind);
    void RefreshCounts();
    /// true: a particle starts lapping the tool's button; false: those running fade out and go.
    void ParticlePlay(BtnType kind, bool play);
    /// Opens the tool reward screen offering `kind`.
    void OpenReward(BtnType kind) const;

private:
    struct Entry {
        ToolRow row;
        std::unique_ptr<Tool> tool;
        /// The particles lapping the button now.
        std::vector<engine::Ref<engine::Transform>> particles;
    };
    Entry* EntryOf(BtnType kind);
    const Entry* EntryOf(BtnType kind) const;
    bool IsEmpty(const Entry& e) const;
    /// An armed tool other than `e`'s excludes it, by its row or by `e`'s.
    bool Excluded(const Entry& e) const;

    std::function<engine::Transform*()> viewRoot_;
    std::vector<Entry> entries_;
};
