// The reward past the puzzle mode's last level: a slowly turning star field
// under a colour-cycling sky, with dancing gloobs that spiral out from the
// centre, introduced by a caption. The Menu button runs the in-game menu; its
// "main menu" answer leaves for the main menu.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"
#include "base/ObjectManager.h"
#include "base/Point.h"

#include <list>
#include <memory>
#include <vector>

class App;
class GlowText;

class Dance final : public Gadget
{
public:
    static constexpr int kStarCount = 200;
    // The caption is shown for 700 updates, then ten dancers burst out.
    static constexpr float kIntroTicks = 70;
    // At most this many dancers on the screen at once (30 in all in safe mode).
    static constexpr int kMostDancers = 40;

    struct Star
    {
        Point position;
        float angle = 0, scale = 1, brightness = 1;
    };
    struct Dancer
    {
        Point position, orbitCentre;
        float sizeFactor = 0, fadeIn = 0, alpha = -2;
        int colour = 0;
        float phase = 0, speed = 0.2f;
        int eyes = 0, pupils = 0;
        int blink = 0;
        bool special = false, glowing = false;
    };

    // Places the stars and the first three dancers, makes the caption and fades the dance music in.
    explicit Dance(App* app);
    ~Dance() override;

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Escape presses the way back.
    Gadget* CancelGadget() override { return &menuButton; }

    // Adds a dancer at the point (or at the spawn point when null) and moves
    // the spawn point; now and then a star-shaped dancer follows at once.
    void SpawnDancer(const Point* at = nullptr);
    bool ShowsCaption() const { return !caption.empty(); }

    std::vector<Star> stars;
    // Newest first.
    std::list<Dancer> dancers;
    Point spawnPoint{400, 300};
    float spin = 0.1f;
    float fieldAngle = 0;
    float swirlAngle = 0;
    float skyPhase[2] = {0, 1};
    float introTimer = kIntroTicks;
    float wobble = 0;
    ObjectManager effects;
    Button menuButton;

private:
    enum class Command
    {
        MainMenu = 1,
    };
    void BuildCaption();
    void DrawCaption();
    void DrawSky();
    void DrawStars();
    void DrawDancer(const Dancer& dancer);

    App* app;
    // The caption, one picture per line: dark letters in a white halo.
    std::vector<std::unique_ptr<GlowText>> caption;
    float captionLineHeight = 0;
};
