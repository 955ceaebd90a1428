#pragma once
// --autoplay: the bot plays through the pointer, headless or in the window as a demo, and
// prints one line per game given up:
//
//   game=1 level=11 score=532 drops=140 continues=1 bombs=2 hearts=1 rewards=1 seconds=312.5 objects=212 bodies=6
//   tweens=3
//   ...
//   level 9 reached in 12 of 50 games (24%)
//
// objects, bodies and tweens are the engine's counts once the next game has settled: the
// first game creates what lives for the whole run, and after it they stay the same unless a
// game leaves something behind.

#include "game/AutoPlayer.h"

#include <cstdio>

namespace engine {
class Engine;
}

class AutoplayRun {
public:
    /// `games` 0 plays without end.
    AutoplayRun(int games, AutoPlayer::Options options, std::FILE* out);
    /// Lets the bot act before a frame and prints the games finished since the last call.
    void Step(engine::Engine& engine);
    /// All the games asked for are played (never with `games` 0).
    bool Done() const;
    /// True when the bot is stuck; says so once.
    bool Stalled(const engine::Engine& engine);
    /// Prints the share of games that reached each level; false when the output could not
    /// be written.
    bool Finish();

private:
    AutoPlayer bot_;
    int games_;
    std::FILE* out_;
    size_t printed_ = 0;
    bool stallReported_ = false;
};
