/*
 * Builds the complete file in memory, a 44-byte header and then the samples, and writes it in one
 * go. The Put helpers append low byte first, so the result does not depend on the byte order of
 * the machine.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {
namespace {

void Put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

bool WriteWav(const std::string& file, int sampleRate, int channels, const std::vector<float>& interleaved,
              std::string& error) {
    // Two bytes per value; interleaved already counts every channel, so channels is not multiplied
    // in.
    const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // This size leaves out the tag and itself, 8 of the 44 header bytes: 100 samples give 200 data
    // bytes and 236 here.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : interleaved) {
        // Without the clamp 1.2 would become 39320, which does not fit 16 bits and would turn
        // negative.
        const float c = std::clamp(s, -1.0f, 1.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }

    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot open " + file + " for writing";
        return false;
    }
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    f.close(); // the bytes reach the file only here
    // The stream keeps an earlier error, so this one test covers both the write and the close.
    if (!f) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

} // namespace synth
