#include "game/playfield/GameManager.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/screens/ScreenCalls.h"
#include "game/UserDataController.h"
#include "game/playfield/GameViewController.h"
#include "game/screens/ViewName.h"

using namespace engine;

FACEFALL_COMPONENT(GameManager) {}

void GameManager::Start() {
    // Analytics: a local recorder that records nothing and sends nothing.
    SHOW(KWGameUtil::WindowManager::SetDesignResolution({DESIGN_WIDTH, DESIGN_HEIGHT}));
    UserDataController::Instance().InitController();
    GameViewController::Instance().InitController();
#if FACEFALL_HAS_SCREENS
    KWGameUtil::ViewController::ShowNormalView(KWGameUtil::ViewName::GAME_VIEW);
#else
    // TODO(lead): scaffolding until the screen framework lands.
    GameObject* window = GameObject::Create("Window(40)");
    auto* canvas = window->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 40;
    auto* scaler = window->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {DESIGN_WIDTH, DESIGN_HEIGHT};
    window->AddComponent<GraphicRaycaster>();
    Instantiate(Resources::Load<ObjectTemplate>("Prefabs/View/GameView/GameView"), &window->transform());
#endif
}
