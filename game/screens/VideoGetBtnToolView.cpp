/*
 * Fills in the tool's picture when the screen starts and then hooks up its two buttons. Both
 * buttons share one flag, so the first press of either decides the outcome and later presses are
 * ignored.
 */
#include "game/screens/VideoGetBtnToolView.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/ui/ViewController.h"
#include "game/playfield/GameViewController.h"
#include "game/playfield/PlayRules.h"
#include "game/screens/ViewName.h"

using namespace engine;
using KWGameUtil::ViewController;

FACEFALL_COMPONENT(VideoGetBtnToolView) {
    type.Field("mCloseButton", &VideoGetBtnToolView::mCloseButton)
        .Field("mVideoButton", &VideoGetBtnToolView::mVideoButton)
        .Field("mBtnImage", &VideoGetBtnToolView::mBtnImage);
}

// The picture is chosen here and not in Awake, so a kind set on the new instance before it starts
// is the one shown.
void VideoGetBtnToolView::Start() {
    InitBtnImage();
    InitButtons();
}

void VideoGetBtnToolView::InitBtnImage() {
    if (!mBtnImage) return;
    // A kind without a row (said in the log) keeps the template's picture.
    if (const ToolRow* row = GameViewController::Instance().Tools().Find(kind))
        mBtnImage->sprite = Resources::Load<Sprite>(row->picture);
}

void VideoGetBtnToolView::InitButtons() {
    if (mCloseButton)
        mCloseButton->onClick.AddListener([this] {
            if (answered_) return;
            // Set before the close is asked for, so a press of the video button during the closing
            // tweens grants nothing.
            answered_ = true;
            ViewController::CloseView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW, nullptr);
        });
    if (mVideoButton)
        mVideoButton->onClick.AddListener([this] {
            if (answered_) return;
            answered_ = true;
            // The kind is read from the instance at the press, which is why the listener captures
            // this.
            GameViewController::Instance().GrantTool(kind, PlayRules::VIDEO_REWARD_COUNT);
            ViewController::CloseView(ViewName::VIDEO_REWARD_BTN_TOOL_VIEW, nullptr);
        });
}
