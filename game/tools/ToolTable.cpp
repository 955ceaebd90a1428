/*
 * Keeps the tools and their rows in one list ordered by kind, and passes button presses, stock
 * changes, frame steps and releases on to them. Rows registered at start-up gather in one shared
 * list; each table copies them and makes its own tools, and Add extends that copy alone.
 * Operations on a kind look it up through EntryOf and stop when it returns null. Stocks live
 * behind the row's stock function and the armed state behind the tool, so the table asks for both
 * afresh instead of keeping copies.
 */
#include "game/tools/ToolTable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextLabel.h"
#include "framework/animation/ButtonParticleMove.h"
#include "framework/ui/ViewController.h"
#include "game/playfield/PlayfieldEffects.h"
#include "game/screens/ViewArguments.h"
#include "game/screens/ViewName.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {
std::string KindText(BtnType kind) { return std::to_string(int(kind)); }

void NoTool(BtnType kind) { Log::Error("tools: no tool of kind " + KindText(kind)); }

/// Why `row` cannot join `rows`, or nullptr.
const char* Refusal(const ToolRow& row, const std::vector<ToolRow>& rows) {
    // The constructor and Add call make without testing it, so a row without one must not get past
    // this point.
    if (!row.make) return "it makes no tool";
    for (const ToolRow& r : rows)
        if (r.kind == row.kind) return "a row of its kind is there";
    return nullptr;
}

bool Refused(const ToolRow& row, const std::vector<ToolRow>& rows) {
    const char* why = Refusal(row, rows);
    if (why) Log::Error(std::string("tools: row ") + row.name + " of kind " + KindText(row.kind) + " refused: " + why);
    return why != nullptr;
}

/// The rows registered at start-up, in the order of their kinds.
std::vector<ToolRow>& Registered() {
    // A function-local static is built on first use, so registering works whichever source file's
    // initialisers happen to run first.
    static std::vector<ToolRow> rows;
    return rows;
}

bool Contains(const std::vector<BtnType>& kinds, BtnType kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}
} // namespace

bool ToolTable::Register(ToolRow row) {
    std::vector<ToolRow>& rows = Registered();
    if (Refused(row, rows)) return false;
    // Inserts before the first larger kind: with kinds 0 and 2 present, kind 1 lands between them.
    // The initialisation order across source files is not fixed, so appending would leave the
    // order of the tools to chance.
    auto at = std::find_if(rows.begin(), rows.end(), [&](const ToolRow& r) { return int(r.kind) > int(row.kind); });
    rows.insert(at, std::move(row));
    return true;
}

ToolTable::ToolTable(std::function<Transform*()> viewRoot) : viewRoot_(std::move(viewRoot)) {
    for (const ToolRow& row : Registered()) entries_.push_back({row, row.make(), {}});
}

ToolTable::~ToolTable() = default;

bool ToolTable::Add(ToolRow row) {
    std::vector<ToolRow> rows;
    for (const Entry& e : entries_) rows.push_back(e.row);
    if (Refused(row, rows)) return false;
    auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return int(e.row.kind) > int(row.kind); });
    // Makes the tool before the row is moved into the entry, since a moved-from row cannot be
    // relied on to still hold its make function.
    std::unique_ptr<Tool> tool = row.make();
    entries_.insert(at, {std::move(row), std::move(tool), {}});
    return true;
}

// as_const selects the const overload, which does the search; without it this function would call
// itself without end. Casting const away is valid because this overload runs on a non-const table.
ToolTable::Entry* ToolTable::EntryOf(BtnType kind) { return const_cast<Entry*>(std::as_const(*this).EntryOf(kind)); }

const ToolTable::Entry* ToolTable::EntryOf(BtnType kind) const {
    for (const Entry& e : entries_)
        if (e.row.kind == kind) return &e;
    NoTool(kind);
    return nullptr;
}

const ToolRow* ToolTable::Find(BtnType kind) const {
    const Entry* e = EntryOf(kind);
    return e ? &e->row : nullptr;
}

Tool* ToolTable::ToolOf(BtnType kind) const {
    const Entry* e = EntryOf(kind);
    return e ? e->tool.get() : nullptr;
}

std::vector<BtnType> ToolTable::Kinds() const {
    std::vector<BtnType> out;
    for (const Entry& e : entries_) out.push_back(e.row.kind);
    return out;
}

void ToolTable::Press(BtnType kind) {
    Entry* e = EntryOf(kind);
    if (!e) return;
    // Tested before everything else, so with nothing in stock the reward screen opens even when
    // the tool is not usable or another armed tool excludes it.
    if (IsEmpty(*e)) {
        OpenReward(kind);
        return;
    }
    Tool& tool = *e->tool;
    // Both tests come before IsArmed, so they hold back disarming as well as arming.
    if (!tool.Usable() || Excluded(*e)) return;
    if (tool.IsArmed())
        tool.Disarm();
    else if (tool.CanArm())
        tool.Arm();
}

bool ToolTable::Excluded(const Entry& e) const {
    for (const Entry& other : entries_) {
        // An entry is not compared with itself, so an armed tool does not block the press that
        // puts it down.
        if (&other == &e || !other.tool->IsArmed()) continue;
        // One row naming the other is enough: with the heart armed, its excludes list stops a
        // press of Boom even if Boom's own row says nothing about the heart.
        if (Contains(other.row.excludes, e.row.kind) || Contains(e.row.excludedBy, other.row.kind)) return true;
    }
    return false;
}

bool ToolTable::DisarmAll() {
    bool any = false;
    for (Entry& e : entries_) {
        if (!e.tool->IsArmed()) continue;
        e.tool->Disarm();
        any = true;
    }
    return any;
}

bool ToolTable::HoldsPointer() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.row.holdsPointer && e.tool->IsArmed(); });
}

void ToolTable::Update() {
    for (Entry& e : entries_) e.tool->Update();
}

void ToolTable::OnRelease(Emoji* piece) {
    for (Entry& e : entries_)
        if (e.tool->IsArmed()) e.tool->OnRelease(piece);
}

void ToolTable::NewGame() {
    for (Entry& e : entries_) {
        e.particles.clear();
        e.tool->OnNewGame();
    }
}

bool ToolTable::IsEmpty(const Entry& e) const {
    // A row without a stock function and a function returning nullptr end the same way, as empty.
    const int* stock = e.row.stock ? e.row.stock() : nullptr;
    return !stock || *stock <= 0;
}

bool ToolTable::IsEmpty(BtnType kind) const {
    const Entry* e = EntryOf(kind);
    return !e || IsEmpty(*e);
}

int ToolTable::Stock(BtnType kind) const {
    const Entry* e = EntryOf(kind);
    const int* stock = e && e->row.stock ? e->row.stock() : nullptr;
    return stock ? *stock : 0;
}

void ToolTable::Reduce(BtnType kind) {
    Entry* e = EntryOf(kind);
    // Passing IsEmpty proves that the stock function is set and gives a non-null, positive count,
    // which the unguarded decrement below needs; it also keeps the count from going under 0.
    if (!e || IsEmpty(*e)) return;
    *e->row.stock() -= 1;
    if (e->row.save) e->row.save();
}

void ToolTable::Grant(BtnType kind, int count) {
    Entry* e = EntryOf(kind);
    if (!e) return;
    // Saturating matters because a sum that wrapped to a negative number would read as empty.
    if (int* stock = e->row.stock ? e->row.stock() : nullptr) *stock = AddSaturated(*stock, count);
    if (e->row.save) e->row.save();
    RefreshCounts();
}

void ToolTable::RefreshCount(BtnType kind) {
    const Entry* e = EntryOf(kind);
    if (!e) return;
    // The root, the label's object or its TextLabel may be absent; the count is then not shown and
    // nothing is logged.
    Transform* root = viewRoot_ ? viewRoot_() : nullptr;
    Transform* at = root ? root->Find(e->row.countPath) : nullptr;
    TextLabel* label = at ? at->gameObject().GetComponent<TextLabel>() : nullptr;
    if (label) label->SetText(std::to_string(Stock(kind)));
}

void ToolTable::RefreshCounts() {
    for (const Entry& e : entries_) RefreshCount(e.row.kind);
}

void ToolTable::ParticlePlay(BtnType kind, bool play) {
    Entry* e = EntryOf(kind);
    if (!e) return;
    std::vector<Ref<Transform>>& running = e->particles;
    if (!play) {
        // A particle already destroyed leaves an empty Ref, which is passed over. Clearing the
        // list afterwards means a second stop finds nothing to do.
        for (Ref<Transform>& t : running)
            if (t)
                if (auto* move = t->gameObject().GetComponent<ButtonParticleMove>()) move->DestroySlef();
        running.clear();
        return;
    }
    const char* path = e->row.particlePath;
    Transform* root = viewRoot_ ? viewRoot_() : nullptr;
    Transform* target = root ? root->Find(path) : nullptr;
    if (!target) {
        Log::Error(std::string("tools: no button particle for ") + path);
        return;
    }
    Ref<GameObject> effect = playfield::SpawnEffect(BUTTON_PARTICLE_TEMPLATE, target->position());
    if (!effect) return;
    if (auto* move = effect->GetComponent<ButtonParticleMove>()) move->InitPath(target);
    // A later stop reaches only the particles listed here. Each play adds one, so two plays in a
    // row run two particles and a single stop ends both.
    running.push_back(Ref<Transform>(&effect->transform()));
}

void ToolTable::OpenReward(BtnType kind) const {
    if (!EntryOf(kind)) return;
    // Stored before the view is shown, so the offer is already set when the screen opens.
    ViewArguments::toolOffer = kind;
    KWGameUtil::ViewController::ShowNormalView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW);
}
