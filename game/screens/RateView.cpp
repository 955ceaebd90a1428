/*
 * Registers the rate screen's two button fields and, when the screen starts, hooks a listener to
 * each button that is present. Pressing close asks the view controller to close the screen by its
 * name.
 */
#include "game/screens/RateView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "framework/ui/ViewController.h"
#include "game/screens/ViewName.h"

using namespace engine;
using KWGameUtil::ViewController;

FACEFALL_COMPONENT(RateView) {
    type.Field("mCloseButton", &RateView::mCloseButton).Field("mRateButton", &RateView::mRateButton);
}

void RateView::Start() { InitButtons(); }

void RateView::InitButtons() {
    if (mCloseButton)
        mCloseButton->onClick.AddListener([] { ViewController::CloseView(ViewName::RATE_VIEW, nullptr); });
    if (mRateButton) mRateButton->onClick.AddListener([] {});
}
