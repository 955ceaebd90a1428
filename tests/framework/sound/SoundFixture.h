#pragma once
// A headless run (so a sound manager with no audios and a clip cache of its own) with an
// asset folder of small WAV cues under "Sounds/".

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFixture.h"
#include "engine/data/TempDir.h"
#include "framework/sound/AudioSourcePool.h"
#include "framework/sound/HQSound.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace facefall::test {

class SoundTest : public ::testing::Test {
protected:
    static constexpr size_t FRAME = engine::AudioClip::RATE / 60;

    SoundTest() : previousRoot(engine::Resources::Root()) {
        std::filesystem::create_directories(assets.path() / "Sounds");
        engine::Resources::SetRoot(assets.str());
        engine::Resources::ClearCache();
    }
    ~SoundTest() override {
        engine::Resources::ClearCache();
        engine::Resources::SetRoot(previousRoot);
    }

    /// Writes Sounds/<name>.wav: a constant level, mono 16-bit at 48 kHz.
    void WriteCue(const std::string& name, double seconds, double level = 0.5) {
        auto bytes = MakeWav({1, 1, 48000, 16}, std::vector<double>(size_t(seconds * 48000), level));
        std::ofstream(assets.path() / "Sounds" / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    /// Largest magnitude of each 1/60 s block of captured stereo output.
    static std::vector<float> BlockPeaks(const std::vector<float>& out) {
        std::vector<float> peaks;
        for (size_t b = 0; b + 2 * FRAME <= out.size(); b += 2 * FRAME) {
            float p = 0;
            for (size_t i = b; i < b + 2 * FRAME; ++i) p = std::max(p, std::fabs(out[i]));
            peaks.push_back(p);
        }
        return peaks;
    }
    /// Output of the next frame.
    std::vector<float> NextFrame() {
        audio().StartCapture();
        h.Step();
        return audio().TakeCapture();
    }
    static float Peak(const std::vector<float>& v) {
        float p = 0;
        for (float x : v) p = std::max(p, std::fabs(x));
        return p;
    }
    engine::AudioSystem& audio() { return h.engine().GetModule<engine::AudioSystem>(); }

    /// Idle pool entries whose source still exists.
    static size_t LiveIdle(const std::vector<KWGameUtil::AudioSourcePool::Item>& items) {
        return size_t(std::count_if(items.begin(), items.end(), [](auto& i) { return bool(i.audioSource); }));
    }

    std::string previousRoot;
    TempDir assets;
    Harness h;
};

} // namespace facefall::test
