#pragma once
// A strict reader of 16-bit PCM WAV files for checking the generated sound cues. It parses
// the RIFF chunks itself, so it does not share a fault with the engine's decoder.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace facefall::test {

struct Pcm16 {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples; // interleaved
    double Seconds() const { return channels ? double(samples.size()) / channels / sampleRate : 0.0; }
};

/// nullopt with `error` set when the file is missing, not RIFF/WAVE, not 16-bit PCM or truncated.
inline std::optional<Pcm16> ReadPcm16(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "missing";
        return std::nullopt;
    }
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    auto tag = [&](size_t at, const char* t) {
        return std::string(b.begin() + long(at), b.begin() + long(at) + 4) == t;
    };
    if (b.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    if (u32(4) + 8 != b.size()) {
        error = "RIFF size does not match the file";
        return std::nullopt;
    }
    Pcm16 pcm;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        if (at + 8 + size > b.size()) {
            error = "truncated chunk";
            return std::nullopt;
        }
        if (tag(at, "fmt ")) {
            if (size < 16 || u16(at + 8) != 1 || u16(at + 22) != 16) {
                error = "not 16-bit PCM";
                return std::nullopt;
            }
            pcm.channels = u16(at + 10);
            pcm.sampleRate = int(u32(at + 12));
            haveFormat = true;
        } else if (tag(at, "data")) {
            if (!haveFormat || size % (2u * pcm.channels) != 0) {
                error = "data before format, or a partial frame";
                return std::nullopt;
            }
            for (size_t i = at + 8; i < at + 8 + size; i += 2) pcm.samples.push_back(int16_t(u16(i)));
            return pcm;
        }
        at += 8 + size + (size & 1);
    }
    error = "no data chunk";
    return std::nullopt;
}

} // namespace facefall::test
