// The high-score screen: the five best Classic and the five best Speed scores
// under a turning arc of stars, the rows tinted in drifting pale colours, and
// a button back to the main menu. Reached after every game over and from the
// main menu.
#pragma once

#include "gui/Button.h"
#include "gui/Hyperlink.h"
#include "base/Color.h"
#include "gui/Gadget.h"
#include "core/GameMode.h"
#include "core/GlowText.h"


class App;
class HighScoreList;

class HighScores final : public Gadget
{
public:
    // Starts the high-score tune and renders both lists as they are now.
    explicit HighScores(App* app);
    ~HighScores() override;

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Escape presses the way back.
    Gadget* CancelGadget() override { return &menuButton; }

    static constexpr int kRows = 5;
    // The button back to the main menu.
    static constexpr float kButtonX = 267, kButtonY = 530, kButtonWidth = 267, kButtonHeight = 60;

    // The texts as rendered (a list, then a row): what the screen shows.
    const std::string& NameShown(int list, int row) const { return names[list][row].Text(); }
    const std::string& ScoreShown(int list, int row) const { return scores[list][row].Text(); }
    const Color& Tint() const { return tint; }
    float StarAngle() const { return starAngle; }

    Button menuButton;
    // "watch" beside each entry whose game was kept: plays it again in a window of its own.
    Hyperlink watch[2][kRows];
    // The journal each link plays (empty: no link on that row).
    const std::string& WatchJournal(int list, int row) const { return watchJournal[list][row]; }

private:
    enum class Command
    {
        MainMenu = 1,
    };
    void RenderList(int index, HighScoreList& list);
    // Sets up the "watch" links of a list's entries that have their games.
    void OfferGames(int index, GameMode mode, HighScoreList& list);
    // The tint `steps` steps of the drift after the current one.
    Color TintAfter(int steps) const;

    App* app;
    std::string watchJournal[2][kRows];
    GlowText titles[2];
    GlowText names[2][kRows];
    GlowText scores[2][kRows];
    Color tint;
    float speed[3] = {0.03f, 0.04f, 0.05f};
    bool rising[3] = {true, true, true};
    float starAngle = 0;
};
