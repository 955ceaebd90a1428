/*
 * Both band heights are worked out afresh from the engine's current values: a 2000-pixel screen
 * with a safe area from 60 to 1900 gives 100 above and 60 below.
 */
#include "framework/ui/SafeAreaManager.h"

#include "engine/core/Screen.h"

namespace KWGameUtil {

engine::Rect SafeAreaManager::SafeArea() { return engine::Screen::SafeArea(); }

engine::Rect SafeAreaManager::ScreenRect() {
    return {0, 0, float(engine::Screen::Width()), float(engine::Screen::Height())};
}

float SafeAreaManager::TopSafeAreaHeight() { return ScreenRect().yMax() - SafeArea().yMax(); }

float SafeAreaManager::BottomSafeAreaHeight() { return SafeArea().yMin() - ScreenRect().yMin(); }

} // namespace KWGameUtil
