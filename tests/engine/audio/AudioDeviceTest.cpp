/*
 * Checks opening, handing over and closing real SDL devices, and how the engine behaves when there
 * is none. Each SDL test picks its driver through an environment variable before anything opens,
 * and skips itself where that driver is missing. AudioDeviceAhead opens a device early and
 * SdlAudioDevice::Open collects it, so the lifetimes of those two objects, set by scopes and
 * resets, are what several tests are about. The silent device is tested by its frame arithmetic
 * alone.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDeviceAhead.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/data/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace engine;

namespace {

/// An engine on the system clock (so not headless by itself) with fixed 1/60 s frames.
std::unique_ptr<Engine> RealClockEngine() {
    EngineConfig c;
    c.fixedFrameDelta = 1.0 / 60;
    return std::make_unique<Engine>(std::move(c));
}

/// Sets SDL's audio driver for one test.
struct DriverOverride {
    // SDL reads the variable when its audio starts, so this object has to exist before a device is
    // opened. The 1 replaces a value already set.
    explicit DriverOverride(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverOverride() { unsetenv("SDL_AUDIODRIVER"); }
};

/// What the process writes to stderr (fd 2) while alive; libraries that print by
/// themselves write there, past the engine's log.
class StderrCapture {
public:
    StderrCapture() : file_(dir_.path() / "stderr.txt") {
        // Flushed before the switch so that text buffered earlier still reaches the original
        // stderr.
        std::fflush(stderr);
        saved_ = dup(2);
        FILE* f = std::fopen(file_.c_str(), "w");
        // Descriptor 2 now refers to the file by itself, so closing f below does not end the
        // capture.
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    ~StderrCapture() { Restore(); }
    std::string Take() {
        // Restoring first flushes what is pending into the file before it is read, and the failure
        // messages that follow go to the real stderr.
        Restore();
        std::ifstream in(file_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Restore() {
        // A negative saved_ means stderr is already back, which lets the destructor run after Take
        // without closing anything twice.
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    // Declared before file_, whose path is built from it. The destructor's body runs before
    // members go, so stderr has left the file by the time the folder is destroyed.
    facefall::test::TempDir dir_;
    std::filesystem::path file_;
    int saved_ = -1;
};

} // namespace

TEST(AudioDevice, AlsaFailingToOpenPrintsNothingOfItsOwnAndTellsTheLogInstead) {
    DriverOverride alsa("alsa");
    setenv("AUDIODEV", "facefall_no_such_device", 1); // fails on every machine, card or not
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "opened ahead" : "opened here");
        facefall::test::LogCapture log;
        std::string error;
        StderrCapture printed;
        std::optional<AudioDeviceAhead> opening;
        if (ahead) opening.emplace();
        auto device = SdlAudioDevice::Open(&error);
        // Ended before the capture is taken, so anything printed while it winds down is counted
        // too.
        opening.reset();
        const std::string text = printed.Take();
        if (error.find("not available") != std::string::npos) GTEST_SKIP() << "SDL has no ALSA driver: " << error;
        EXPECT_FALSE(device);
        EXPECT_NE(error, "");
        EXPECT_EQ(text, "") << "printed past the log";
        if (log.entries.empty()) GTEST_SKIP() << "ALSA said nothing here";
        for (const LogEntry& e : log.entries) {
            EXPECT_EQ(e.level, LogLevel::Info);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(e.message.rfind("audio: ALSA: ", 0), 0u) << e.message;
        }
    }
    unsetenv("AUDIODEV");
}

TEST(AudioDevice, ADeviceOpenedAheadGoesToTheFirstOpenOnlyAndOutlivesTheOpening) {
    DriverOverride dummy("dummy"); // one device at a time
    std::string error;
    std::unique_ptr<SdlAudioDevice> taken;
    {
        AudioDeviceAhead ahead;
        taken = SdlAudioDevice::Open(&error);
        if (!taken) GTEST_SKIP() << "SDL has no dummy audio driver here: " << error;
    }
    // The opening has gone out of scope here. Queuing sound and seeing the demand drop shows that
    // the device did not go with it.
    const size_t wanted = taken->FramesWanted(1.0 / 60);
    std::vector<float> silence(wanted * 2, 0.f);
    taken->Submit(silence.data(), wanted);
    EXPECT_LT(taken->FramesWanted(1.0 / 60), wanted) << "the device taken still queues sound";
    taken.reset();

    AudioDeviceAhead ahead;
    // This open takes the device opened ahead and closes it at once, which frees the single dummy
    // device for the next open. The second one must succeed while `ahead` is still alive.
    SdlAudioDevice::Open(&error).reset();
    EXPECT_TRUE(SdlAudioDevice::Open(&error)) << "a later open opens a device of its own: " << error;
}

TEST(AudioDevice, ADeviceOpenedAheadThatNobodyTakesIsClosed) {
    DriverOverride dummy("dummy");
    // The check after the scope means something only if SDL's audio was off to begin with.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    { AudioDeviceAhead ahead; }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "SDL's audio, started for it, is given back";
}

TEST(AudioDevice, WithoutASoundDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    DriverOverride none("no_such_audio_driver");
    facefall::test::LogCapture log;
    auto engine = RealClockEngine();
    AudioSystem& audio = engine->GetModule<AudioSystem>();
    EXPECT_TRUE(audio.IsSilent());
    auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
    s->clip = AudioClip::FromSamples("c", 1, std::vector<float>(AudioClip::RATE, 0.5f));
    s->Play();
    // 30 frames of 1/60 s make 0.5 s, half of the one-second clip. They also give a repeated
    // warning the chance to show up in the log.
    for (int i = 0; i < 30; ++i) engine->RunFrame();
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f) << "playback still follows the frames";
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Warning);
    EXPECT_NE(log.entries[0].message.find("no sound device"), std::string::npos);
}

TEST(AudioDevice, TheSdlDeviceIsKeptAShortQueueAhead) {
    DriverOverride dummy("dummy");
    std::string error;
    auto device = SdlAudioDevice::Open(&error);
    if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here: " << error;
    // With nothing queued, the device asks for its whole latency, whatever the frame time passed
    // in.
    const size_t ahead = size_t(SdlAudioDevice::LATENCY * AudioClip::RATE);
    const size_t first = device->FramesWanted(1.0 / 60);
    EXPECT_EQ(first, ahead);
    std::vector<float> silence(first * 2, 0.f);
    device->Submit(silence.data(), first);
    EXPECT_LT(device->FramesWanted(1.0 / 60), ahead) << "what is queued is not asked for again";
}

TEST(AudioDevice, SilentDeviceCarriesFractionsOfAFrame) {
    SilentAudioDevice d;
    size_t total = 0;
    // 48000 / 7 is 6857.14; dropping the fraction each time would give 7 * 6857 = 47999, one frame
    // short of a second.
    for (int i = 0; i < 7; ++i) total += d.FramesWanted(1.0 / 7); // 48000/7 is no whole number
    EXPECT_EQ(total, size_t(AudioClip::RATE));
    d.SetPaused(true);
    EXPECT_EQ(d.FramesWanted(1.0), 0u);
}
