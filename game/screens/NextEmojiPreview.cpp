/*
 * Compares the option and the next level with what is on display in every LateUpdate, and switches
 * the bubble or loads a face only when something differs.
 */
#include "game/screens/NextEmojiPreview.h"

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/PlayerOptions.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

#include <string>

using namespace engine;

FACEFALL_COMPONENT(NextEmojiPreview) {
    type.Field("mContent", &NextEmojiPreview::mContent).Field("mFace", &NextEmojiPreview::mFace);
}

void NextEmojiPreview::LateUpdate() {
    Engine* engine = Engine::Current();
    const int level = GameViewController::Instance().nextEmojiIndex;
    const bool show = engine && engine->GetModule<PlayerOptions>().NextPreview() && level > 0;
    if (mContent && mContent->activeSelf() != show) mContent->SetActive(show);
    // shownLevel_ stands still while the preview is hidden, so a level that changed meanwhile is
    // caught on the first frame it shows again.
    if (!show || !mFace || level == shownLevel_) return;
    shownLevel_ = level;
    mFace->sprite = Resources::Load<Sprite>(Emoji::EMOJI_SPRITE_PREFIX + std::to_string(level));
}
