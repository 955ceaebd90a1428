#pragma once
// The background music: a calm tune in C major, 48 bars at 90 beats a minute (128 s), in six
// sections of eight bars, A B A' C A'' B': the theme, a rising answer, the theme varied, a
// bridge on the relative minor, the theme in full, and the answer thinned out to lead back.
// A bass line, a soft pad, broken chords and bells join and leave by section under a
// plucked melody, so the loop repeats only after its whole length. Mono and tonal (no
// noise), so it compresses well; every voice wraps round the end of the buffer, so the tail
// of the last bar sounds under the first and the loop joins without a seam.

#include "Cues.h"

namespace synth {

/// Seconds of the tune before it repeats.
float MusicSeconds();

/// The tune, levelled below the cues: "background_music", one channel.
Clip RenderMusic();

} // namespace synth
