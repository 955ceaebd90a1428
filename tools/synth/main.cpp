// facefall_synth OUTDIR [NAME...]
// Writes the named cues (all of them by default) as OUTDIR/<name>.wav.
// facefall_synth --list prints the cue names, one a line.

#include <cstdio>
#include <string>
#include <vector>

#include "Cues.h"
#include "Synth.h"
#include "Wav.h"

// Exits with 2 when no argument is given and 1 when at least one cue failed. A failed cue is
// counted and the rest are still rendered.
int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is not read when it is missing.
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: facefall_synth OUTDIR [NAME...] | --list\n");
        return argc < 2 ? 2 : 0;
    }
    if (std::string(argv[1]) == "--list") {
        for (const auto& n : synth::CueNames()) std::printf("%s\n", n.c_str());
        return 0;
    }
    const std::string dir = argv[1];
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) names = synth::CueNames();
    int failures = 0;
    for (const auto& name : names) {
        const synth::Clip clip = synth::RenderCue(name);
        // RenderCue reports an unknown name only through an empty clip, so this test must come
        // before writing.
        if (clip.samples.empty()) {
            std::fprintf(stderr, "facefall_synth: unknown cue '%s'\n", name.c_str());
            ++failures;
            continue;
        }
        std::string error;
        // The stream does not create folders, so OUTDIR must already exist.
        if (!synth::WriteWav(dir + "/" + name + ".wav", synth::SAMPLE_RATE, clip.channels, clip.samples, error)) {
            std::fprintf(stderr, "facefall_synth: %s\n", error.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
