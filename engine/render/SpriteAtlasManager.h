#pragma once
// Late binding of sprite atlases: code that needs an atlas that is not loaded asks for it
// by name, and whoever owns atlases (the game's sprite loader) answers through a callback.
//
//   int id = SpriteAtlasManager::AddAtlasRequestedListener(
//       [](const std::string& name, const SpriteAtlasManager::AtlasCallback& answer) { answer(Find(name)); });
//   SpriteAtlasManager::RequestAtlas("Faces", [](const std::shared_ptr<SpriteAtlas>& a) { Use(a); });
//
// Main thread only. Atlases answered once are remembered (weakly) and served without asking
// again while someone still holds them. Listeners and bound atlases are the running engine's.

#include "engine/render/SpriteAtlas.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class SpriteAtlasManager {
public:
    using AtlasCallback = std::function<void(std::shared_ptr<SpriteAtlas>)>;
    using Listener = std::function<void(const std::string& atlasName, const AtlasCallback& answer)>;

    /// Subscribes to atlas requests; the id removes it again.
    static int AddAtlasRequestedListener(Listener listener);
    static void RemoveAtlasRequestedListener(int id);

    /// Asks for an atlas by name. A bound atlas is passed at once; otherwise the listeners are
    /// asked in the order they subscribed (until one has answered with an atlas); they may
    /// answer at once or later. `callback` gets the first atlas answered, or nullptr once all
    /// asked answered without one. With no listener at all, `callback` gets nullptr at once
    /// and the function returns false.
    static bool RequestAtlas(const std::string& atlasName, const AtlasCallback& callback);
    /// A sprite out of a late-bound atlas, or nullptr.
    static std::shared_ptr<Sprite> RequestSprite(const std::string& atlasName, const std::string& spriteName);
};

} // namespace engine
