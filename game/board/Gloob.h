// One round, furry creature on the board: the thing the player slides,
// matches and pops. The Board owns it, keeps it in its grid and its piece
// manager, and tells it each frame where to draw itself. The gloob owns its
// looks and moods: colour, eyes, wobble, squash, blinking, sleep, the short
// expressions it plays when poked, and the lock, super, fat and rainbow looks.
#pragma once

#include "base/Color.h"
#include "base/Object.h"
#include "base/Point.h"

#include <vector>

class Board;
class Sprite;

// How many colours new gloobs draw from (8 at start; a developer key switches to 4).
extern int gGloobColorCount;

// Colour indices.
enum GloobColor
{
    kRed,
    kGreen,
    kBlue,
    kOrange,
    kYellow,
    kPurple,
    kWhite,
    kTeal,
    kRainbow,
};

class Gloob final : public Object
{
public:
    // The eye layout of the gloob art, per eye style (0..3): the two eye
    // centres in the 80 x 80 frame of the eye strip, and how far a pupil
    // reaches from its centre along x and y. Zens wear the same eyes.
    struct EyeLayout
    {
        float lx, ly, rx, ry, reachX, reachY;
    };
    static const EyeLayout& Eyes(int eyeStyle);

    // color -1 draws one from the board's own generator.
    Gloob(Board* board, int color = -1);
    ~Gloob() override;

    void Update() override;
    void Draw() override;
    // The lock image on top of everything (the Board calls it after all gloobs).
    void DrawLockOverlay();

    // Clears lock, super and fur loss (and fat unless kept); blinks and wakes.
    void ResetLooks(bool keepFat);
    // Locks the gloob; the lock drops in from scale 60.
    void Lock();
    void Recolor(class Random& generator);
    void Wake();
    void SpinEyes();
    void Stare();
    void Unstare();
    void GiveOutfit();
    void Blink(int ticks);

    // Reactions to clicks; each returns whether it started.
    bool Poke();
    bool Oggle();
    bool Cough();
    bool SmallSneeze();
    bool HugeSneeze();
    bool FatPoke();
    bool FatDizzy();
    bool FatHurk();
    bool FatRelief();

    bool IsAsleep() const { return sleepTicks == 0; }
    // Normal as the group rules mean it: neither super nor fat (a locked or a
    // rainbow gloob is normal).
    bool IsNormal() const { return !super && !fat && !fatPart; }

    Board* board;
    int squashFreezeTicks = 50;
    bool reserved = false;
    std::vector<Point> drawPositions;
    int color = 0;
    float wobblePhase = 0;
    // The wobble as drawn (fur picture, eyes' bob): it follows wobblePhase on
    // the slow idle clock (core/IdleClock.h); each gloob keeps its own phase.
    float shownPhase = 0;
    float wobbleDirection = 1;
    float wobbleSpeed = 0;
    float lastX = 0, lastY = 0;
    float squashDown = 0, squashLeft = 0, squashRight = 0, squashUp = 0;
    int eyeStyle = 0;
    float eyeOffsetX = 0, eyeOffsetY = 0;
    int pupilStyle = 0;
    float lookAngle = 0;
    bool blinking = false;
    int blinkTicks = 0;
    bool fat = false;
    bool fatPart = false;
    float partOffsetX = 0, partOffsetY = 0;
    bool locked = false;
    float scale = 1;
    bool super = false;
    int haloTicks = 0;
    float previewGlow = 0;
    float strongGlow = 0;
    float shake = 0;
    bool expressing = false;
    bool wincing = false;
    bool dizzy = false;
    bool sneezing = false;
    int expression = 0;
    int expressionTicks = 0;
    Point expressionOffset;
    float expressionWobble = 0;
    bool relieved = false;
    int spinTicks = 0;
    bool naked = false;
    float nakedFade = 0;
    Sprite* outfit = nullptr;
    bool hasOutfit = false;
    bool staring = false;
    int sleepTicks = 30000;
    int sleepCount = 0;
    Point sleepZPosition;

private:
    bool StartExpression(int kind);
    void AdvanceExpression();
    void DrawAt(float x, float y);
    void DrawEyes(float ex, float ey, bool isFat);
    // Where the eyes drawn at (ex, ey) look to follow the mouse (degrees).
    float HoverLookAngle(float ex, float ey) const;
    // The grid cell that holds this gloob, or false.
    bool FindCell(int& column, int& row) const;
};
