// Cost of mixing one 1/60 s frame of sound (800 stereo frames) with N voices playing at
// once: plain 2D voices at pitch 1, and 3D voices at an off pitch (interpolation, distance
// and pan work each block). 16 is the most the game sounds together in a combo chain.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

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

void BM_OutputFrameAt44k(benchmark::State& state) {
    // A 1/60 s frame of sound for an output at 44.1 kHz (a browser's audio context), with the
    // game's usual two voices (music and a cue): range 0 mixes at 48 kHz and has SDL convert
    // the rate, as an output opened at the mixer's rate made SDL do; range 1 mixes at 44.1 kHz.
    engine::EngineConfig c;
    c.clock = std::make_unique<engine::ManualClock>();
    engine::Engine e(std::move(c));
    const bool atOutputRate = state.range(0) != 0;
    const int outRate = 44100, mixRate = atOutputRate ? outRate : engine::AudioClip::RATE;
    std::vector<float> samples(engine::AudioClip::RATE * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(float(i) * 0.05f);
    auto clip = engine::AudioClip::FromSamples("bench", 1, std::move(samples));
    std::vector<engine::AudioSource*> voices;
    for (int i = 0; i < 2; ++i) {
        auto* s = engine::GameObject::Create("voice")->AddComponent<engine::AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->Play();
        voices.push_back(s);
    }
    engine::AudioMixer mixer;
    mixer.SetRate(mixRate);
    SDL_AudioStream* convert =
        atOutputRate ? nullptr : SDL_NewAudioStream(AUDIO_F32SYS, 2, mixRate, AUDIO_F32SYS, 2, outRate);
    const size_t frames = size_t(mixRate / 60);
    std::vector<float> mixed(frames * 2), out(size_t(outRate / 60 + 64) * 2);
    for (auto _ : state) {
        mixer.Mix(voices, {}, mixed.data(), frames);
        if (convert) {
            SDL_AudioStreamPut(convert, mixed.data(), int(mixed.size() * sizeof(float)));
            benchmark::DoNotOptimize(SDL_AudioStreamGet(convert, out.data(), int(out.size() * sizeof(float))));
        }
        benchmark::DoNotOptimize(mixed.data());
    }
    if (convert) SDL_FreeAudioStream(convert);
}
BENCHMARK(BM_OutputFrameAt44k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OggStreamChunk(benchmark::State& state) {
    // Decoding the streamed music as it plays: one chunk (2,048 frames of the shipped file,
    // 64 ms of sound) at a time, straight on and round the loop.
    char* base = SDL_GetBasePath(); // bench/ of the build folder, beside its assets/
    const std::string file = std::string(base ? base : "") + "../assets/Sounds/background_music.ogg";
    SDL_free(base);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        state.SkipWithError("no Sounds/background_music.ogg in the built asset folder");
        return;
    }
    std::vector<unsigned char> bytes;
    for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(ch));
    std::fclose(f);
    auto clip = engine::AudioClip::FromOgg(std::move(bytes), "music");
    if (!clip) {
        state.SkipWithError("the music does not decode");
        return;
    }
    size_t frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(clip->Frame(frame));
        frame = (frame + engine::AudioClip::STREAM_OGG_CHUNK_FRAMES) % clip->frames();
    }
}
BENCHMARK(BM_OggStreamChunk)->Unit(benchmark::kMicrosecond);

} // namespace
