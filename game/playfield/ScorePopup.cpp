#include "game/playfield/ScorePopup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTweens.h"
#include "game/playfield/PlayRules.h"

#include <array>
#include <string>

using namespace engine;

FACEFALL_COMPONENT(ScorePopup) {}

Color ScorePopup::LevelColour(int level) {
    // After each face's main colour (assets/Data/EmojiLevels.json), bright enough to stand
    // out from the ring; neighbouring levels differ, as their faces do.
    static constexpr std::array<uint32_t, PlayRules::MAX_EMOJI_INDEX> RGB = {
        0xFFD43B, // 1 slightly smiling: yellow
        0xFF6A4D, // 2 hot face: red
        0x5CC8FF, // 3 cold face: blue
        0x8BDB5A, // 4 nauseated: green
        0xC08BFF, // 5 smiling with horns: purple
        0xFF9F2E, // 6 jack-o-lantern: orange
        0xC9D3DC, // 7 alien: grey
        0xFFD23F, // 8 sunglasses: yellow
        0xFF9CC4, // 9 pig: pink
        0x7FB2FF, // 10 robot: blue
        0x74D36A, // 11 frog: green
        0xB27DFF, // 12 angry with horns: purple
        0xFF9440, // 13 fox: orange
        0xFFFFFF, // 14 ghost: white
        0xFFCC33, // 15 star-struck: yellow
        0xFF5959, // 16 enraged: red
        0xF4F4F4, // 17 clown: white
        0xE0A060, // 18 lion: brown
        0xFFD84D, // 19 partying: yellow
        0xA9B0BC, // 20 new moon: dark grey, lightened to read against its ring
        0xFFC61A, // 21 sun: gold
    };
    if (level < 1 || level > PlayRules::MAX_EMOJI_INDEX) return Color::White();
    const uint32_t c = RGB[size_t(level - 1)];
    return {float((c >> 16) & 0xFF) / 255.f, float((c >> 8) & 0xFF) / 255.f, float(c & 0xFF) / 255.f, 1.f};
}

void ScorePopup::Play(int points, int level) {
    TextLabel* label = gameObject().GetComponent<TextLabel>();
    if (!label) {
        Destroy(&gameObject());
        return;
    }
    label->SetText("+" + std::to_string(points));
    Color c = LevelColour(level);
    c.a = 0;
    label->color = c;
    Transform& t = transform();
    Tweens::LocalMoveY(t, t.localPosition().y + PlayRules::SCORE_FLOAT_RISE_UNITS, PlayRules::SCORE_FLOAT_RISE_SECONDS)
        .SetEase(Ease::OutQuad);
    UiTweens::Fade(*label, 1, PlayRules::SCORE_FLOAT_APPEAR_SECONDS);
    Ref<GameObject> self(&gameObject());
    UiTweens::Fade(*label, 0, PlayRules::SCORE_FLOAT_FADE_SECONDS)
        .SetDelay(PlayRules::SCORE_FLOAT_RISE_SECONDS - PlayRules::SCORE_FLOAT_FADE_SECONDS)
        .SetEase(Ease::InQuad)
        .OnComplete([self] {
            if (self) Destroy(self.Get());
        });
}

void ScorePopup::OnDestroy() {
    Tweens::Kill(&transform());
    if (TextLabel* label = gameObject().GetComponent<TextLabel>()) Tweens::Kill(label);
}
