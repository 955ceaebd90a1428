// The Ogg Vorbis decoder on arbitrary bytes: never a crash, a reason for every refusal, and
// an accepted clip within the limits whose every frame reads, streamed or whole, straight
// through and again after a jump (as a loop's seam and a source's time read it).

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = engine::AudioClip::FromOgg(std::vector<unsigned char>(data, data + size), "fuzz", &error);
    if (!clip) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (clip->channels() != 1 && clip->channels() != 2) std::abort();
    if (clip->length() > engine::AudioClip::MAX_SECONDS + 1) std::abort();
    const size_t n = clip->frames();
    for (size_t i = 0; i < n; ++i) (void)clip->Frame(i);
    for (size_t i : {n - 1, size_t(0), n / 2, n - 1}) (void)clip->Frame(i);
    return 0;
}
