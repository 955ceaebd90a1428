// The WAV decoder on arbitrary bytes: never a crash, a reason for every refusal, and an
// accepted clip within the limits with finite samples. Half the inputs are taken as whole
// files; the other half get a well-formed header built from their first bytes, so the
// fuzzer reaches the sample decoding without having to discover the container first.

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {
void Put16(std::vector<unsigned char>& b, uint16_t v) {
    b.push_back(v & 255);
    b.push_back(v >> 8);
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255);
}
void Tag(std::vector<unsigned char>& b, const char* t) { b.insert(b.end(), t, t + 4); }

std::vector<unsigned char> WithHeader(const uint8_t* data, size_t size) {
    const uint16_t format = (data[1] & 1) ? 3 : 1; // float or PCM
    const uint16_t channels = 1 + (data[2] % 3);   // 1..3 (3 must be refused)
    static const uint16_t kBits[] = {8, 16, 24, 32, 12};
    const uint16_t bits = kBits[data[3] % 5];
    const uint32_t rate = 8000u + 1000u * (data[4] % 90);
    const uint8_t* payload = data + 5;
    const size_t n = size - 5;
    std::vector<unsigned char> b;
    Tag(b, "RIFF");
    Put32(b, uint32_t(36 + n));
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, uint16_t(channels * bits / 8));
    Put16(b, bits);
    Tag(b, "data");
    Put32(b, uint32_t(n));
    b.insert(b.end(), payload, payload + n);
    return b;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes;
    if (size >= 5 && (data[0] & 1))
        bytes = WithHeader(data, size);
    else
        bytes.assign(data, data + size);
    std::string error;
    auto clip =
        engine::AudioClip::DecodeWav(std::span<const unsigned char>(bytes.data(), bytes.size()), "fuzz", &error);
    if (!clip) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (clip->channels() != 1 && clip->channels() != 2) std::abort();
    if (clip->length() > engine::AudioClip::MAX_SECONDS + 1) std::abort();
    for (size_t i = 0; i < clip->frames(); ++i)
        for (int c = 0; c < clip->channels(); ++c)
            if (!std::isfinite(clip->Sample(i, c)) || std::fabs(clip->Sample(i, c)) > 1.f) std::abort();
    return 0;
}
