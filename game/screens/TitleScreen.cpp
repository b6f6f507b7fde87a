#include "screens/TitleScreen.h"
#include "core/GameState.h"
#include "screens/ScreenDirector.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "effects/Animator_RetroOutline.h"
#include "App.h"
#include "render/Graphics.h"
#include "screens/HowToPlay.h"
#include "render/Image.h"
#include "dialogs/NewProfileDialog.h"
#include "base/Random.h"

#include <algorithm>

namespace
{
// Where the pieces of the title sit on the 800 x 600 screen.
constexpr float kBarX = 151, kBarY = 339;
constexpr float kWordX = 400, kWordY = 480;     // centre of the Loading / Play word
constexpr float kTitleWordX = 69, kTitleWordY = 78;
constexpr float kOutlineX = 398, kOutlineY = 209; // centre of the title word
constexpr float kPlayX = 307, kPlayY = 428, kPlayWidth = 186, kPlayHeight = 96;

// The tremble of the play word when the pointer arrives, and how fast it settles.
constexpr float kGlowOnHover = 3.5f;
constexpr float kGlowDecay = 0.08f;
// The faint track under the loading bar.
constexpr float kBarBackOpacity = 0.25f;
} // namespace

TitleScreen::TitleScreen(App* owner) : app(owner)
{
    debugName = "titlescreen";
    keyNavigation = true;
    SetRect(0, 0, 800, 600);

    // The game's resources are still loading: the title brings its own pictures.
    title.Load("Textures\\Title");
    titleWord.Load("Textures\\Title_Gloob");
    loadingWord.Load("Textures\\TitleScreen_Loading");
    playWord.Load("Textures\\TitleScreen_Play");
    outline.Load("Textures\\GloobOutline");
    Image barImage;
    if (barImage.Load("Textures\\TitleScreen_Loadbar2"))
    {
        bar.LoadImage(barImage);
        uint32_t* p = barImage.Pixels();
        for (int i = 0; i < barImage.Width() * barImage.Height(); i++)
        {
            uint32_t a = uint32_t(float(p[i] >> 24) * kBarBackOpacity + 0.5f);
            p[i] = (p[i] & 0x00FFFFFFu) | (a << 24);
        }
        barBack.LoadImage(barImage);
    }

    playButton.SetRect(-1000.0f, -1000.0f, 0.0f, 0.0f);
    AddChild(&playButton);
    TakeKeyboardFocus();
}

TitleScreen::~TitleScreen()
{
    RemoveChild(&playButton);
    effects.DeleteAll();
}

void TitleScreen::LoadingDone()
{
    loaded = true;
    playButton.SetRect(kPlayX, kPlayY, kPlayWidth, kPlayHeight);
    playButton.SetTarget(this, false);
    SetCommands<Command>({{&playButton, Command::Play}});
    if (app)
    {
        playButton.SetHoverSound(Res().Sfx("sounds\\hilite"));
        playButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    }
    playButton.fireOnPress = true;
}

float TitleScreen::Progress() const
{
    if (!app || !app->IsLoaderRunning() || Res().LoadTotal() <= 0) return 1;
    return std::clamp(float(Res().LoadedCount()) / float(Res().LoadTotal()), 0.0f, 1.0f);
}

void TitleScreen::Update()
{
    TakeFreeKeyboardFocus();
    bool hoveredNow = playButton.IsHovered();
    if (hoveredNow && !wasHovered) glow = kGlowOnHover;
    wasHovered = hoveredNow;
    glow = std::max(0.0f, glow - kGlowDecay);
    jitter.x = float(gRandom.Get(int(glow), true));
    jitter.y = float(gRandom.Get(int(glow), true));

    effects.Update();

    if (spawnOutline)
    {
        spawnOutline = false;
        // The software renderer of safe mode cannot afford a full-size additive layer.
        if (!gGraphics.IsSafeMode()) effects.Add(new Animator_RetroOutline(kOutlineX, kOutlineY, &outline));
    }
}

void TitleScreen::Draw()
{
    title.Draw(0.0f, 0.0f);
    effects.Draw();

    barBack.Draw(kBarX, kBarY);
    float progress = Progress();
    if (progress > 0) bar.DrawPartial(kBarX, kBarY, progress, 1);

    if (app && app->IsLoaderRunning() && progress < 1) loadingWord.DrawCentered(kWordX, kWordY);
    else
    {
        if (playButton.IsHovered()) gGraphics.SetColor(1, 1, 0.5f, 1);
        playWord.DrawCentered(kWordX + jitter.x, kWordY + jitter.y);
        gGraphics.ResetColor();
    }

    titleWord.Draw(kTitleWordX, kTitleWordY);
}

void TitleScreen::OnCommand(Gadget& sender)
{
    if (CommandOf<Command>(sender) != Command::Play || !loaded || !app) return;
    if (State().profiles.GetCount() > 0) TheDirector().GoToMainMenu();
    else StartFirstGame();
}

void TitleScreen::OnChar(int key)
{
    if ((key == '\r' || key == ' ') && loaded && playButton.CanTakeFocus()) playButton.Press();
}

void TitleScreen::StartFirstGame()
{
    // One first game only, however often the button is pressed meanwhile.
    playButton.disabled = true;
    auto* ask = new NewProfileDialog(app);
    ask->Run();
    if (app->IsQuitting()) return;
    if (State().profiles.GetCount() == 0)
    {
        // No player came of it: the title waits for the next click.
        playButton.disabled = false;
        return;
    }
    State().SelectMode(GameMode::Classic, Difficulty::Casual, false);
    // The tutorial in its first-game form, over the Classic game the transition builds.
    HowToPlay::ShowOverNextGame(app, true);
    TheDirector().StartTransition(ScreenOperation::StartClassic);
}
