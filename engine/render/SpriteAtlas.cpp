/*
 * Turns a JSON list of regions and one decoded image into named sprites that share that image.
 * Load finds and decodes the picture, then hands the same text to Parse, which checks it and has
 * ParseSprite build the entries one by one. Failures travel up as a null result with an error
 * string, which Load logs. One bad entry fails the whole atlas.
 */
#include "engine/render/SpriteAtlas.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateReader.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <filesystem>

namespace engine {
namespace {

// Takes exactly `n` numbers. On a bad element the ones before it are already in `out`, so callers
// must give up on false rather than rely on their defaults.
bool Floats(const Json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

/// Sprite `index` of an atlas's list, or nullptr with `error` set.
std::shared_ptr<Sprite> ParseSprite(const Json& s, size_t index, const SpriteAtlas& atlas, float ppu,
                                    std::string& error) {
    const ImagePtr& image = atlas.image();
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
        error = "sprite " + std::to_string(index) + ": needs a \"name\"";
        return nullptr;
    }
    const std::string spriteName = s["name"].get<std::string>();
    // Parse appends each sprite before the next is parsed, so this lookup sees all earlier entries
    // and keeps names unique.
    if (atlas.GetSprite(spriteName)) {
        error = "sprite \"" + spriteName + "\" appears twice";
        return nullptr;
    }
    float r[4], pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
    if (!s.contains("rect") || !Floats(s["rect"], 4, r)) {
        error = "sprite \"" + spriteName + "\": \"rect\" must be [x, y, width, height]";
        return nullptr;
    }
    // Touching the edge is allowed: in an image 256 wide, x 128 with width 128 passes, while width
    // 129 reaches 257 and fails.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > float(image->w) ||
        r[1] + r[3] > float(image->h)) {
        error = "sprite \"" + spriteName + "\": rect lies outside the " + std::to_string(image->w) + " x " +
                std::to_string(image->h) + " image";
        return nullptr;
    }
    // Both are optional and keep the defaults above when absent, but a malformed one is an error.
    if ((s.contains("pivot") && !Floats(s["pivot"], 2, pivot)) ||
        (s.contains("border") && !Floats(s["border"], 4, border))) {
        error = "sprite \"" + spriteName + "\": \"pivot\" is [x, y] and \"border\" [left, bottom, right, top]";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(image, Rect{r[0], r[1], r[2], r[3]}, Vec2{pivot[0], pivot[1]}, ppu,
                                           SpriteBorder{border[0], border[1], border[2], border[3]});
    sprite->name = spriteName;
    return sprite;
}

} // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view text, const ImagePtr& image, std::string name,
                                                std::string& error) {
    Json j;
    if (!TemplateReader::ParseJson(text, 4u << 20, j, error)) return nullptr;
    if (!image) {
        error = "no image";
        return nullptr;
    }
    if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) {
        error = "an atlas is an object with a \"sprites\" array";
        return nullptr;
    }
    float ppu = Sprite::DEFAULT_PIXELS_PER_UNIT;
    if (auto p = j.find("pixelsPerUnit"); p != j.end()) {
        if (!p->is_number() || p->get<float>() <= 0) {
            error = "\"pixelsPerUnit\" must be a positive number";
            return nullptr;
        }
        ppu = p->get<float>();
    }
    const Json& list = j["sprites"];
    // Exactly MAX_SPRITES entries still pass, and an empty list gives an atlas without sprites.
    if (list.size() > MAX_SPRITES) {
        error = std::to_string(list.size()) + " sprites is over the limit";
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name_ = std::move(name);
    // Must be set before the loop, since ParseSprite takes the image from the atlas and
    // dereferences it for its bounds check.
    atlas->image_ = image;
    for (size_t i = 0; i < list.size(); ++i) {
        auto sprite = ParseSprite(list[i], i, *atlas, ppu, error);
        if (!sprite) return nullptr;
        atlas->sprites_.push_back(std::move(sprite));
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const AssetSource& s) {
    const std::string text(s.bytes.begin(), s.bytes.end());
    const std::filesystem::path file(s.file);
    std::string error;
    Json j;
    std::string imageFile = file.stem().string() + ".png";
    // This first parse only looks for the image name. JSON that parses but is no object leaves
    // `error` empty, so it goes on to be rejected by Parse.
    if (TemplateReader::ParseJson(text, 4u << 20, j, error) && j.is_object())
        if (auto im = j.find("image"); im != j.end() && im->is_string()) imageFile = im->get<std::string>();
    const std::string folder = file.parent_path().generic_string();
    // "Atlas/Faces.json" gives "Atlas/Faces.png"; a file without a folder gets no leading slash.
    const std::string imagePath = folder.empty() ? imageFile : folder + "/" + imageFile;
    std::shared_ptr<SpriteAtlas> atlas;
    if (error.empty()) {
        std::optional<std::vector<unsigned char>> bytes = s.read ? s.read(imagePath) : std::nullopt;
        if (!bytes) {
            error = "its image \"" + imagePath + "\" is missing or unsafe";
        } else {
            std::string ext = std::filesystem::path(imageFile).extension().string();
            // The cast matters because std::tolower is undefined for negative char values.
            for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            // Decoded as one sprite just to obtain its image; the pixels per unit of the regions
            // come from the atlas JSON.
            auto whole = Sprite::Decode(*bytes, ext, {}, imagePath);
            if (!whole)
                error = "its image \"" + imagePath + "\" did not decode";
            else
                atlas = Parse(text, whole->image(), file.stem().string(), error);
        }
    }
    if (!atlas) Log::Error("sprite atlas \"" + s.file + "\": " + error);
    return atlas;
}

// A linear search. The result shares ownership, so a sprite can outlive its atlas.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    for (auto& s : sprites_)
        if (s->name == name) return s;
    return nullptr;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> out;
    for (auto& s : sprites_) out.push_back(s->name);
    return out;
}

namespace {
// Initialising this constant is what registers the loader; its value is not read.
const bool kRegistered = [] {
    Resources::RegisterLoader<SpriteAtlas>({".json"}, SpriteAtlas::Load);
    return true;
}();
} // namespace

} // namespace engine
