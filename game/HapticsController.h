#pragma once
// The game's vibrations, as SoundController is its sounds: a merge (stronger and longer for a
// higher level) and the game over, each by the numbers of PlayRules, through the engine's
// Haptics (the gamepads' rumble on the desktop, navigator.vibrate in a browser) while the
// player's vibration switch (PlayerOptions, options.json "vibration") is on.

class HapticsController {
public:
    /// A merge that formed a piece of `formedLevel`.
    static void PlayMerge(int formedLevel);
    /// The game has ended (the result screen opens).
    static void PlayGameOver();
};
