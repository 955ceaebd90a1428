#pragma once
// The tool reward screen: offers one more bomb or heart. The opener sets `btnType` just
// before showing it.

#include "engine/core/Component.h"

namespace KWGameUtil {
enum class BtnType { Boom = 0, Heart = 1 };
}

class VideoGetBtnToolView : public engine::Component {
public:
    /// Which tool the screen offers.
    static inline KWGameUtil::BtnType btnType = KWGameUtil::BtnType::Boom;
};
