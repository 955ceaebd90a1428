#include "game/playfield/PlayfieldEffects.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/playfield/GameViewController.h"

#include <string>

using namespace engine;

namespace playfield {

namespace {
std::shared_ptr<ObjectTemplate> EffectTemplate(const char* path) {
    auto tmpl = Resources::Load<ObjectTemplate>(path);
    if (!tmpl) Log::Error(std::string("play field: no effect template ") + path);
    return tmpl;
}
} // namespace

Transform* EffectsLayer() {
    Transform* root = GameViewController::Instance().ViewRoot();
    return root ? root->Find("Effects") : nullptr;
}

Ref<GameObject> SpawnEffect(const char* path, Vec3 world) {
    auto tmpl = EffectTemplate(path);
    if (!tmpl) return {};
    Ref<GameObject> effect = Instantiate(*tmpl);
    if (!effect) return {};
    Transform& t = effect->transform();
    t.SetPosition(world);
    t.SetLocalScale({1, 1, 1});
    if (Transform* layer = EffectsLayer()) t.SetParent(layer, true);
    return effect;
}

Ref<GameObject> SpawnScreenEffect(const char* path) {
    Transform* layer = EffectsLayer();
    if (!layer) return {};
    auto tmpl = EffectTemplate(path);
    return tmpl ? Instantiate(*tmpl, layer) : Ref<GameObject>{};
}

} // namespace playfield
