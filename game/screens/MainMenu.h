// The hub screen: the four game modes, the bonus mode once unlocked, high
// scores, trophies, options, the player's profile and quitting. Before a game
// starts it offers to continue a saved game, asks for the difficulty (Classic
// and Speed) and calls for the tutorial unless the player switched it off;
// then it sets the game-mode flags and starts the screen transition.
#pragma once

#include "core/Screens.h"
#include "gui/Button.h"
#include "gui/Gadget.h"
#include "core/GameMode.h"
#include "base/ObjectManager.h"

#include <string>
#include <vector>

class Font;
class App;
class Sprite;

class MainMenu final : public Gadget
{
public:
    // Starts the menu tune and builds the buttons, the welcome panel and the halos.
    explicit MainMenu(App* app);
    ~MainMenu() override;

    void Update() override;
    void Draw() override;
    void DrawOverlay() override;
    void OnCommand(Gadget& sender) override;
    // The keys start on Classic; Escape presses Quit.
    Gadget* DefaultFocus() override { return &classicButton; }
    Gadget* CancelGadget() override { return &quitButton; }
    // Tab walks the screen as it is read: row by row from the top (a row is
    // the buttons whose tops are level), left to right along a row.
    std::vector<Gadget*> FocusOrder() override;

    // Whether the saved game at the path can be continued: the loader's own
    // check of the whole record. A file that fails it is set aside and the
    // player told.
    static bool SavedGameUsable(const std::string& path);
    // SavedGameUsable, and the message about a refused file shown at once.
    bool SavedGameOffered(const std::string& path);
    // The name as the welcome panel shows it: cut with "~" when its characters
    // are together wider than `maxWidth` in the font.
    static std::string FitCaption(const Font* font, const std::string& name, int maxWidth = kCaptionWidth);

    // The captions over the centre panel: one per mode button, the bonus mode, and the welcome panel.
    enum Item
    {
        kClassicItem = 0,
        kMindbenderItem = 1,
        kSpeedItem = 2,
        kZenItem = 3,
        kWelcomeItem = 4,
        kBonusItem = 5,
    };
    static constexpr int kCaptionWidth = 224;
    // Where the welcome heading is centred, and the room its words have there:
    // the welcome plate's gold trim (painted into the menu background), whose
    // rounded corners come in at the heading's height, less a margin.
    static constexpr float kWelcomeX = 403, kWelcomeY = 175;
    static constexpr float kHeadingRoomLeft = 277, kHeadingRoomRight = 529;

    const std::string& ProfileCaption() const { return caption; }
    // The caption now drawn and its opacity (it fades out and in when the pointer moves on).
    int ShownItem() const { return shownItem; }
    float CaptionAlpha() const { return captionAlpha; }
    bool BonusShown() const { return bonusShown; }
    // Whether the last game chosen here called for the how-to-play tutorial.
    bool TutorialRequested() const { return tutorialRequested; }
    int EffectCount() const { return effects.Count(); }
    // Reloads the welcome picture and the name after a change of player.
    void RefreshProfile();

    Button optionsButton, quitButton, trophyButton, highScoresButton;
    Button classicButton, mindbenderButton, speedButton, zenButton;
    Button bonusButton, profileButton;

protected:
    App* app;

private:
    enum class Command
    {
        Quit = 1,
        Options,
        Profile,
        Bonus,
        Classic,
        Speed,
        Zen,
        Puzzles,
        Trophies,
        HighScores,
    };
    // The mode buttons in item order.
    Button* ModeButton(int item);
    int HoveredItem();
    // Shows the bonus button; with the ring, bursts of light fly out of it.
    void RevealBonus(bool withRing);
    // The difficulty question and, unless switched off, the tutorial; false
    // when the player backed out of it or the program is quitting meanwhile.
    bool AskNewGame(Difficulty& difficulty);
    // The continue question's answer: 1 continue, 0 new game, or backed out.
    int AskContinue();
    bool TutorialSwitchedOff() const;
    void StartTutorial();
    void StartGame(GameMode mode, Difficulty difficulty, bool resume, ScreenOperation operation);
    void StartScreen(ScreenOperation operation);
    // The caption of the hovered item, or the welcome panel.
    void DrawCaption(int item);

    Sprite* welcome = nullptr;
    std::string caption;
    std::string captionSource;
    bool captionSourceNew = false;
    ObjectManager effects;
    float haloAngle[4] = {};
    float haloSpeed[4] = {};
    float captionAlpha = 1;
    int shownItem = kWelcomeItem;
    int frame = 0;
    bool bonusShown = false;
    bool tutorialRequested = false;
};
