// Template loader fuzz target: parse arbitrary bytes as a template and copy whatever parses
// into a headless engine, then run a frame so copies wake, start and are destroyed.

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Has fields of several kinds, including references to an object and to another probe, so a
// template using this component exercises the reading of each.
class FuzzProbe : public engine::Component {
public:
    int mCount = 0;
    std::string mLabel;
    engine::Color mColor;
    engine::Vec3 mOffset;
    engine::Ref<engine::GameObject> mTarget;
    engine::Ref<FuzzProbe> mPeer;
    std::vector<float> mValues;
    void Awake() override {
        // Follows the reference while waking, so a target that was resolved wrongly is actually
        // touched; an unset one is skipped.
        if (mTarget) mCount += mTarget->transform().childCount();
    }
};
FACEFALL_COMPONENT(FuzzProbe) {
    type.Field("mCount", &FuzzProbe::mCount)
        .Field("mLabel", &FuzzProbe::mLabel)
        .Field("mColor", &FuzzProbe::mColor)
        .Field("mOffset", &FuzzProbe::mOffset)
        .Field("mTarget", &FuzzProbe::mTarget)
        .Field("mPeer", &FuzzProbe::mPeer)
        .Field("mValues", &FuzzProbe::mValues);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetCaptureHook([](const engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    std::string error;
    auto t =
        engine::ObjectTemplate::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.json", error);
    if (!t) return 0;
    // Each input gets its own engine, so objects left by one input cannot affect the next.
    engine::EngineConfig config;
    config.clock = std::make_unique<engine::ManualClock>();
    config.fixedFrameDelta = 1.0 / 60.0;
    engine::Engine engine(std::move(config));
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    // One copy goes under a parent and one has none, to cover both ways of attaching.
    engine::Instantiate(*t, &parent->transform());
    engine::Instantiate(*t, nullptr, true);
    engine.RunFrame();
    engine::Destroy(parent);
    // A frame after the destroy runs the engine with the parent gone.
    engine.RunFrame();
    return 0;
}
