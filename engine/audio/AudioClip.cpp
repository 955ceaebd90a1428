#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

/// A sample of -1..1 as stored: rounded to the nearest step, clamped to the 16-bit range,
/// silence for NaN. Plain arithmetic, so the decode loops stay free of library calls.
inline int16_t ToStored(float v) {
    const float s = v * AudioClip::SAMPLE_SCALE;
    if (s != s) return 0;
    if (s <= -32768.f) return -32768;
    if (s >= 32767.f) return 32767;
    return int16_t(int(s + (s >= 0 ? 0.5f : -0.5f)));
}

/// Stores `count` interleaved samples (`sample(i)` reads the i-th, -1..1) at the mixer's rate:
/// as they are at that rate, else by linear interpolation between the source frames.
template <class Sample>
void Convert(Sample sample, size_t count, int ch, uint32_t rate, std::vector<int16_t>& out) {
    const size_t inFrames = count / ch;
    if (rate == uint32_t(AudioClip::RATE)) {
        out.resize(count);
        for (size_t i = 0; i < count; ++i) out[i] = ToStored(sample(i));
        return;
    }
    const double step = double(rate) / AudioClip::RATE;
    const size_t outFrames = inFrames ? size_t(std::ceil(inFrames / step)) : 0;
    out.resize(outFrames * ch);
    // The source position in 32.32 fixed point: off by under a hundredth of a frame after
    // five minutes of sound, and no floating-point division or rounding per sample.
    const uint64_t stepFixed = (uint64_t(rate) << 32) / uint64_t(AudioClip::RATE);
    uint64_t pos = 0;
    for (size_t o = 0; o < outFrames; ++o, pos += stepFixed) {
        const size_t i0 = std::min(size_t(pos >> 32), inFrames - 1);
        const size_t i1 = std::min(i0 + 1, inFrames - 1);
        const float t = float(uint32_t(pos)) * (1.f / 4294967296.f);
        for (int c = 0; c < ch; ++c) {
            const float a = sample(i0 * ch + c), b = sample(i1 * ch + c);
            out[o * ch + c] = ToStored(a + (b - a) * t);
        }
    }
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

struct Format {
    int tag = 0; // 1 integer PCM, 3 float
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

bool ReadFormat(const unsigned char* p, uint32_t size, Format& f, std::string* error) {
    if (size < 16) return Fail(error, "format chunk too short");
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == 0xFFFE) { // extensible: the real tag opens the sub-format GUID
        if (size < 40) return Fail(error, "extensible format chunk too short");
        f.tag = U16(p + 24);
    }
    if (f.tag != 1 && f.tag != 3)
        return Fail(error, "unsupported encoding " + std::to_string(f.tag) + " (PCM or float only)");
    if (f.channels < 1 || f.channels > 2)
        return Fail(error, std::to_string(f.channels) + " channels (mono or stereo only)");
    if (f.rate < 1000 || f.rate > 384000) return Fail(error, "sample rate " + std::to_string(f.rate) + " out of range");
    const bool intOk = f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.tag == 3 && (f.bits == 32 || f.bits == 64);
    if (!intOk && !floatOk) return Fail(error, std::to_string(f.bits) + "-bit samples are not supported");
    if (f.blockAlign != f.channels * (f.bits / 8)) return Fail(error, "block size does not match the format");
    return true;
}

float ReadSample(const unsigned char* p, const Format& f) {
    if (f.tag == 3) {
        if (f.bits == 32) {
            float v;
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
            return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
        }
        uint64_t u = U32(p) | (uint64_t(U32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &u, 8);
        return std::isfinite(v) ? float(std::clamp(v, -1.0, 1.0)) : 0.f;
    }
    switch (f.bits) {
    case 8:
        return (int(p[0]) - 128) / 128.f; // 8-bit WAV is unsigned
    case 16:
        return int16_t(U16(p)) / 32768.f;
    case 24: {
        int32_t v = int32_t(p[0] << 8 | p[1] << 16 | uint32_t(p[2]) << 24) >> 8;
        return v / 8388608.f;
    }
    default:
        return float(int32_t(U32(p)) / 2147483648.0);
    }
}

const bool registered = [] {
    Resources::RegisterLoader<AudioClip>({".wav"}, [](const AssetSource& s) -> std::shared_ptr<AudioClip> {
        std::string error;
        const size_t slash = s.path.find_last_of('/');
        auto clip =
            AudioClip::DecodeWav(s.bytes, slash == std::string::npos ? s.path : s.path.substr(slash + 1), &error);
        if (!clip) Log::Error("audio: refused \"" + s.file + "\": " + error);
        return clip;
    });
    return true;
}();

} // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::span<const unsigned char> bytes, std::string name,
                                                std::string* error) {
    auto fail = [&](std::string why) {
        Fail(error, std::move(why));
        return std::shared_ptr<AudioClip>();
    };
    if (bytes.size() > MAX_FILE_BYTES) return fail("file larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MiB");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    Format fmt;
    bool haveFmt = false;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t size = U32(chunk + 4);
        const size_t avail = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > avail) return fail("format chunk runs past the end of the file");
            if (!ReadFormat(chunk + 8, uint32_t(size), fmt, error)) return nullptr;
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt) return fail("sample data before the format chunk");
            // Writers that stream often leave the size unpatched; take what is there.
            data = chunk + 8;
            dataSize = std::min(size, avail);
            break;
        }
        if (size > avail) break;
        pos += 8 + size + (size & 1); // chunks are padded to even sizes
    }
    if (!haveFmt) return fail("no format chunk");
    if (!data) return fail("no sample data");

    const size_t inFrames = dataSize / fmt.blockAlign;
    const double seconds = double(inFrames) / fmt.rate;
    if (seconds > MAX_SECONDS) return fail("longer than " + std::to_string(int(MAX_SECONDS)) + " s");

    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = fmt.channels;
    const size_t values = inFrames * fmt.channels;
    const int bytesPer = fmt.bits / 8;
    if (fmt.tag == 1 && fmt.bits == 16) // the common case, without a per-sample format switch
        Convert([data](size_t i) { return float(int16_t(U16(data + 2 * i))) * (1.f / 32768.f); }, values, fmt.channels,
                fmt.rate, clip->samples_);
    else
        Convert([&](size_t i) { return ReadSample(data + i * bytesPer, fmt); }, values, fmt.channels, fmt.rate,
                clip->samples_);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = channels == 2 ? 2 : 1;
    const size_t count = samples.size() - samples.size() % clip->channels_;
    clip->samples_.resize(count);
    for (size_t i = 0; i < count; ++i) clip->samples_[i] = ToStored(samples[i]);
    return clip;
}

} // namespace engine
