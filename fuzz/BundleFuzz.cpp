// The bundle reader on arbitrary bytes, and every asset loader on what it accepts: sprites
// (PNG and SVG through SDL2_image, with their sidecars), templates and scenes, sprite
// atlases, materials, WAV clips and fonts. Half the inputs are whole bundle files; the
// other half become a well-formed bundle of one entry (its kind from the first byte, a
// sidecar from the second), so the fuzzer reaches the decoders without discovering the
// container first.

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using engine::AssetBundle;

namespace {
const char* const kTags[] = {".png", ".svg", ".json", ".wav", ".ttf", ".mat"};

std::vector<unsigned char> OneEntry(const uint8_t* data, size_t size) {
    const char* tag = kTags[data[0] % std::size(kTags)];
    std::vector<std::pair<AssetBundle::Entry, std::vector<unsigned char>>> entries;
    const uint8_t* payload = data + 2;
    const size_t n = size - 2;
    entries.push_back({{"Fuzz/asset", tag, 0, 0}, {payload, payload + n}});
    // A sidecar asks for a size or a pivot, so picture decoding sees those too.
    if (data[1] & 1) {
        const std::string meta = "{\"size\": [" + std::to_string(1 + data[1] % 64) + ", " +
                                 std::to_string(1 + (data[1] >> 2) % 64) + "], \"pivot\": [0.5, 0]}";
        entries.push_back({{"Fuzz/asset" + std::string(tag) + ".meta", ".json", 0, 0}, {meta.begin(), meta.end()}});
    }
    return AssetBundle::Write(entries);
}

template <class T>
void LoadEvery(AssetBundle& bundle) {
    for (const auto& asset : bundle.LoadAllAssets<T>()) (void)asset;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine* engine = [] {
        engine::Log::SetCaptureHook([](const engine::LogEntry&) {});
        engine::EngineConfig config;
        config.clock = std::make_unique<engine::ManualClock>();
        config.fixedFrameDelta = 1.0 / 60.0;
        return new engine::Engine(std::move(config)); // lives for the whole run
    }();
    (void)engine;
    std::vector<unsigned char> bytes;
    if (size >= 2 && (data[0] & 0x80))
        bytes = OneEntry(data, size);
    else
        bytes.assign(data, data + size);
    auto bundle = AssetBundle::LoadFromMemory(std::move(bytes), "fuzz.assetbundle");
    if (!bundle) return 0;
    for (const std::string& name : bundle->GetAllAssetNames()) (void)name;
    LoadEvery<engine::Sprite>(*bundle);
    LoadEvery<engine::ObjectTemplate>(*bundle);
    LoadEvery<engine::SceneAsset>(*bundle);
    LoadEvery<engine::SpriteAtlas>(*bundle);
    LoadEvery<engine::Material>(*bundle);
    LoadEvery<engine::AudioClip>(*bundle);
    LoadEvery<engine::Font>(*bundle);
    bundle->Unload(true);
    return 0;
}
