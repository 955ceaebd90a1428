#pragma once
// A decoded sound: 16-bit samples at the clip's rate(), mono or stereo interleaved; the
// mixer steps through them at its own rate.
//
// WAV files (PCM 8/16/24/32-bit integer, 32/64-bit float, plain or extensible; mono or
// stereo; any rate from 1 kHz to 384 kHz) are converted to RATE; Ogg Vorbis files (mono or
// stereo, engine/audio/OggVorbis.h) keep their own rate. Files larger than MAX_FILE_BYTES or
// longer than MAX_SECONDS are refused.
//
// A clip whose samples would take STREAM_MIN_BYTES or more is streamed, decoded by the mixer
// as it plays into one of STREAM_CHUNKS buffers, on from where it was or sought to a new place
// (a loop's seam, a jump of the source's time):
// - an Ogg Vorbis file (the background music) is kept as its compressed bytes and decoded
//   STREAM_OGG_CHUNK_FRAMES at a time; one cut short plays what is there (a warning when
//   loaded);
// - a WAV file of the asset folder is kept as its header and decoded STREAM_CHUNK_FRAMES at a
//   time with the very conversion a whole decode uses, so it mixes to the same samples; the
//   file is opened again for each chunk (several sources at different places read it more
//   often, but still right).
// A stream that cannot go on (a WAV file gone or cut short, an Ogg page that does not decode)
// ends the clip: Failed(), one log line, and the mixer stops its sources. Streaming runs on
// the thread that mixes (the main thread).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// Sample rate WAV clips are converted to, and of clips made from samples, in frames per
    /// second; also the silent device's.
    static constexpr int RATE = 48000;
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr double MAX_SECONDS = 300.0;
    /// Stored value of 1.0, as in 16-bit WAV files, which are so kept exactly; samples are
    /// clamped to -32768..32767, so the loudest positive one reads 32767 / 32768.
    static constexpr float SAMPLE_SCALE = 32768.f;
    /// A sample of -1..1 as stored: rounded to the nearest step, clamped to the 16-bit range,
    /// silence for NaN. Plain arithmetic, so the decode loops stay free of library calls.
    static int16_t ToStored(float v) {
        const float s = v * SAMPLE_SCALE;
        if (s != s) return 0;
        if (s <= -32768.f) return -32768;
        if (s >= 32767.f) return 32767;
        return int16_t(int(s + (s >= 0 ? 0.5f : -0.5f)));
    }

    /// Decodes a WAV file. On failure returns nullptr and puts the reason in `error`.
    static std::shared_ptr<AudioClip> DecodeWav(std::span<const unsigned char> bytes, std::string name,
                                                std::string* error = nullptr);
    /// A clip from samples already at RATE (interleaved when stereo), kept to 16 bits (see
    /// SAMPLE_SCALE); channels 1 or 2.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, std::vector<float> samples);
    /// Opens a WAV file to be streamed: checks its header and reads no samples. On failure
    /// returns nullptr and puts the reason in `error`.
    static std::shared_ptr<AudioClip> OpenWavStream(std::string file, std::string name, std::string* error = nullptr);
    /// An Ogg Vorbis file: decoded whole when short, else kept compressed and streamed. On
    /// failure returns nullptr and puts the reason in `error`; `warning` gets what was wrong
    /// with a file that still plays (cut short).
    static std::shared_ptr<AudioClip> FromOgg(std::vector<unsigned char> bytes, std::string name,
                                              std::string* error = nullptr, std::string* warning = nullptr);

    /// Decoded size, in bytes of samples at the mixer's rate, from which the resources store
    /// streams a WAV file instead of decoding it.
    static constexpr size_t STREAM_MIN_BYTES = 1u << 20;
    /// Sample frames decoded at a time for a streamed clip (a third of a second).
    static constexpr size_t STREAM_CHUNK_FRAMES = 16384;
    /// Sample frames decoded at a time for a streamed Ogg Vorbis clip (64 ms at 32 kHz): a
    /// frame decodes a few milliseconds of sound, never a third of a second at once.
    static constexpr size_t STREAM_OGG_CHUNK_FRAMES = 2048;
    /// Chunk buffers a streamed clip keeps: the one playing and the next across a seam.
    static constexpr size_t STREAM_CHUNKS = 2;

    /// The stand-in for a clip whose file is still on its way (Resources::ExpectFiles):
    /// Pending, with no frames, until the resources store fills it in with the file's clip.
    static std::shared_ptr<AudioClip> StandIn(std::string name);

    AudioClip();
    ~AudioClip();
    /// Takes the other clip's sound (a stand-in filled in as its file arrives).
    AudioClip& operator=(AudioClip&& other) noexcept;

    const std::string& Name() const { return name_; }
    int channels() const { return channels_; }
    /// Length in sample frames (one value per channel each).
    size_t frames() const { return frames_; }
    /// Sample frames per second.
    int rate() const { return rate_; }
    /// Length in seconds.
    double length() const { return double(frames()) / rate_; }
    /// Sample of channel `ch` at frame `frame` (< frames()), -1 to just under 1; mono clips
    /// answer for both channels. A streamed clip reads it as Frame does.
    float Sample(size_t frame, int ch) { return float(Frame(frame)[channels_ == 2 ? ch : 0]) * (1.f / SAMPLE_SCALE); }
    /// The stored samples of frame `frame` (< frames()), interleaved: a streamed clip decodes
    /// its chunk if it is not in a buffer (reading the file), and answers silence once it
    /// failed. Valid until the next call for a frame of another chunk but the last one.
    const int16_t* Frame(size_t frame) {
        if (!stream_) return &samples_[frame * channels_];
        return StreamFrame(frame);
    }
    /// The stored samples, interleaved (SAMPLE_SCALE is 1.0); empty for a streamed clip.
    const std::vector<int16_t>& samples() const { return samples_; }
    /// A stand-in whose file has not arrived: a source that loops it waits for the sound, one
    /// that would play it once is not heard.
    bool Pending() const { return pending_; }
    /// Read from its file as it plays.
    bool Streamed() const { return stream_ != nullptr; }
    /// A streamed clip whose file could no longer be read: it plays no more.
    bool Failed() const;

private:
    struct Stream;
    const int16_t* StreamFrame(size_t frame);

    std::string name_;
    int channels_ = 1;
    int rate_ = RATE;
    size_t frames_ = 0;
    std::vector<int16_t> samples_;
    std::unique_ptr<Stream> stream_;
    bool pending_ = false;
};

} // namespace engine
