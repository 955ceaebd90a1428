#include "engine/render/SpriteAssets.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/ImagePixels.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace engine {

namespace {

enum class Sidecar { None, Read, Malformed };

/// Reads `file`'s sidecar into `meta` (left as it is when there is none).
Sidecar ReadSidecar(const AssetSource& source, const std::string& file, SpriteMeta& meta) {
    if (!source.read) return Sidecar::None;
    auto sidecar = source.read(file + ".meta.json");
    if (!sidecar) return Sidecar::None;
    std::string error;
    if (!SpriteMeta::Parse(std::string(sidecar->begin(), sidecar->end()), meta, error)) {
        Log::Error("sprite: " + file + ".meta.json: " + error);
        return Sidecar::Malformed;
    }
    return Sidecar::Read;
}

/// Width and height from a PNG header; false when the bytes do not start like a PNG.
bool PngHeaderSize(const std::vector<unsigned char>& b, int& w, int& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return false;
    auto be32 = [&](size_t at) {
        return int32_t((uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3]);
    };
    w = be32(16);
    h = be32(20);
    return true;
}

/// Decodes a picture of the asset folder again, once the renderer let go of its pixels;
/// nothing for pictures from elsewhere.
std::function<ImagePtr()> DecodeAgain(const AssetSource& source) {
    if (!source.reread) return {};
    return [reread = source.reread]() -> ImagePtr {
        std::optional<AssetSource> again = reread();
        if (!again) return nullptr;
        again->reread = nullptr; // only its pixels are kept
        std::shared_ptr<Sprite> sprite = LoadSpriteAsset(*again);
        return sprite ? sprite->image() : nullptr;
    };
}

/// A PNG with no sidecar of its own beside an SVG that has one is that SVG drawn at build
/// time: it stands in for the SVG when it has the size the SVG's sidecar asks for, and the
/// SVG is drawn instead when it has another size or cannot be decoded.
std::shared_ptr<Sprite> LoadRaster(const AssetSource& source, const std::string& svgFile, const SpriteMeta& meta) {
    const int w = ToIntClamped(meta.size->x + 0.5f), h = ToIntClamped(meta.size->y + 0.5f);
    int pw = 0, ph = 0;
    std::shared_ptr<Sprite> sprite;
    if (!PngHeaderSize(source.bytes, pw, ph)) {
        Log::Warning("sprite: " + source.file + " is not a PNG; drawing " + svgFile + " instead");
    } else if (pw != w || ph != h) {
        Log::Debug("sprite: " + source.file + " is " + std::to_string(pw) + "x" + std::to_string(ph) + ", not the " +
                   std::to_string(w) + "x" + std::to_string(h) + " its sidecar asks for; drawing " + svgFile);
    } else {
        sprite = Sprite::Decode(source.bytes, source.extension, meta, source.file, DecodeAgain(source));
        if (!sprite) Log::Warning("sprite: drawing " + svgFile + " in place of its unreadable raster " + source.file);
    }
    if (!sprite) {
        auto svg = source.read(svgFile);
        if (!svg) {
            Log::Error("sprite: " + svgFile + " cannot be read");
            return nullptr;
        }
        sprite = Sprite::Decode(*svg, ".svg", meta, svgFile, DecodeAgain(source));
    }
    if (sprite) sprite->name = source.path;
    return sprite;
}

std::atomic<float> outputScale{1};

/// A large picture of the asset folder that the window shows at half its size or less keeps
/// only its half-size copy.
void KeepWhatIsShown(const AssetSource& source, const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || !source.reread) return; // decoded again: its pixels are wanted
    const SDL_Surface& image = *sprite->image();
    if ((long long)image.w * image.h < LARGE_PICTURE_PIXELS) return;
    if (PictureOutputScale() * Renderer::HALF_SIZE_FROM > 1) return;
    KeepHalfSizeOnly(sprite->image());
}

} // namespace

void SetPictureOutputScale(float scale) { outputScale.store(scale, std::memory_order_relaxed); }
float PictureOutputScale() { return outputScale.load(std::memory_order_relaxed); }

std::shared_ptr<Sprite> LoadSpriteAsset(const AssetSource& source) {
    SpriteMeta meta;
    const Sidecar own = ReadSidecar(source, source.file, meta);
    if (own == Sidecar::Malformed) return nullptr;
    if (own == Sidecar::None && source.extension == ".png") {
        const std::string svgFile = source.file.substr(0, source.file.size() - 4) + ".svg";
        const Sidecar svgSidecar = ReadSidecar(source, svgFile, meta);
        if (svgSidecar == Sidecar::Malformed) return nullptr;
        if (svgSidecar == Sidecar::Read && meta.size) {
            auto sprite = LoadRaster(source, svgFile, meta);
            KeepWhatIsShown(source, sprite);
            return sprite;
        }
        meta = SpriteMeta{};
    }
    auto sprite = Sprite::Decode(source.bytes, source.extension, meta, source.file, DecodeAgain(source));
    if (sprite) sprite->name = source.path;
    KeepWhatIsShown(source, sprite);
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
