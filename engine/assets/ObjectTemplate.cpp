#include "engine/assets/ObjectTemplate.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateReader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <cassert>

namespace engine {
namespace {

/// Builds a copy in two passes: objects and components first, field values after, so that
/// references can reach any object of the copy.
struct Builder {
    struct Pending {
        Component* component;
        const TemplateNode::ComponentSpec* desc;
        GameObject* templateRoot; // references resolve against the root of the template that gave the desc
        const std::string* source;
        std::string objectPath;
    };
    std::vector<Pending> pending;
    std::string error;
    GameObject* copyRoot = nullptr; // the first object built; it holds the construction

    static void ApplyPlacement(Transform& t, const TemplateNode& n) {
        if (n.hasRect) {
            t.EnableRect();
            t.SetAnchors(n.anchorMin, n.anchorMax);
            t.SetPivot(n.pivot);
            t.SetSizeDelta(n.sizeDelta);
            t.SetAnchoredPosition(n.anchoredPosition);
            const Vec3 lp = t.localPosition();
            t.SetLocalPosition({lp.x, lp.y, n.position.z});
        } else {
            t.SetLocalPosition(n.position);
        }
        t.SetLocalRotation(n.rotation);
        t.SetLocalScale(n.scale);
    }

    void AddComponents(GameObject& o, const TemplateNode& n, GameObject* root, const std::string& source,
                       const std::string& objectPath) {
        for (const auto& desc : n.components) {
            Component* c = o.AddComponent(desc.type->name);
            if (!c) continue; // cannot happen for a type the reader found; AddComponent logged it
            if (!desc.enabled) c->SetEnabled(false);
            pending.push_back({c, &desc, root, &source, objectPath});
        }
    }

    /// Builds `n` under `parent`. `templateRoot` is the root of the template `n` belongs to
    /// (null: `n` is that root). A nested copy is built from its own template (which may be
    /// nested in turn), then `n` overrides it.
    GameObject* Build(const TemplateNode& n, Transform* parent, GameObject* templateRoot, const std::string& source,
                      const std::string& objectPath, Scene& scene) {
        GameObject* o = nullptr;
        if (n.nested) {
            o = Build(n.nested->Root(), parent, nullptr, n.nested->Source(), "", scene);
            if (n.hasName) {
                o->SetName(n.name);
                for (auto& c : o->components()) c->SetName(n.name);
            }
            if (n.hasTag) o->SetTag(n.tag);
            if (n.hasLayer) o->SetLayer(n.layer);
            if (n.hasTransform) ApplyPlacement(o->transform(), n);
        } else {
            o = scene.CreateObject(n.name, parent);
            if (!copyRoot) {
                o->BeginConstruction();
                copyRoot = o;
            }
            o->SetTag(n.tag);
            o->SetLayer(n.layer);
            ApplyPlacement(o->transform(), n);
        }
        GameObject* root = templateRoot ? templateRoot : o;
        AddComponents(*o, n, root, source, objectPath);
        for (const TemplateNode& c : n.children)
            Build(c, &o->transform(), root, source, objectPath.empty() ? c.name : objectPath + "/" + c.name, scene);
        if ((n.nested ? n.hasActive : true) && o->activeSelf() != n.active) o->SetActive(n.active);
        return o;
    }

    bool SetFields() {
        for (const Pending& p : pending) {
            FieldContext ctx;
            ctx.source = *p.source;
            GameObject* root = p.templateRoot;
            ctx.resolveObject = [root](const std::string& path) -> GameObject* {
                if (path.empty()) return root;
                Transform* t = root->transform().Find(path);
                return t ? &t->gameObject() : nullptr;
            };
            for (const auto& [field, value] : p.desc->fields) {
                std::string problem;
                if (!field->set(*p.component, value, ctx, problem)) {
                    error = "template \"" + *p.source + "\": " +
                            (p.objectPath.empty() ? std::string("root object") : "object \"" + p.objectPath + "\"") +
                            ": component \"" + p.desc->type->name + "\" field \"" + field->name + "\": " + problem;
                    return false;
                }
            }
        }
        return true;
    }
};

} // namespace

Ref<GameObject> Instantiate(const ObjectTemplate& original, Transform* parent, bool worldPositionStays) {
    Engine* engine = Engine::Current();
    assert(engine && "no engine");
    if (!engine) {
        Log::Error("Instantiate: no engine");
        return {};
    }
    if (parent && (!parent->IsAlive() || parent->gameObject().IsDestroyQueued())) {
        Log::Error("Instantiate: the parent of a copy of \"" + original.Source() + "\" is destroyed");
        return {};
    }
    Scene& scene = engine->scene();
    Builder b;
    GameObject* root =
        b.Build(original.Root(), worldPositionStays ? nullptr : parent, nullptr, original.Source(), "", scene);
    assert(root == b.copyRoot);
    if (!b.SetFields()) {
        Log::Error(b.error);
        // Nothing woke, so nothing ran: take the copy out of sight and let the frame end remove it.
        root->transform().SetParent(nullptr, false);
        root->SetActive(false);
        Destroy(root);
        return {};
    }
    if (worldPositionStays && parent) root->transform().SetParent(parent, true);
    // Inside another copy's construction the outer copy wakes everything at once.
    if (!(parent && parent->gameObject().IsConstructing())) root->FinishConstruction();
    return Ref<GameObject>(root);
}

namespace {
const bool kRegistered = [] {
    Resources::RegisterLoader<ObjectTemplate>({".json"}, [](const AssetSource& s) -> std::shared_ptr<ObjectTemplate> {
        std::string error;
        auto t = ObjectTemplate::Parse(std::string_view(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()),
                                       s.file, error);
        if (!t) Log::Error("template \"" + s.file + "\": " + error);
        return t;
    });
    return true;
}();
} // namespace

} // namespace engine
