/*
 * Copies an effect template into the scene and hands back a reference, which is empty when the
 * template is missing or the copy fails, so callers must test it.
 */
#include "game/playfield/PlayfieldEffects.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/playfield/GameViewController.h"

#include <string>

using namespace engine;

namespace playfield {

Ref<GameObject> SpawnEffect(const char* path, Vec3 world) {
    auto tmpl = Resources::Load<ObjectTemplate>(path);
    if (!tmpl) {
        Log::Error(std::string("play field: no effect template ") + path);
        return {};
    }
    Ref<GameObject> effect = Instantiate(*tmpl);
    if (!effect) return {};
    Transform& t = effect->transform();
    t.SetPosition(world);
    t.SetLocalScale({1, 1, 1});
    Transform* root = GameViewController::Instance().ViewRoot();
    // Position and scale are set before this call because `true` keeps the world placement under
    // the new parent.
    if (Transform* layer = root ? root->Find("Effects") : nullptr) t.SetParent(layer, true);
    return effect;
}

} // namespace playfield
