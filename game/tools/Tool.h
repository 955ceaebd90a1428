#pragma once
// A tool's own rules. Its row of the tool table (ToolTable.h) says where it lives and what it
// excludes; the table does what every tool's button does alike (an empty stock opens the
// reward screen, a tool another armed one excludes does nothing) and asks the tool the rest,
// in this order: Usable, then IsArmed (Disarm) or CanArm (Arm).

class Emoji;

class Tool {
public:
    virtual ~Tool() = default;

    /// The tool is armed: the next press of its button disarms it.
    virtual bool IsArmed() const = 0;
    /// Whether its button acts at all now, armed or not.
    virtual bool Usable() const { return true; }
    /// Whether a press may arm it now.
    virtual bool CanArm() const { return true; }
    virtual void Arm() = 0;
    /// Puts it down, its stock unspent.
    virtual void Disarm() = 0;

    /// Every frame of the game screen, armed or not.
    virtual void Update() {}
    /// The player released the current piece (`piece`, none when it is gone) while the tool
    /// was armed; before the piece's physics is switched on.
    virtual void OnRelease(Emoji* piece) { (void)piece; }
    /// A new game began: it is no longer armed, and nothing of the old game is undone.
    virtual void OnNewGame() {}
};
