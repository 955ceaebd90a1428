#pragma once
// A decoded sound: samples at the mixer's rate, mono or stereo interleaved.
//
// WAV files are decoded once (PCM 8/16/24/32-bit integer, 32/64-bit float, plain or
// extensible format; mono or stereo; any rate from 1 kHz to 384 kHz) and converted to
// AudioClip::RATE. Files larger than MAX_FILE_BYTES or longer than MAX_SECONDS are refused.
// Samples are kept as 16-bit integers (the game's cues are 16-bit files): the 72 s of
// background music take 7 MB so, against 14 MB as floats.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// Sample rate of every clip and of the mixer, in frames per second.
    static constexpr int RATE = 48000;
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr double MAX_SECONDS = 300.0;
    /// Stored value of 1.0, as in 16-bit WAV files, which are so kept exactly; samples are
    /// clamped to -32768..32767, so the loudest positive one reads 32767 / 32768.
    static constexpr float SAMPLE_SCALE = 32768.f;

    /// Decodes a WAV file. On failure returns nullptr and puts the reason in `error`.
    static std::shared_ptr<AudioClip> DecodeWav(std::span<const unsigned char> bytes, std::string name,
                                                std::string* error = nullptr);
    /// A clip from samples already at RATE (interleaved when stereo), kept to 16 bits (see
    /// SAMPLE_SCALE); channels 1 or 2.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, std::vector<float> samples);

    const std::string& Name() const { return name_; }
    int channels() const { return channels_; }
    /// Length in sample frames (one value per channel each).
    size_t frames() const { return channels_ ? samples_.size() / channels_ : 0; }
    /// Length in seconds.
    double length() const { return double(frames()) / RATE; }
    /// Sample of channel `ch` at frame `frame`, -1 to just under 1; mono clips answer for
    /// both channels.
    float Sample(size_t frame, int ch) const {
        return float(samples_[frame * channels_ + (channels_ == 2 ? ch : 0)]) * (1.f / SAMPLE_SCALE);
    }
    /// The stored samples, interleaved (SAMPLE_SCALE is 1.0).
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    std::string name_;
    int channels_ = 1;
    std::vector<int16_t> samples_;
};

} // namespace engine
