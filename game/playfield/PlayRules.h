#pragma once
// The play field's rules and timings: every number the play plays by, with its unit and why
// it has its value. Change a rule here and nowhere else; a component that names a rule the
// way its templates and callers know it (Emoji::GameOverTime) refers to it here. The score
// feedback and the vibrations, which tell the player what the play did, are here too; how an
// effect looks (a squash's steps, a fade, a trail) stays with the component that draws it.

#include "game/screens/BtnType.h"

#include <array>
#include <limits>

struct PlayRules {
    // Levels.
    /// The top level: it never merges, and a heart never merges with it.
    static constexpr int MAX_EMOJI_INDEX = 21;
    /// The level whose forming plays the watermelon cue instead of the merge cue.
    static constexpr int WATERMELON_LEVEL = 20;
    /// Merges that form this level or a higher one open the new-emoji screen.
    static constexpr int NEW_EMOJI_VIEW_LEVEL = 9;
    /// A continue clears the pieces up to this level (as built); the bigger ones stay.
    static constexpr int CONTINUE_CLEARS_UP_TO_LEVEL = 6;

    // Spawning and dropping.
    /// Gravity on a piece, as a multiple of the world's (PhysicsWorld::DEFAULT_GRAVITY): more
    /// than the world's own, so a dropped piece lands quickly and a pile settles sooner.
    static constexpr float GRAVITY_SCALE = 1.5f;
    /// Seconds between a release and the next spawn: long enough for the dropped piece to
    /// leave the spawn point.
    static constexpr float NEXT_EMOJI_DELAY = 0.51f;
    /// The spawn point lies this fraction of the screen height (pixels, 1 / 4.5) above the
    /// container's own local position, read when the game screen starts.
    static constexpr float SPAWN_HEIGHT_DIVISOR = 4.5f;
    /// Seconds a spawned piece takes to grow from nothing to its size.
    static constexpr float SPAWN_GROW_SECONDS = 0.2f;
    /// Levels of a game's first pieces by spawn counter (0 to 4; the k-th piece has counter k):
    /// a gentle opening of 1, 1, 2, 3.
    static constexpr std::array<int, 5> OPENING_LEVELS{1, 1, 1, 2, 3};
    /// From counter 5 on the level is drawn: one uniform r in [0, 1] and a band of the table
    /// below, the first whose last counter is at least the counter. The piece has level i + 1
    /// for the first i with r < below[i] (0 ends the band; r = 1 gives level 1). Spawned
    /// pieces stay at level 5 or less, so the player builds everything bigger.
    struct SpawnBand {
        int lastCounter;
        std::array<double, 5> below;
    };
    static constexpr std::array<SpawnBand, 3> SPAWN_BANDS{{
        {9, {0.3, 0.5, 0.7, 1.0, 0}},                                   // 30, 20, 20, 30 per cent of levels 1 to 4
        {29, {0.3, 0.5, 0.7, 0.9, 1.0}},                                // 30, 20, 20, 20, 10 per cent of levels 1 to 5
        {std::numeric_limits<int>::max(), {0.15, 0.3, 0.5, 0.75, 1.0}}, // 15, 15, 20, 25, 25 per cent of levels 1 to 5
    }};

    // Merging and scoring.
    /// Seconds between the merges of one chain: each merge accepted while others wait is
    /// carried out this much later than the one before it, so a chain reads one by one.
    static constexpr float MERGE_STAGGER_SECONDS = 0.2f;
    /// Seconds per point while the score label counts up to the new score.
    static constexpr float SCORE_COUNT_STEP_SECONDS = 0.06f;
    /// The merge of a chain (the merges that follow one drop) from which each plays the combo
    /// cue, one step higher each time: the first merge of a drop is a plain merge.
    static constexpr int COMBO_CUE_FROM = 2;

    // Score feedback, on the game screen's effects layer.
    /// A merge's "+N" rises this many design units from the merge point over this many
    /// seconds, slowing as it goes: long enough to read, gone before a chain's next few.
    static constexpr float SCORE_FLOAT_RISE_UNITS = 140.f;
    static constexpr float SCORE_FLOAT_RISE_SECONDS = 0.9f;
    /// Seconds the "+N" takes to appear, and the seconds of its fade, which ends with the rise.
    static constexpr float SCORE_FLOAT_APPEAR_SECONDS = 0.08f;
    static constexpr float SCORE_FLOAT_FADE_SECONDS = 0.45f;
    /// The merge of a chain from which the combo counter shows ("Combo ×2"): the first one
    /// that plays a combo cue.
    static constexpr int COMBO_FIRST_SHOWN = COMBO_CUE_FROM;
    /// Seconds the counter stays after the chain's latest merge, then the seconds of its fade:
    /// a chain's merges come MERGE_STAGGER_SECONDS apart, so the counter holds through it.
    static constexpr float COMBO_HOLD_SECONDS = 0.9f;
    static constexpr float COMBO_FADE_SECONDS = 0.4f;
    /// Design units the counter hops up at each further merge of the chain, and the seconds
    /// it takes to settle back: the count is seen to change.
    static constexpr float COMBO_HOP_UNITS = 22.f;
    static constexpr float COMBO_HOP_SECONDS = 0.3f;

    // Haptics (with the player's vibration switch on).
    /// A vibration: milliseconds, and strength from 0 (the device's lightest) to 1.
    struct Buzz {
        int milliseconds = 0;
        float strength = 0;
    };
    /// A merge vibrates by the level it forms: a tick of MERGE_BUZZ_FIRST for level 2, growing
    /// evenly with each level to a thud of MERGE_BUZZ_TOP for the top, so big merges are felt
    /// as big. Short enough that a chain's merges, 0.2 s apart, stay apart.
    static constexpr Buzz MERGE_BUZZ_FIRST{15, 0.3f};
    static constexpr Buzz MERGE_BUZZ_TOP{80, 1.0f};
    static constexpr Buzz MergeBuzz(int formedLevel) {
        const int lo = 2, hi = MAX_EMOJI_INDEX;
        const int l = formedLevel < lo ? lo : formedLevel > hi ? hi : formedLevel;
        const float k = float(l - lo) / float(hi - lo);
        const float longer = float(MERGE_BUZZ_TOP.milliseconds - MERGE_BUZZ_FIRST.milliseconds) * k;
        // Never negative, so adding a half rounds it; std::lround is not constexpr.
        const int longerRounded = int(longer + 0.5f); // NOLINT(bugprone-incorrect-roundings)
        return {MERGE_BUZZ_FIRST.milliseconds + longerRounded,
                MERGE_BUZZ_FIRST.strength + (MERGE_BUZZ_TOP.strength - MERGE_BUZZ_FIRST.strength) * k};
    }
    /// The game over: one long, full vibration as the result screen opens.
    static constexpr Buzz GAME_OVER_BUZZ{400, 1.0f};

    /// Container units (design pixels) per second a held left or right key, or a pushed
    /// stick, moves the waiting piece: about a second from wall to wall.
    static constexpr float KEY_MOVE_SPEED = 1000.f;

    // Danger line and continue.
    /// Seconds a landed piece may rest on the danger line before the game is over; leaving the
    /// line refills its timer.
    static constexpr float LINE_SECONDS = 2.f;
    /// A line timer is spent once fewer seconds than this are left: frame deltas summed in
    /// floats may leave a crumb above 0 after exactly LINE_SECONDS, which would cost a frame.
    static constexpr float LINE_SPENT_BELOW_SECONDS = 0.01f;
    /// Seconds after a warning before a landed piece in the warning area may start another:
    /// the blinks take about two seconds, and the calm after them keeps a pile that stays near
    /// the line from blinking without end.
    static constexpr float WARNING_REARM_SECONDS = 5.f;
    /// The danger line blinks this many times, a third of a second apart, each blink fading
    /// in and out over a seventh of a second: six blinks in about two seconds, the time a
    /// piece may rest on the line.
    static constexpr int WARNING_BLINKS = 6;
    static constexpr float WARNING_BLINK_INTERVAL = 0.33333334f;
    static constexpr float WARNING_BLINK_FADE = 0.14285715f;
    /// Seconds between the removals of a continue, so the player sees each piece go.
    static constexpr float CONTINUE_REMOVAL_STEP_SECONDS = 0.05f;

    // Tools.
    /// Alpha of the play-field mask in bomb mode (dark enough to show the mode, light enough
    /// to aim through), and the seconds of its fades.
    static constexpr float MASK_ALPHA = 0.7f;
    static constexpr float MASK_SECONDS = 0.3f;
    /// Seconds bomb mode stays on after a throw, while the mask starts to fade: a second tap
    /// on a piece within them throws a second bomb.
    static constexpr float BOMB_MODE_AFTER_THROW_SECONDS = 0.2f;
    /// Seconds a thrown bomb flies to the point where its target was: the target may move
    /// meanwhile and is destroyed wherever it is on arrival.
    static constexpr float BOMB_FLIGHT_SECONDS = 1.5f;
    /// Radius of the blast circle in the bomb's local units (those of the pieces' sizes): a
    /// circle as wide as a level-11 piece, reaching the pieces around the target, not the jar.
    static constexpr float BLAST_RADIUS = 180.f;
    /// Seconds the blast circle stays open after arrival: pieces that fall or merge into it
    /// meanwhile are blasted too.
    static constexpr float BLAST_SECONDS = 1.2f;
    /// Tools granted by the tool reward screen's video button.
    static constexpr int VIDEO_REWARD_COUNT = 1;

    /// A grant of tools: which kind and how many (0: none).
    struct ToolReward {
        BtnType kind = BtnType::Boom;
        int count = 0;
    };
    /// What the new-emoji screen's video button grants for a level: two hearts for level 9,
    /// two bombs for level 10, nothing above (those screens show the score instead).
    static constexpr ToolReward NewEmojiReward(int level) {
        if (level == 9) return {BtnType::Heart, 2};
        if (level == 10) return {BtnType::Boom, 2};
        return {};
    }
};
