#pragma once
// Hands a short text to the platform for the player to pass on: the browser's share sheet
// where the page has one (navigator.share), else its clipboard (navigator.clipboard); the
// system clipboard on the desktop (SDL's). Nothing where there is no display (headless).
//
//   engine::ShareText("Facefall daily 2027-01-04: 1234 points");

#include <string>

namespace engine {

/// False when the platform took none of it (no display, the clipboard refused); in the
/// browser the page decides later and this says only that it was handed over.
bool ShareText(const std::string& text);

} // namespace engine
