#include "engine/render/SpriteAtlasManager.h"

#include "engine/core/EngineLocal.h"

#include <map>
#include <vector>

namespace engine {
namespace {

struct State {
    int nextId = 1;
    std::vector<std::pair<int, SpriteAtlasManager::Listener>> listeners;
    std::map<std::string, std::weak_ptr<SpriteAtlas>, std::less<>> bound;
};

// The running engine's; shared, so an answer that comes after its engine has gone binds nothing.
const EngineLocal<std::shared_ptr<State>> gState(+[] {
    return std::make_shared<std::shared_ptr<State>>(std::make_shared<State>());
});

State& TheState() { return *gState.get(); }

} // namespace

int SpriteAtlasManager::AddAtlasRequestedListener(Listener listener) {
    State& s = TheState();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void SpriteAtlasManager::RemoveAtlasRequestedListener(int id) {
    std::erase_if(TheState().listeners, [id](auto& l) { return l.first == id; });
}

bool SpriteAtlasManager::RequestAtlas(const std::string& atlasName, const AtlasCallback& callback) {
    State& s = TheState();
    if (auto it = s.bound.find(atlasName); it != s.bound.end()) {
        if (auto atlas = it->second.lock()) {
            if (callback) callback(atlas);
            return true;
        }
        s.bound.erase(it);
    }
    // A copy: listeners may subscribe or unsubscribe while they answer.
    auto listeners = s.listeners;
    if (listeners.empty()) {
        if (callback) callback(nullptr);
        return false;
    }
    // Listeners may answer at once or later; the first atlas wins, and nullptr goes out once
    // every listener asked has answered without one.
    struct Pending {
        AtlasCallback callback;
        std::string name;
        size_t outstanding = 0;
        bool done = false;
    };
    auto pending = std::make_shared<Pending>(Pending{callback, atlasName, listeners.size(), false});
    for (auto& [id, listener] : listeners) {
        if (pending->done) break;
        auto answered = std::make_shared<bool>(false);
        std::weak_ptr<State> state = gState.get();
        listener(atlasName, [pending, answered, state](std::shared_ptr<SpriteAtlas> atlas) {
            if (*answered || pending->done) return;
            *answered = true;
            --pending->outstanding;
            if (!atlas && pending->outstanding > 0) return;
            pending->done = true;
            if (atlas)
                if (auto live = state.lock()) live->bound[pending->name] = atlas;
            if (pending->callback) pending->callback(std::move(atlas));
        });
    }
    return true;
}

std::shared_ptr<Sprite> SpriteAtlasManager::RequestSprite(const std::string& atlasName, const std::string& spriteName) {
    std::shared_ptr<Sprite> sprite;
    RequestAtlas(atlasName, [&](const std::shared_ptr<SpriteAtlas>& a) {
        if (a) sprite = a->GetSprite(spriteName);
    });
    return sprite;
}

} // namespace engine
