/*
 * Holds the bomb's row of the tool table and the rules for throwing one. Arming sets the play
 * controller's bomb mode; Update then waits for a press on a piece, spends a bomb, takes the piece
 * out of the records and starts the throw. The thrown bomb reports back through the thrower
 * callbacks, which end bomb mode, stop the particles and tidy the records. The armed state and the
 * piece list live in the play controller, not here.
 */
#include "game/tools/BombTool.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/UserDataController.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace engine;

namespace {
// Runs during static initialisation, before the play field exists, so Row may only store values
// and functions and must not call the controllers itself.
const bool registered = ToolTable::Register(BombTool::Row());
} // namespace

ToolRow BombTool::Row() {
    ToolRow row;
    row.kind = BtnType::Boom;
    row.name = "bomb";
    // Looked up at each call and null while there is no backpack data, so a caller must check the
    // pointer before using it.
    row.stock = []() -> int* {
        auto& data = UserDataController::Instance();
        return data.BackpackData ? &data.BackpackData->BoomBtnCount : nullptr;
    };
    row.save = [] { UserDataController::Instance().Save(); };
    row.buttonPath = BUTTON_PATH;
    row.countPath = "BoomButton/CountText";
    row.particlePath = "BoomButton/ParticlePath";
    row.picture = "Images/Buttons/boom_btn";
    row.excludes = {BtnType::Heart};
    row.holdsPointer = true;
    row.armedKey = "onBoom";
    row.countKey = "boomCount";
    row.make = [] { return std::make_unique<BombTool>(); };
    return row;
}

bool BombTool::IsArmed() const { return GameViewController::Instance().onBoom; }

bool BombTool::Usable() const { return GameViewController::Instance().AllEmojis.size() > 1; }

void BombTool::Arm() {
    GameViewController& game = GameViewController::Instance();
    game.ShowMask();
    game.onBoom = true;
    game.ToolParticlePlay(BtnType::Boom, true);
}

void BombTool::Disarm() {
    GameViewController& game = GameViewController::Instance();
    game.onBoom = false;
    game.ToolParticlePlay(BtnType::Boom, false);
    game.HideMask();
}

void BombTool::Update() {
    GameViewController& game = GameViewController::Instance();
    if (!game.onBoom || !Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    Engine* engine = Engine::Current();
    if (!cam || !engine || !game.mEmojiParent) return;
    const Vec2 pointer = Input::PointerPosition();
    // The pointer is in screen pixels and physics works in world units, so the point is converted
    // before the overlap query.
    const Vec3 world = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    Collider2D* hit = engine->GetModule<PhysicsWorld>().OverlapPoint({world.x, world.y});
    if (!hit || !hit->gameObject().CompareTag("Emoji")) return;
    Emoji* target = hit->gameObject().GetComponent<Emoji>();
    if (!target) return;
    Transform* targetTrans = &target->transform();
    const WatermelonEmojiInfo* cur = game.CurrentEmoji();
    // The waiting piece is still held by the play controller, so a press on it is ignored and
    // costs nothing.
    if (cur && cur->trans == targetTrans) return;
    // The stock cannot go below 0: a second tap inside the window before bomb mode ends
    // throws only while bombs are left.
    if (game.IsToolEmpty(BtnType::Boom)) return;
    // Both the template and the button are looked up before the stock is touched, so a failure
    // here costs the player no bomb.
    auto tmpl = Resources::Load<ObjectTemplate>(THROW_BOOM_TEMPLATE);
    Transform* button = game.ViewRoot() ? game.ViewRoot()->Find(BUTTON_PATH) : nullptr;
    if (!tmpl || !button) {
        Log::Error(std::string("bomb: cannot throw without ") + (tmpl ? "the bomb button" : THROW_BOOM_TEMPLATE));
        return;
    }
    game.ReduceToolCount(BtnType::Boom);
    game.RefreshViewToolCount(BtnType::Boom);
    game.boomTapTaken = true;
    target->BecomeBoom();
    // The bomb takes time to fly and the piece may be destroyed meanwhile; the callback tests this
    // reference where a plain pointer would dangle.
    Ref<Transform> targetRef(targetTrans);
    std::vector<WatermelonEmojiInfo>& records = game.AllEmojis;
    auto first = std::find_if(records.begin(), records.end(),
                              [&](const WatermelonEmojiInfo& r) { return r.trans == targetTrans; });
    if (first != records.end()) records.erase(first);
    Ref<GameObject> bomb = Instantiate(*tmpl);
    // Done before the check below, so the mask goes even when no bomb object was made.
    game.HideMask();
    if (!bomb) return;
    // The parent is set first, since the scale is relative to it; the position then puts the bomb
    // on the button.
    bomb->transform().SetParent(game.mEmojiParent.Get(), true);
    bomb->transform().SetLocalScale({1, 1, 1});
    bomb->transform().SetPosition(button->position());
    ThrowBoomAni* throwAni = bomb->GetComponent<ThrowBoomAni>();
    if (!throwAni) return;
    // Set before the flight starts, so the bomb has its thrower for every report it makes.
    throwAni->SetThrower(this);
    // The target's position is taken once, at the throw. The callback captures the play controller
    // by reference, so that object must outlive the flight.
    throwAni->InitBoomMoveAni(targetTrans->position(), [&game, targetRef] {
        if (!targetRef) return;
        if (Emoji* e = targetRef->gameObject().GetComponent<Emoji>()) e->DestroyEmoji();
        // The throw erased only the first record of this piece; this removes any other that still
        // points to it.
        std::erase_if(game.AllEmojis, [&](const WatermelonEmojiInfo& r) { return r.trans == targetRef; });
    });
}

// Clears the flag only, unlike Disarm: the mask was already hidden at the throw, and the particles
// are stopped by OnBombArrived.
void BombTool::OnBombModeOver() { GameViewController::Instance().onBoom = false; }

void BombTool::OnBombArrived() { GameViewController::Instance().BoomParticlePlay(false); }

void BombTool::OnPieceBlasted() { GameViewController::Instance().RemoveAllEmojisDurty(); }
