#pragma once
// The tool reward screen: offers one more bomb or heart. The opener sets `btnType` just
// before showing it; the screen takes it as its own `kind` when it is made and shows that
// tool's picture, from the tool's row of the tool table. The video button grants one of that
// tool at once (saved, every count label refreshed) and closes; the close button only
// closes. A grant does not arm the tool.

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "game/screens/BtnType.h"
#include "game/screens/ViewArguments.h"

namespace engine {
class Button;
class Image;
} // namespace engine

class VideoGetBtnToolView : public engine::Component {
public:
    /// The tool the next screen shown offers (the running engine's; Boom in a new engine).
    static inline const engine::EngineLocal<BtnType>& btnType = ViewArguments::toolOffer;
    /// The tool this screen offers, read when it starts and again at the video button's
    /// click: `btnType` as it was when the screen was made, or what the opener sets on the
    /// instance that showing returned, before the screen starts.
    BtnType kind = BtnType::Boom;

    engine::Ref<engine::Button> mCloseButton;
    engine::Ref<engine::Button> mVideoButton;
    /// The tool's picture.
    engine::Ref<engine::Image> mBtnImage;

    void Awake() override { kind = btnType; }
    void Start() override;

private:
    void InitBtnImage();
    void InitButtons();
    /// Set by the first press of either button, so a second press while the screen plays its
    /// closing tweens cannot grant the tool twice.
    bool answered_ = false;
};
