#pragma once
// The player's wish to watch the kept best game (the pause screen's "Watch best game"),
// handed to whoever runs the frames (app/Watch.h plays the record on the game screen), and
// the answer when it cannot be watched, which the pause screen shows. An engine module.
//
//   BestGameWatch::Running().Ask();              // the pause screen's entry
//   if (watch.TakeAsked()) {}                    // the frame loop, after a frame

#include <string>

namespace engine {
class Engine;
}

class BestGameWatch {
public:
    explicit BestGameWatch(engine::Engine&) {}
    static BestGameWatch& Running();

    void Ask() { asked_ = true; }
    /// Whether it was asked since the last call.
    bool TakeAsked();
    /// The kept game cannot be watched: `term` (a translation key) says why on the pause screen.
    void Refuse(const std::string& term);
    /// The last answer's term, and how many answers were given (the pause screen shows each new one).
    const std::string& Refusal() const { return refusal_; }
    int Refusals() const { return refusals_; }

private:
    bool asked_ = false;
    std::string refusal_;
    int refusals_ = 0;
};
