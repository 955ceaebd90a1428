#pragma once
// Sprite atlases: one image cut into named sprites by a JSON of regions.
//
//   Atlas/Faces.json  {"image": "Faces.png", "pixelsPerUnit": 100,
//                      "sprites": [{"name": "emoji_1", "rect": [0, 0, 128, 128],
//                                   "pivot": [0.5, 0.5], "border": [0, 0, 0, 0]}, ...]}
//
// "image" is a file beside the JSON (default: the JSON's name with ".png"); rects are in
// image pixels, origin at the top-left corner, and must lie inside the image. Loaded with
// Resources::Load<SpriteAtlas>("Atlas/Faces") or from a bundle.

#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AssetSource;

class SpriteAtlas {
public:
    static constexpr size_t MAX_SPRITES = 4096;

    /// Builds an atlas from its JSON and decoded image; nullptr with `error` set on failure.
    static std::shared_ptr<SpriteAtlas> Parse(std::string_view json, const ImagePtr& image, std::string name,
                                              std::string& error);
    /// The store's and bundles' loader: reads the JSON, then the image beside it.
    static std::shared_ptr<SpriteAtlas> Load(const AssetSource& source);

    /// The atlas's name: its file name without folder or extension ("Faces").
    const std::string& Name() const { return name_; }
    /// The sprite of that name, or nullptr.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    std::vector<std::string> SpriteNames() const;
    size_t spriteCount() const { return sprites_.size(); }
    const ImagePtr& image() const { return image_; }

private:
    std::string name_;
    ImagePtr image_;
    std::vector<std::shared_ptr<Sprite>> sprites_; // each Sprite::name is its name in the atlas
};

} // namespace engine
