#pragma once
// Sprites in the resources store and in templates. Loading "Images/x" reads "Images/x.png"
// or "Images/x.svg" with its optional sidecar "<file>.meta.json" (size, pivot, border,
// pixelsPerUnit). In templates a sprite field is the resources path as a string (or null).

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

/// Decodes a sprite from an asset source (used by the store's loader and by bundles).
std::shared_ptr<Sprite> LoadSpriteAsset(const struct AssetSource& source);

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(const Json& j, std::shared_ptr<Sprite>& v, const FieldContext& ctx, std::string& err);
};

} // namespace engine
