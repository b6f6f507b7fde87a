// The level-complete sequence over a game: the cork drops into the full
// bottle, the bottle shakes, crouches and bursts, the eyes fly out in a
// fountain, the bottle drains while the level bonus is paid into the score
// (the figure flashing at every thousand), "Ready" shows the next level, and
// the board reopens with fresh colours.
//
// Phases: 0 waits for the last eyes to land, 1 the cork drops, 2 it settles,
// 3 a pause, 4 the bottle shakes, 5 it crouches, 6 it jumps, 7 it drains and
// pays (two steps per update), 8 the bonus fades and the level rises, 9 the
// display fades, 10 the sequence ends.
#pragma once

#include "gui/Gadget.h"
#include "core/GlowText.h"
#include "base/ObjectManager.h"
#include "base/String.h"

class GameInterface;

class Levelup final : public Gadget
{
public:
    explicit Levelup(GameInterface* game);
    ~Levelup() override;
    // The game screen is going away: forget it and draw nothing more.
    void Detach() { game = nullptr; }
    void Update() override;
    void Draw() override;
    // The game's menu button stays reachable through the sequence.
    bool HitTest(float x, float y) override;

    // The bonus as written on screen: "%d" with a comma before every full group of three digits.
    static String BonusText(int bonus);
    // What the sequence pays into the score and shows: the level (at most 10)
    // times the per-level bonus (1000, doubled in Expert).
    static int BonusTotal(int level, bool expert);

    // The sequence's state (a saved game keeps it).
    int phase = 0;
    int phaseTicks = 0;
    float fadeCircle = 0, fadeDisplay = 0;
    float fadeBonus = 0, fadeReady = 0;
    float marqueeAlpha = 0;
    int marqueeScroll = 0;
    // Turns the spiral of the veil behind the sequence (degrees).
    float spiralAngle = 0;
    float wobble = 0;
    float drainPerTick = 0;
    int bonusTotal = 0;
    int bonusLevel = 1;
    float bonusShown = 0;
    int milestoneTicks = 0;
    int chimeStep = 0;

    // Whether the level was raised already ("Ready" shows). A saved game does
    // not keep it: it follows from the phase that was saved (see RaisedAt).
    bool LevelRaised() const { return levelRaised; }
    void SetLevelRaised(bool raised) { levelRaised = raised; }
    // The level is raised in phase 8 as the bonus fades below 0.25, and stays
    // raised from then on.
    static bool RaisedAt(int phase, float fadeBonus) { return phase >= 9 || (phase == 8 && fadeBonus < 0.25f); }

private:
    // One step of phase 7 (the drain); true when the phase ended.
    bool DrainStep();
    // The shown bonus reached a thousand (or the drain ended): chime, snap, flash.
    void Milestone(int flashTicks);

    GameInterface* game;
    ObjectManager effects;
    GlowText flashFigure;
    int sparkleTicks = 0;
    bool levelRaised = false;
};
