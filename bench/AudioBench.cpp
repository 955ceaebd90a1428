// Cost of mixing one 1/60 s frame of sound (800 stereo frames) with N voices playing at
// once: plain 2D voices at pitch 1, and 3D voices at an off pitch (interpolation, distance
// and pan work each block). 16 is the most the game sounds together in a combo chain.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_MixFrame(benchmark::State& state) {
    engine::EngineConfig c;
    c.clock = std::make_unique<engine::ManualClock>();
    c.fixedFrameDelta = 1.0 / 60;
    engine::Engine e(std::move(c));
    auto& audio = e.GetModule<engine::AudioSystem>();
    const bool spatial = state.range(1) != 0;

    std::vector<float> samples(engine::AudioClip::RATE * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.05f);
    auto clip = engine::AudioClip::FromSamples("bench", 1, std::move(samples));
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* s = engine::GameObject::Create("voice")->AddComponent<engine::AudioSource>();
        s->clip = clip;
        s->loop = true;
        if (spatial) {
            s->spatialBlend = 1;
            s->pitch = 1.07f;
            s->transform().SetPosition({float(i - n / 2), 2, 0});
        }
        s->Play();
    }
    const size_t frames = engine::AudioClip::RATE / 60;
    for (auto _ : state) benchmark::DoNotOptimize(audio.MixForTest(frames).data());
    state.counters["voices"] = double(n);
}
BENCHMARK(BM_MixFrame)->Args({1, 0})->Args({16, 0})->Args({16, 1})->Args({32, 1})->Unit(benchmark::kMicrosecond);

void BM_DecodeWav(benchmark::State& state) {
    // One second of 16-bit stereo at 44.1 kHz: decoded and converted to the mixer rate.
    const uint32_t rate = 44100, frames = rate;
    std::vector<unsigned char> b{'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W', 'A', 'V', 'E',
                                 'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   2,   0};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255);
    };
    u32(rate);
    u32(rate * 4);
    b.insert(b.end(), {4, 0, 16, 0, 'd', 'a', 't', 'a'});
    u32(frames * 4);
    for (uint32_t i = 0; i < frames * 2; ++i) {
        const int16_t v = int16_t(8000 * std::sin(i * 0.01));
        b.push_back(v & 255);
        b.push_back((v >> 8) & 255);
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::AudioClip::DecodeWav(b, "bench"));
}
BENCHMARK(BM_DecodeWav)->Unit(benchmark::kMicrosecond);

} // namespace
