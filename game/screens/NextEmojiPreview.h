#pragma once
// The next-piece preview in the game screen's top bar: the face of the level the next spawn
// builds (GameViewController::nextEmojiIndex), in a bubble with a caption. Shown while the
// player's NextPreview option (PlayerOptions) is on; the game goes the same way either way.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

class NextEmojiPreview : public engine::Component {
public:
    /// The bubble and caption, switched on and off with the option.
    engine::Ref<engine::GameObject> mContent;
    /// The face shown.
    engine::Ref<engine::Image> mFace;

    void LateUpdate() override;

private:
    int shownLevel_ = 0;
};
