/*
 * Turns a format description and samples in -1..1 into the bytes of a WAV file. MakeWav wraps the
 * format chunk and the data chunk in a RIFF header; the steps can also be called one by one to
 * build other layouts. Chunk sizes are written as zero and patched once the content is there, with
 * a plain memcpy that relies on a little-endian machine.
 */
#pragma once
// Builds small WAV files in memory for audio tests.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace facefall::test {

// Nothing checks these fields against each other; they go into the header as they stand.
struct WavFormat {
    int tag = 1; // 1 integer PCM, 3 float, 0xFFFE extensible
    int channels = 1;
    int rate = 48000;
    int bits = 16;
    int subTag = 1; // the real encoding of an extensible file
};

// Low byte first, as WAV stores numbers: 0x1234 becomes 34 12. Higher bits are dropped.
inline void PutU16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
inline void PutU32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255);
}

/// The encoded bytes of one sample in -1..1.
inline void PutSample(std::vector<unsigned char>& b, const WavFormat& f, double v) {
    const bool isFloat = f.tag == 3 || (f.tag == 0xFFFE && f.subTag == 3);
    if (isFloat && f.bits == 32) {
        float x = float(v);
        uint32_t u;
        std::memcpy(&u, &x, 4);
        PutU32(b, u);
    } else if (isFloat && f.bits == 64) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        PutU32(b, uint32_t(u));
        PutU32(b, uint32_t(u >> 32));
    } else if (f.bits == 8) {
        // 8-bit WAV samples are unsigned around 128: -1, 0 and 1 become 1, 128 and 255.
        b.push_back((unsigned char)std::lround(128 + v * 127));
    } else {
        // For 16 bits the scale is 32767, so -1 becomes -32767 and the range is symmetric.
        const double scale = std::ldexp(1.0, f.bits - 1) - 1;
        const int64_t s = std::llround(v * scale);
        for (int i = 0; i < f.bits / 8; ++i) b.push_back((s >> (8 * i)) & 255);
    }
}

inline std::vector<unsigned char> FmtChunk(const WavFormat& f) {
    std::vector<unsigned char> c;
    const bool ext = f.tag == 0xFFFE;
    c.insert(c.end(), {'f', 'm', 't', ' '});
    // The extensible form adds 24 bytes: the 2-byte length field below and the 22 bytes it
    // announces.
    PutU32(c, ext ? 40 : 16);
    PutU16(c, f.tag);
    PutU16(c, f.channels);
    PutU32(c, f.rate);
    PutU32(c, f.rate * f.channels * f.bits / 8);
    PutU16(c, f.channels * f.bits / 8);
    PutU16(c, f.bits);
    if (ext) {
        PutU16(c, 22);
        PutU16(c, f.bits);
        PutU32(c, f.channels == 2 ? 3 : 4);
        PutU16(c, f.subTag);
        const unsigned char guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        c.insert(c.end(), guidTail, guidTail + 14);
    }
    return c;
}

inline std::vector<unsigned char> DataChunk(const WavFormat& f, const std::vector<double>& samples) {
    std::vector<unsigned char> c{'d', 'a', 't', 'a'};
    PutU32(c, 0);
    for (double v : samples) PutSample(c, f, v);
    // The size leaves out the chunk's own 8-byte head.
    const uint32_t size = uint32_t(c.size() - 8);
    std::memcpy(&c[4], &size, 4);
    return c;
}

/// RIFF/WAVE around the given chunks, in order.
inline std::vector<unsigned char> Riff(const std::vector<std::vector<unsigned char>>& chunks) {
    std::vector<unsigned char> b{'R', 'I', 'F', 'F'};
    PutU32(b, 0);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    for (auto& c : chunks) b.insert(b.end(), c.begin(), c.end());
    const uint32_t size = uint32_t(b.size() - 8);
    std::memcpy(&b[4], &size, 4);
    return b;
}

/// A whole file; `samples` interleaved when stereo.
inline std::vector<unsigned char> MakeWav(const WavFormat& f, const std::vector<double>& samples) {
    return Riff({FmtChunk(f), DataChunk(f, samples)});
}

/// `seconds` of a sine at `hz` and `amplitude`, mono at `rate`.
inline std::vector<double> Sine(double seconds, double hz, double amplitude = 1.0, int rate = 48000) {
    // Rounded, so that a product just under a whole number does not lose a sample.
    std::vector<double> s(size_t(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * M_PI * hz * double(i) / rate);
    return s;
}

} // namespace facefall::test
