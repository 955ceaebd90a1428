#pragma once
// 16-bit PCM WAV writing for the synthesised cues.

#include <string>
#include <vector>

namespace synth {

/// Writes interleaved samples in [-1, 1] (clamped) as 16-bit PCM. Returns false, with the
/// reason in `error`, when the file cannot be written.
bool WriteWav(const std::string& file, int sampleRate, int channels, const std::vector<float>& interleaved,
              std::string& error);

} // namespace synth
