/*
 * Copies effect templates onto the game screen's effects layer, either at a world point or with
 * the template's own placement. The layer is derived on each call from the one stored reference,
 * the pieces' container, so SetEffectsContainer has to run before a layer can be found.
 */
#include "game/playfield/PlayfieldEffects.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <string>

using namespace engine;

namespace playfield {

namespace {
/// The container of the pieces; the layer is a child of its parent, the game screen's root.
const EngineLocal<Ref<Transform>> container;

std::shared_ptr<ObjectTemplate> EffectTemplate(const char* path) {
    auto tmpl = Resources::Load<ObjectTemplate>(path);
    if (!tmpl) Log::Error(std::string("play field: no effect template ") + path);
    return tmpl;
}
} // namespace

void SetEffectsContainer(Transform* pieces) { container = Ref<Transform>(pieces); }

Transform* EffectsLayer() {
    Transform* pieces = container->Get();
    Transform* root = pieces ? pieces->parent() : nullptr;
    return root ? root->Find("Effects") : nullptr;
}

Ref<GameObject> SpawnEffect(const char* path, Vec3 world) {
    auto tmpl = EffectTemplate(path);
    if (!tmpl) return {};
    Ref<GameObject> effect = Instantiate(*tmpl);
    if (!effect) return {};
    Transform& t = effect->transform();
    // Position and scale are set before the parent, which then keeps the world placement; without
    // a layer the copy simply stays a root object.
    t.SetPosition(world);
    t.SetLocalScale({1, 1, 1});
    if (Transform* layer = EffectsLayer()) t.SetParent(layer, true);
    return effect;
}

Ref<GameObject> SpawnScreenEffect(const char* path) {
    // Checked before the template is loaded, so a call without a layer logs nothing.
    Transform* layer = EffectsLayer();
    if (!layer) return {};
    auto tmpl = EffectTemplate(path);
    return tmpl ? Instantiate(*tmpl, layer) : Ref<GameObject>{};
}

} // namespace playfield
