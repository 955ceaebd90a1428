#include "app/StartScene.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

using namespace engine;

// A small demo until the game's own start scene takes over: a canvas with a background
// image, a label and a button that counts its clicks (the count shows in the label and
// goes to the log, which the window test reads).
void BuildStartScene(Engine&, const AppOptions&) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    canvasObject->AddComponent<GraphicRaycaster>();

    GameObject* bg = GameObject::Create("Background", &canvasObject->transform());
    bg->AddComponent<Image>()->color = Color::Hex(0x2d6a8fff);
    bg->transform().SetAnchors({0, 0}, {1, 1});
    bg->transform().SetSizeDelta({0, 0});

    GameObject* labelObject = GameObject::Create("Label", &canvasObject->transform());
    auto* label = labelObject->AddComponent<TextLabel>();
    label->text = "Facefall";
    label->fontSize = 110;
    labelObject->transform().SetAnchoredPosition({0, 400});
    labelObject->transform().SetSizeDelta({900, 200});

    GameObject* buttonObject = GameObject::Create("Button", &canvasObject->transform());
    buttonObject->AddComponent<Image>()->color = Color::Hex(0xf5b82eff);
    buttonObject->transform().SetSizeDelta({500, 180});
    auto* button = buttonObject->AddComponent<Button>();
    GameObject* caption = GameObject::Create("Text", &buttonObject->transform());
    auto* captionText = caption->AddComponent<TextLabel>();
    captionText->text = "Play";
    captionText->fontSize = 80;
    captionText->color = Color::Hex(0x3b2a10ff);
    caption->transform().SetAnchors({0, 0}, {1, 1});
    caption->transform().SetSizeDelta({0, 0});

    Ref<TextLabel> labelRef(label);
    auto clicks = std::make_shared<int>(0);
    button->onClick.AddListener([labelRef, clicks] {
        ++*clicks;
        Log::Info("demo: button clicked " + std::to_string(*clicks));
        if (labelRef) labelRef->text = "Clicks: " + std::to_string(*clicks);
    });
}
