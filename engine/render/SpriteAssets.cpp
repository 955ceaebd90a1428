#include "engine/render/SpriteAssets.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Sprite> LoadSpriteAsset(const AssetSource& source) {
    SpriteMeta meta;
    if (source.read) {
        if (auto sidecar = source.read(source.file + ".meta.json")) {
            std::string error;
            if (!SpriteMeta::Parse(std::string(sidecar->begin(), sidecar->end()), meta, error)) {
                Log::Error("sprite: " + source.file + ".meta.json: " + error);
                return nullptr;
            }
        }
    }
    auto sprite = Sprite::Decode(source.bytes, source.extension, meta, source.file);
    if (sprite) sprite->name = source.path;
    return sprite;
}

namespace {
const bool registered = [] {
    Resources::RegisterLoader<Sprite>({".png", ".svg"}, LoadSpriteAsset);
    return true;
}();
} // namespace

bool FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& v, const FieldContext&,
                                               std::string& err) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_string()) {
        err = "expected a sprite path";
        return false;
    }
    auto sprite = Resources::Load<Sprite>(j.get<std::string>());
    if (!sprite) {
        err = "no sprite at \"" + j.get<std::string>() + "\"";
        return false;
    }
    v = std::move(sprite);
    return true;
}

} // namespace engine
