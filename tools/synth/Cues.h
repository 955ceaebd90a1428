#pragma once
// The game's sound cues: every clip the sound catalogue names, rendered from code.

#include <string>
#include <vector>

namespace synth {

struct Clip {
    std::string name;           // file name without extension, e.g. "Combo_3"
    int channels = 1;           // 1: every clip, the music too, is mono
    std::vector<float> samples; // interleaved, 44100 Hz, levelled
};

/// Every cue name, in the order the catalogue preloads them.
std::vector<std::string> CueNames();

/// Renders one cue; an unknown name gives a clip with no samples.
Clip RenderCue(const std::string& name);

} // namespace synth
