/*
 * The main menu: it builds the corner and mode buttons, turns a faint glare behind each mode
 * plate, fades the centre panel between the welcome caption and the title and blurb of the hovered
 * mode, and shows the bonus button once it is unlocked. Each Update checks the shared game state
 * for a new unlock or a changed profile. OnCommand either opens a dialog (quit, options, profiles)
 * or starts a game. Starting a game asks about a saved game and the difficulty, may queue
 * HowToPlay::ShowOverNextGame, records the mode in the game state and only then starts the screen
 * transition, which disables the menu.
 */
#include "screens/MainMenu.h"
#include "base/Translation.h"
#include "base/Utf8.h"
#include "core/GameState.h"
#include "screens/ScreenDirector.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "effects/Animator_Light.h"
#include "dialogs/ByeByeDialog.h"
#include "dialogs/ContinueGame.h"
#include "dialogs/DifficultyDialog.h"
#include "core/Draw.h"
#include "base/FileUtil.h"
#include "modes/GameInterface.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "screens/HowToPlay.h"
#include "base/IOBuffer.h"
#include "audio/Music.h"
#include "dialogs/Options.h"
#include "Platform.h"
#include "dialogs/ProfilesDialog.h"
#include "base/Random.h"
#include "core/GameSettings.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kMenuFont = "Fonts\\bauhaus9336";
const char* const kBlurbFont = "Fonts\\bauhaus9316";
// Every button clicks with this sound. The hover sound differs by group: mode plates use the
// bright one, corner buttons the low one, and the profile hot spot a click.
const char* const kClickSound = "sounds\\gameselect";
const char* const kModeHoverSound = "sounds\\hilite";
const char* const kMenuHoverSound = "sounds\\hilitelow";
const char* const kProfileHoverSound = "sounds\\click";

// What a saved game begins with (written by the game's save).

// The mode buttons share one plate; their pictures are drawn over it.
constexpr float kPlateWidth = 200, kPlateHeight = 150;
// Where the buttons sit, top-left, and their sizes (kept when an image is missing).
struct Place
{
    // Top-left corner and size in screen pixels. The size also becomes the button's hit rectangle.
    float x, y, w, h;
};
constexpr Place kOptions{10, 420, 117, 80};
constexpr Place kQuit{673, 420, 117, 80};
constexpr Place kTrophies{614, 512, 81, 80};
constexpr Place kHighScores{105, 512, 81, 80};
constexpr Place kClassic{43, 203, kPlateWidth, kPlateHeight};
constexpr Place kMindbender{557, 203, kPlateWidth, kPlateHeight};
constexpr Place kSpeed{195, 361, kPlateWidth, kPlateHeight};
constexpr Place kZen{408, 361, kPlateWidth, kPlateHeight};
constexpr Place kBonus{369, 537, 62, 60};
constexpr Place kChangeProfile{339, 293, 130, 42};

// The pictures of the modes in item order, and their frames of the mode-title strip.
const char* const kModeIcons[4] = {"Textures\\classicgloob_menu", "Textures\\mindbender_menu",
                                   "Textures\\speedgloob_menu", "Textures\\zengloob_menu"};
// Indexed by item, like kBlurbs. Entry 4 holds no frame, in the slot where kBlurbs has an empty
// text.
constexpr int kTitleFrame[6] = {2, 0, 3, 1, -1, 4};

// What each mode is about, under its title in the centre panel (item order).
const char* const kBlurbs[6] = {
    TrNoop("Slide rows and columns to line up three or more gloobs of a colour. Fill the bottle to reach the "
           "next level!"),
    TrNoop("Every puzzle is a picture of gloobs, scrambled by sliding its rows and columns. Slide them back "
           "into place!"),
    TrNoop("Race the clock! The timer bar grows all the time and every pop pushes it back. Let it overflow "
           "and a gloob gets locked."),
    TrNoop("No clock and no game over. Every full bottle sets a zen spirit free to settle into a picture."),
    "",
    TrNoop("The secret bonus mode. Who knows what the gloobs have in store?"),
};
// Blurb lines wrap at this width. The first line sits at kBlurbY and each further line one font
// height lower.
constexpr float kBlurbWidth = 250;
constexpr float kBlurbY = 222;

// The centre panel.
constexpr float kCaptionX = 403, kCaptionY = 245;
constexpr float kSwirlX = 405, kSwirlY = 245;
constexpr float kChangeProfileX = 405, kChangeProfileY = 315;
// The mode's title sits higher than the welcome banner to leave room for its blurb.
constexpr float kModeTitleX = 403, kModeTitleY = 190;

// The caption's alpha changes by this much each update, so a full fade out or in takes 20 updates.
constexpr float kCaptionFade = 0.05f;
constexpr float kHaloOpacity = 0.5f;
// Multiplied by captionAlpha, so the swirl fades together with the welcome caption.
constexpr float kSwirlOpacity = 0.6f;

// The ring of light that reveals the bonus button.
constexpr int kRingStepDegrees = 15;
// Three lights leave each angle at these speeds, one per colour of kRingColours.
constexpr float kRingSpeeds[3] = {5, 3, 2};
// Each light starts a random distance, from gRandom.Get(kRingSpread), out along its direction, so
// the ring looks ragged.
constexpr int kRingSpread = 50;
// Gold for the fastest lights, then pink, then sky blue.
const Color kRingColours[3] = {Color(1, 0.8f, 0.2f, 1), Color(1, 0.45f, 0.8f, 1), Color(0.4f, 0.8f, 1, 1)};
} // namespace

MainMenu::MainMenu(App* owner) : app(owner)
{
    debugName = "MainMenu";
    keyNavigation = true;
    SetFullScreen();
    if (app)
        if (Music* music = Res().GetMusic()) music->PlaySong("Main Menu Theme", true);

    // Without an app no resources are loaded, and the buttons are set up with null sounds and
    // strips.
    Sound* click = app ? Res().Sfx(kClickSound) : nullptr;
    Sound* modeHover = app ? Res().Sfx(kModeHoverSound) : nullptr;
    Sound* menuHover = app ? Res().Sfx(kMenuHoverSound) : nullptr;
    // The rectangle is set from the Place before Setup, so a missing image still leaves a button
    // of the full size.
    auto build = [&](Button& b, const Place& at, const char* image, Sound* hover) {
        b.SetRect(at.x, at.y, at.w, at.h);
        b.Setup(this, app && image ? Res().Strip(image) : nullptr, at.x, at.y, click, hover);
    };
    build(optionsButton, kOptions, "Textures\\OptionsButton", menuHover);
    build(quitButton, kQuit, "Textures\\QuitButton", menuHover);
    build(trophyButton, kTrophies, "Textures\\TrophyRoomButton", menuHover);
    build(highScoresButton, kHighScores, "Textures\\HighScoresButton", menuHover);
    build(classicButton, kClassic, "Textures\\GameButton", modeHover);
    build(mindbenderButton, kMindbender, "Textures\\GameButton", modeHover);
    build(speedButton, kSpeed, "Textures\\GameButton", modeHover);
    build(zenButton, kZen, "Textures\\GameButton", modeHover);
    // The change-profile picture belongs to the welcome panel; the button is its hot spot.
    build(profileButton, kChangeProfile, nullptr, app ? Res().Sfx(kProfileHoverSound) : nullptr);
    // Only the hit rectangle is set here. The picture and sounds wait for RevealBonus, and
    // OnCommand ignores Bonus until bonusShown is set.
    bonusButton.SetRect(kBonus.x, kBonus.y, kBonus.w, kBonus.h);
    SetCommands<Command>({{&quitButton, Command::Quit},
                          {&optionsButton, Command::Options},
                          {&profileButton, Command::Profile},
                          {&bonusButton, Command::Bonus},
                          {&classicButton, Command::Classic},
                          {&speedButton, Command::Speed},
                          {&zenButton, Command::Zen},
                          {&mindbenderButton, Command::Puzzles},
                          {&trophyButton, Command::Trophies},
                          {&highScoresButton, Command::HighScores}});
    // The focus ring follows the art: oval plates, rounded squares.
    for (Button* b : {&classicButton, &mindbenderButton, &speedButton, &zenButton})
        b->focusCornerRadius = kPlateHeight / 2;
    for (Button* b : {&optionsButton, &quitButton, &trophyButton, &highScoresButton}) b->focusCornerRadius = 14;
    // If the bonus was unlocked earlier, the button is shown at once. The ring plays only if the
    // just-unlocked flag is set, and clearing the flag keeps the ring from playing a second time.
    if (app && State().begloobedUnlocked)
    {
        // Freshly unlocked (in the trophy room): the button arrives with its ring of lights.
        RevealBonus(State().begloobedJustUnlocked);
        State().begloobedJustUnlocked = false;
    }

    for (int i = 0; i < 4; i++)
    {
        haloAngle[i] = float(gRandom.Get(360));
        float v = gRandom.GetFloat(true) * 0.5f;
        // Example: v = 0.2 gives 0.7 × 0.03 = 0.021 degrees per update, and v = -0.2 gives -0.021.
        // The sign of v picks the direction, and the speed is never slower than 0.015.
        haloSpeed[i] = std::copysign((0.5f + std::fabs(v)) * 0.03f, v);
    }
    // The caption must exist before the first Draw; after this, Update only refreshes it when the
    // profile changes.
    RefreshProfile();
    TakeKeyboardFocus();
}

std::vector<Gadget*> MainMenu::FocusOrder()
{
    // The plates, the welcome panel's button and the corner buttons sit at
    // staggered heights: the default order (by centres) would put the corner
    // buttons between the mode plates. Buttons are read by their tops.
    constexpr float kRowSlack = 30;
    std::vector<Gadget*> order = {&classicButton, &mindbenderButton, &profileButton,   &speedButton,
                                  &zenButton,     &optionsButton,    &quitButton,      &highScoresButton,
                                  &trophyButton};
    // The bonus button is only on the screen once unlocked.
    if (bonusShown) order.push_back(&bonusButton);
    auto top = [](const Gadget* g) { return g->GetRect().y; };
    // Tops are sorted first; then each run of buttons whose tops lie within kRowSlack of the run's
    // first top is ordered by x.
    std::stable_sort(order.begin(), order.end(), [&](const Gadget* a, const Gadget* b) { return top(a) < top(b); });
    // Example: highscores (top 512), trophies (512) and bonus (537, 25 below) form one row,
    // ordered by x as highscores 105, bonus 369, trophies 614. Options at 420 lies 59 below speed
    // at 361, so it starts a new row.
    for (size_t start = 0; start < order.size();)
    {
        size_t end = start + 1;
        while (end < order.size() && top(order[end]) - top(order[start]) <= kRowSlack) end++;
        std::stable_sort(order.begin() + long(start), order.begin() + long(end),
                         [](const Gadget* a, const Gadget* b) { return a->GetRect().x < b->GetRect().x; });
        start = end;
    }
    return order;
}

MainMenu::~MainMenu()
{
    // Every member button is detached before the members are destroyed. The bonus button is
    // included even when it was never shown.
    for (Button* b : {&optionsButton, &quitButton, &trophyButton, &highScoresButton, &classicButton, &mindbenderButton,
                      &speedButton, &zenButton, &bonusButton, &profileButton})
        RemoveChild(b);
    // effects holds the ring lights that RevealBonus created with new.
    effects.DeleteAll();
}

// ---------------------------------------------------------------------------
// Saved games and the profile caption

bool MainMenu::SavedGameUsable(const std::string& path) { return GameInterface::SavedGameReadable(path); }

bool MainMenu::SavedGameOffered(const std::string& path)
{
    // An unreadable save is never offered, so the caller treats it as having no saved game.
    if (SavedGameUsable(path)) return true;
    // A saved game that could not be read: the player hears of it before the new game starts.
    if (app && HasPlayerNotices()) TheDirector().ShowPlayerNotices(true);
    return false;
}

std::string MainMenu::FitCaption(const Font* font, const std::string& name, int maxWidth)
{
    if (!font) return name;
    // Example: with every character 10 wide and maxWidth 35, a 9-letter name measures 90. The loop
    // keeps 3 characters (30 wide), because a fourth would reach 40, and returns those 3 plus "~".
    // The tilde is not counted against maxWidth.
    int total = 0;
    for (char32_t c : Font::CodePoints(name)) total += font->CharWidth(c);
    if (total <= maxWidth) return name;
    // Cut between whole characters, never inside one.
    int used = 0;
    size_t keep = 0;
    while (keep < name.size())
    {
        size_t next = keep;
        int w = font->CharWidth(Utf8::Next(name, next));
        if (used + w > maxWidth) break;
        used += w;
        keep = next;
    }
    return name.substr(0, keep) + "~";
}

void MainMenu::RefreshProfile()
{
    if (!app) return;
    // The name and the new flag are remembered so that Update can spot a change made anywhere
    // else.
    captionSource = State().profiles.GetCurrentName();
    captionSourceNew = State().profiles.currentIsNew;
    welcome = Res().Tex(captionSourceNew ? "textures\\mainmenuwelcome" : "textures\\mainmenuwelcomeback");
    caption = FitCaption(Res().GetFont(kMenuFont), captionSource);
}

// ---------------------------------------------------------------------------
// Animation

Button* MainMenu::ModeButton(int item)
{
    switch (item)
    {
    case kClassicItem: return &classicButton;
    case kMindbenderItem: return &mindbenderButton;
    case kSpeedItem: return &speedButton;
    case kZenItem: return &zenButton;
    default: return nullptr;
    }
}

int MainMenu::HoveredItem()
{
    // The first hovered mode plate wins. Otherwise the bonus button counts only while shown, and
    // with nothing hovered the welcome panel is wanted.
    for (int item = 0; item < 4; item++)
        if (ModeButton(item)->IsHovered()) return item;
    if (bonusShown && bonusButton.IsHovered()) return kBonusItem;
    return kWelcomeItem;
}

void MainMenu::RevealBonus(bool withRing)
{
    // Repeated calls do nothing, so Update and the constructor can both call this.
    if (bonusShown) return;
    bonusShown = true;
    Sound* click = app ? Res().Sfx(kClickSound) : nullptr;
    Sound* hover = app ? Res().Sfx(kModeHoverSound) : nullptr;
    bonusButton.Setup(this, app ? Res().Strip("Textures\\bonus\\secretbutton") : nullptr, kBonus.x, kBonus.y, click,
                      hover);
    if (!withRing) return;
    // The centre of the bonus button: (400, 567).
    const float cx = kBonus.x + kBonus.w / 2, cy = kBonus.y + kBonus.h / 2;
    // 24 angles times 3 speeds give 72 lights. At 0 degrees the direction is (0, -1), straight up
    // the screen.
    for (int degrees = 0; degrees < 360; degrees += kRingStepDegrees)
    {
        const float dx = Draw::SinDeg(float(degrees)), dy = -Draw::CosDeg(float(degrees));
        for (int k = 0; k < 3; k++)
        {
            const float push = float(gRandom.Get(kRingSpread)), speed = kRingSpeeds[k];
            auto* light =
                new Animator_Light(cx + dx * push, cy + dy * push, Point(dx * speed, dy * speed), kRingColours[k]);
            light->size = 0.5f;
            effects.Add(light);
        }
    }
    if (app) Res().PlaySound("Sounds\\flash");
}

void MainMenu::Update()
{
    TakeFreeKeyboardFocus();
    effects.Update();
    // Adding 360 before fmod keeps a decreasing angle in [0, 360): 0.01 - 0.02 + 360 gives 359.99.
    for (int i = 0; i < 4; i++) haloAngle[i] = std::fmod(haloAngle[i] + haloSpeed[i] + 360.0f, 360.0f);
    frame++;

    if (app)
    {
        // The bonus mode can be unlocked while the menu is up; the profile can
        // change under a dialog that closes after this menu asked for it.
        if (State().begloobedUnlocked && !bonusShown)
        {
            RevealBonus(true);
            State().begloobedJustUnlocked = false;
        }
        if (State().profiles.GetCurrentName() != captionSource || State().profiles.currentIsNew != captionSourceNew)
            RefreshProfile();
    }

    int wanted = HoveredItem();
    // A new item waits until the old one has faded to zero, and only then takes its place and
    // fades in. Hovering back to the shown item in the middle of the fade turns it back up.
    if (wanted != shownItem)
    {
        captionAlpha -= kCaptionFade;
        if (captionAlpha <= 0)
        {
            captionAlpha = 0;
            shownItem = wanted;
        }
    }
    else captionAlpha = std::min(1.0f, captionAlpha + kCaptionFade);
}

// ---------------------------------------------------------------------------
// Drawing

void MainMenu::DrawCaption(int item)
{
    if (!app) return;
    if (item == kWelcomeItem)
    {
        Draw::Centered(welcome, kWelcomeX, kWelcomeY);
        gGraphics.PushColor();
        gGraphics.SetColor(1, 1, 1, captionAlpha * kSwirlOpacity);
        Draw::Centered(Res().Tex("Textures\\bonus\\secretswirl"), kSwirlX, kSwirlY, 1, float(frame) * 0.2f);
        gGraphics.PopColor();
        if (Font* font = Res().GetFont(kMenuFont))
        {
            // Rounded to whole pixels so the text stays sharp. The shadow is drawn first, 2 pixels
            // down and right, in dark violet at 60 % of the caption's alpha.
            const float x = float(int(kCaptionX - Draw::TextWidth(font, caption) / 2));
            const float y = float(int(kCaptionY - Draw::TextHeight(font) / 2));
            gGraphics.PushColor();
            gGraphics.SetColor(0.1f, 0.02f, 0.25f, captionAlpha * 0.6f);
            Draw::Text(font, caption, x + 2, y + 2);
            gGraphics.PopColor();
            Draw::Text(font, caption, x, y);
        }
        gGraphics.PushColor();
        // Without a hover the colour keeps the alpha Draw set, so the picture fades with the
        // caption.
        if (profileButton.IsHovered()) gGraphics.SetColor(1, 1, 0.5f, captionAlpha);
        Draw::Centered(Res().Tex("Textures\\ChangeProfile"), kChangeProfileX, kChangeProfileY);
        gGraphics.PopColor();
        return;
    }
    // The title strip's frame comes from kTitleFrame, which is indexed by item and is a different
    // order from the strip's own frames.
    Draw::Centered(Res().Strip("Textures\\gamemodetitle"), kTitleFrame[item], kModeTitleX, kModeTitleY);
    Font* font = Res().GetFont(kBlurbFont);
    if (!font) return;
    // An empty blurb skips the translation lookup and wraps an empty text.
    String lines = font->WrapText(kBlurbs[item][0] ? Tr(kBlurbs[item]) : "", kBlurbWidth);
    float y = kBlurbY;
    size_t start = 0;
    // Splits the wrapped text at each newline and centres every line on kModeTitleX. The last
    // line, which has no newline, is drawn before the loop breaks.
    while (start <= lines.size())
    {
        size_t end = lines.find('\n', start);
        std::string line = lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Draw::Text(font, line, float(int(kModeTitleX - Draw::TextWidth(font, line) / 2)), y);
        y += Draw::TextHeight(font);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void MainMenu::Draw()
{
    if (!app) return;
    Draw::TopLeft(Res().Tex("Textures\\MainMenuBackground"), 0, 0);

    // A slowly turning glare behind each mode plate.
    gGraphics.SetAlpha(kHaloOpacity);
    for (int item = 0; item < 4; item++)
    {
        const Rect& r = ModeButton(item)->GetRect();
        // In safe mode the glares stay unrotated.
        float turn = gGraphics.IsSafeMode() ? 0 : haloAngle[item];
        Draw::Centered(Res().Tex("Textures\\wonderglare"), r.x + r.width / 2, r.y + r.height / 2, 1, turn);
    }

    // Everything DrawCaption draws starts from captionAlpha. ResetColor afterwards restores full
    // opacity for whatever is drawn next.
    gGraphics.SetAlpha(captionAlpha);
    DrawCaption(shownItem);
    gGraphics.ResetColor();
}

void MainMenu::DrawOverlay()
{
    if (!app) return;
    for (int item = 0; item < 4; item++)
    {
        const Rect& r = ModeButton(item)->GetRect();
        // The mode pictures are drawn in the overlay, above the shared plate the button draws; the
        // ring lights come last, on top.
        Draw::Centered(Res().Tex(kModeIcons[item]), r.x + r.width / 2, r.y + r.height / 2);
    }
    effects.Draw();
}

// ---------------------------------------------------------------------------
// Choices

bool MainMenu::TutorialSwitchedOff() const
{
    return Settings().SkipTutorial();
}

void MainMenu::StartTutorial()
{
    // OnCommand clears this flag before every game choice, so it is only true when the current
    // choice queued the tutorial.
    tutorialRequested = true;
    // The tutorial in its normal form, over the game the coming transition builds.
    HowToPlay::ShowOverNextGame(app, false);
}

int MainMenu::AskContinue() { return (new ContinueGame(app))->Run(); }

bool MainMenu::AskNewGame(Difficulty& difficulty)
{
    // The setting is read before the dialog runs.
    bool skipTutorial = TutorialSwitchedOff();
    auto* ask = new DifficultyDialog(app);
    int answer = ask->Run();
    // Quitting the app or backing out of the dialog cancels the new game.
    if (app->IsQuitting() || answer == ModalDialog::kBackedOut) return false;
    // Answer 1 means Expert; any other answer means Casual.
    difficulty = answer == 1 ? Difficulty::Expert : Difficulty::Casual;
    if (!skipTutorial)
    {
        // The tutorial appears under the closing question: no second dimming over it.
        ask->dimLayer = false;
        StartTutorial();
    }
    return true;
}

void MainMenu::StartScreen(ScreenOperation operation)
{
    // A change already on its way would drop this one: the menu stays usable.
    if (TheDirector().InTransition()) return;
    // Clears any hover before the menu goes inert, so no button stays lit during the transition.
    RouteMouseLeave(-1, -1);
    disabled = true;
    TheDirector().StartTransition(operation);
}

void MainMenu::StartGame(GameMode mode, Difficulty difficulty, bool resume, ScreenOperation operation)
{
    State().SelectMode(mode, difficulty, resume);
    StartScreen(operation);
}

void MainMenu::OnCommand(Gadget& sender)
{
    // While a screen change runs (the one that brought the menu in, too) a
    // choice is not taken: the change would drop the menu's own request and
    // leave it disabled for good.
    if (!app || disabled || TheDirector().InTransition()) return;
    // Every choice, dialogs included, allows trophies again and saves the settings.
    Settings().SetAllowTrophies(true);
    Settings().Save();
    const Command command = CommandOf<Command>(sender);
    switch (command)
    {
    case Command::Quit: (new ByeByeDialog(app, true))->Run(); return;
    case Command::Options:
    {
        auto* options = new Options(app);
        // The options screen is added as an ordinary gadget and not run modally, so OnCommand
        // returns at once.
        app->gadgets.Add(options);
        TheDirector().dialog = options;
        return;
    }
    case Command::Profile:
    {
        auto* profiles = new ProfilesDialog(app);
        TheDirector().dialog = profiles;
        // Runs modally. The caption is refreshed right away unless the app began quitting
        // meanwhile.
        profiles->Run();
        if (!app->IsQuitting()) RefreshProfile();
        return;
    }
    default: break;
    }

    // Each game choice starts from a new Casual game. The branches below override these values.
    State().resume = false;
    State().difficulty = Difficulty::Casual;
    tutorialRequested = false;

    switch (command)
    {
    case Command::Bonus:
        if (bonusShown) StartGame(GameMode::Begloobed, Difficulty::Casual, false, ScreenOperation::StartClassic);
        break;
    case Command::Classic:
    case Command::Speed:
    {
        const bool classic = command == Command::Classic;
        String path = State().profiles.GetProfileFile(classic ? "SAVEGAME-GLOOBPUZZLE.DAT" : "SAVEGAME-SPEEDGLOOB.DAT");
        // With no save offered the answer is 0, which the code treats as a new game; an answer of
        // 1 resumes.
        const int answer = SavedGameOffered(path) ? AskContinue() : 0;
        if (app->IsQuitting() || answer == ModalDialog::kBackedOut) return;
        const bool resume = answer == 1;
        Difficulty difficulty = Difficulty::Casual;
        // Only a new game asks for the difficulty, and that question may queue the tutorial.
        if (!resume && !AskNewGame(difficulty)) return;
        StartGame(classic ? GameMode::Classic : GameMode::Speed, difficulty, resume,
                  classic ? ScreenOperation::StartClassic : ScreenOperation::StartSpeed);
        break;
    }
    case Command::Zen:
    {
        // Zen asks nothing: it resumes whenever a readable save exists, and queues the tutorial
        // before the transition starts unless the tutorial is switched off.
        bool resume = SavedGameOffered(State().profiles.GetProfileFile("SAVEGAME-ZENGLOOB.DAT"));
        if (!TutorialSwitchedOff()) StartTutorial();
        StartGame(GameMode::Zen, Difficulty::Casual, resume, ScreenOperation::StartZen);
        break;
    }
    case Command::Puzzles:
    {
        // Mindbender never queues the tutorial.
        bool resume = SavedGameOffered(State().profiles.GetProfileFile("SAVEGAME-MINDBENDER.DAT"));
        StartGame(GameMode::Mindbender, Difficulty::Casual, resume, ScreenOperation::StartPuzzles);
        break;
    }
    case Command::Trophies: StartScreen(ScreenOperation::TrophyRoom); break;
    case Command::HighScores: StartScreen(ScreenOperation::HighScores); break;
    default: break;
    }
}
