#include "dialogs/Options.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "core/Screens.h"
#include "App.h"
#include "audio/Audio.h"
#include "dialogs/CheckVersionDialog.h"
#include "dialogs/CreditsDialog.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "base/FileUtil.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "dialogs/OKDialog.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "core/GameSettings.h"
#include "gui/Slider.h"
#include "audio/Sound.h"
#include "audio/SoundInstance.h"
#include "render/Sprite.h"
#include "dialogs/YesNoDialog.h"

#include <algorithm>

namespace
{
const char* const kFont = "Fonts\\bauhaus9316";
// The options need more room than a message: the panel is drawn larger.
constexpr float kPanelScale = 1.25f;
// The reduced-motion box: under the display box, its label to its right.
constexpr float kMotionBoxX = 430, kMotionBoxY = 385;
// The language line, centred above the volumes.
constexpr float kLanguageY = 192;

// A hardware switch asked for earlier in this run, which the device applies
// only at its next start. The device keeps no public record of it, so the
// dialog remembers it (per application object, as a restart makes a new one).
struct PendingModeChange
{
    const App* owner = nullptr;
    uint32_t ownerStart = 0;
    bool safeMode = false;
};
PendingModeChange gPending;

bool PendingFor(const App* app) { return app && gPending.owner == app && gPending.ownerStart == app->StartTime(); }

struct ResolutionRow
{
    Button Options::*button;
    int width, height;
    const char* label;
};
// Largest first: a chosen size that cannot be used falls to the next one down.
const ResolutionRow kResolutions[] = {
    {&Options::res1280, 1280, 1024, "1280 X 1024"},
    {&Options::res1024, 1024, 768, "1024 X 768"},
    {&Options::res800, 800, 600, "800 X 600"},
    {&Options::res640, 640, 480, "640 X 480"},
};
} // namespace

Options::Options(App* owner) : app(owner)
{
    debugName = "Options";
    keyNavigation = true;
    SetFullScreen();

    fullscreen = gGraphics.IsFullscreen();
    deviceFullscreen = fullscreen;
    depth32 = gGraphics.ColorDepth() == 32;
    colorBlind = app && State().colorBlind;
    reducedMotion = reducedMotionAtOpen = app && State().reducedMotion;
    safeModeChoice = PendingFor(gApp) ? gPending.safeMode : gGraphics.IsSafeMode();
    // In safe mode the player's resolution waits for hardware acceleration.
    width = gGraphics.ChosenWidth();
    height = gGraphics.ChosenHeight();
    updateChecks = app && app->UpdateChecksOffered();

    Sound* click = app ? Res().Sfx("sounds\\click") : nullptr;
    Sound* select = app ? Res().Sfx("sounds\\gameselect") : nullptr;
    const float boxY[] = {281, 311, 341, 371};
    Button* boxes[] = {&windowedBox, &cursorsBox, &hardwareBox, &colorBlindBox};
    for (int i = 0; i < 4; i++) boxes[i]->SetRect(228.0f, boxY[i], 28.0f, 28.0f);
    // Short enough to end where the buttons below begin.
    motionBox.SetRect(kMotionBoxX, kMotionBoxY, 28.0f, 26.0f);
    for (Button* box : {&windowedBox, &cursorsBox, &hardwareBox, &colorBlindBox, &motionBox})
    {
        box->fireOnPress = true;
        box->SetClickSound(click);
        box->SetTarget(this, true);
    }
    for (int i = 0; i < 4; i++)
    {
        Button& b = this->*kResolutions[3 - i].button;
        b.SetRect(436.0f, 301.0f + 20.0f * float(i), 130.0f, 18.0f);
        b.toggle = true;
        b.SetClickSound(click);
        b.SetTarget(this, true);
    }
    creditsButton.SetRect(updateChecks ? 245 : 290, 411, 108, 41);
    updateButton.SetRect(351, 411, 108, 41);
    helpButton.SetRect(updateChecks ? 457 : 399, 411, 108, 41);
    doneButton.SetRect(293, 453, 213, 41);
    for (Button* b : {&creditsButton, &updateButton, &helpButton, &doneButton})
    {
        b->SetClickSound(select);
        b->SetTarget(this, true);
    }
    if (!updateChecks)
    {
        updateButton.disabled = true;
        updateButton.hidden = true;
        updateButton.SetRect(-1, -1, 0, 0);
    }

    Sprite* bar = app ? Res().Tex("Textures\\OptionSliderbar") : nullptr;
    float barWidth = bar && bar->Width() > 0 ? float(bar->Width()) : 170.0f;
    float barHeight = bar && bar->Height() > 0 ? float(bar->Height()) : 20.0f;
    effectsSlider = std::make_unique<Slider>();
    musicSlider = std::make_unique<Slider>();
    effectsSlider->SetRect(380.0f, 223.0f, barWidth, barHeight);
    musicSlider->SetRect(380.0f, 248.0f, barWidth, barHeight);
    effectsSlider->value = gAudio.SoundVolume();
    musicSlider->value = gAudio.MusicVolume();
    for (Slider* s : {effectsSlider.get(), musicSlider.get()})
    {
        s->thumbWidth = 25;
        s->thumbHeight = 10;
        s->endMargin = 5;
        // The dialog draws the sliders itself; theirs stay invisible (not hidden,
        // so that the keys still reach them).
        s->thumbColor = s->thumbHoverColor = s->thumbDragColor = Color(0, 0, 0, 0);
        s->focusCornerRadius = 6;
        s->SetTarget(this, true);
    }
    SetCommands<Command>({{&windowedBox, Command::Windowed},
                          {&cursorsBox, Command::Cursors},
                          {&colorBlindBox, Command::ColorBlind},
                          {&motionBox, Command::ReducedMotion},
                          {&hardwareBox, Command::Hardware},
                          {&res640, Command::Resolution640},
                          {&res800, Command::Resolution800},
                          {&res1024, Command::Resolution1024},
                          {&res1280, Command::Resolution1280},
                          {&doneButton, Command::Done},
                          {effectsSlider.get(), Command::EffectsVolume},
                          {musicSlider.get(), Command::MusicVolume},
                          {&helpButton, Command::Help},
                          {&creditsButton, Command::Credits},
                          {&updateButton, Command::Update},
                          {&languageButton, Command::Language}});
    languageChoice = app ? Settings().Language() : std::string();
    languageButton.SetClickSound(click);
    languageButton.SetTarget(this, true);
    if (Font* font = app ? Res().GetFont("Fonts\\bauhaus9316") : nullptr)
    {
        // Wide enough for the longest choice, so the line never jumps under the mouse.
        float widest = 0;
        for (const Translation::Language& language : Translation::Shipped())
            widest = std::max(widest, float(font->TextWidth(Fill(Tr("Language: {1}"), language.name))));
        languageButton.SetRect(400 - widest / 2 - 6, kLanguageY - 3, widest + 12, 24.0f);
    }
    else languageButton.SetRect(300.0f, kLanguageY - 3, 200.0f, 24.0f);

    if (Sound* pop = app ? Res().Sfx("Sounds\\Pop") : nullptr) sample = pop->NextInstance();

    if (app && !TheScreens().Dialog()) TheScreens().SetDialog(this);
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    TakeKeyboardFocus();
    RefreshResolutionButtons();
}

Options::~Options()
{
    for (Button* b : {&windowedBox, &cursorsBox, &hardwareBox, &colorBlindBox, &motionBox, &res640, &res800, &res1024, &res1280,
                      &creditsButton, &updateButton, &helpButton, &doneButton, &languageButton})
        RemoveChild(b);
    RemoveChild(effectsSlider.get());
    RemoveChild(musicSlider.get());
    if (app && TheScreens().Dialog() == this) TheScreens().SetDialog(nullptr);
}

void Options::Kill()
{
    if (!IsKilled()) Finish();
    Gadget::Kill();
}

void Options::KeepChoices()
{
    if (app)
    {
        State().colorBlind = colorBlind;
        Settings().SetColorBlind(colorBlind);
        State().reducedMotion = reducedMotion;
        if (reducedMotion != reducedMotionAtOpen) Settings().SetReducedMotion(reducedMotion);
        if (languageChoice != Settings().Language()) Settings().SetLanguage(languageChoice);
    }
    gAudio.StoreVolumes();
}

void Options::Finish()
{
    // Closing the window while the dialog fades: the window is gone, so the
    // display is left alone and no restart follows the quit.
    bool quitting = gApp && gApp->IsQuitting();
    // The application going away saved everything already (SaveAll).
    bool tearingDown = app && State().IsTearingDown();
    if (!quitting)
    {
        int depth = depth32 ? 32 : 16;
        if (restartDeclined && gGraphics.IsSafeMode()) gGraphics.SetFullscreen(fullscreen);
        else gGraphics.SetMode(width, height, depth, fullscreen);
    }
    KeepChoices();
    if (!tearingDown)
    {
        // Written now as well, so the choices survive a crash later in the run.
        Settings().Save();
        gAudio.SaveVolumes();
    }
    if (safeModeChoice != gGraphics.IsSafeMode() || PendingFor(gApp))
    {
        gGraphics.RequestModeChange(safeModeChoice, width, height);
        gPending = {gApp, gApp ? gApp->StartTime() : 0, safeModeChoice};
    }
    if (restartNow && app && !quitting && !tearingDown) app->Restart();
}

void Options::StartClosing()
{
    if (closing) return;
    closing = true;
    // The fading dialog no longer takes clicks from the screen behind it.
    clickThrough = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
}

void Options::OnCommand(Gadget& sender)
{
    if (closing) return;
    drawCheck = true;
    switch (CommandOf<Command>(sender))
    {
    case Command::Windowed: ToggleWindowed(); break;
    case Command::Cursors: gGraphics.SetUseCustomCursors(!gGraphics.CustomCursorSetting()); break;
    case Command::ColorBlind: colorBlind = !colorBlind; break;
    case Command::ReducedMotion: reducedMotion = !reducedMotion; break;
    case Command::Hardware: ToggleHardware(); break;
    case Command::Resolution640: ChooseResolution(640, 480); break;
    case Command::Resolution800: ChooseResolution(800, 600); break;
    case Command::Resolution1024: ChooseResolution(1024, 768); break;
    case Command::Resolution1280: ChooseResolution(1280, 1024); break;
    case Command::Done: PressDone(); break;
    case Command::EffectsVolume:
        gAudio.SetSoundVolume(effectsSlider->value, false);
        if (sample && !sample->IsPlaying()) sample->Play(1);
        break;
    case Command::MusicVolume: gAudio.SetMusicVolume(musicSlider->value); break;
    // The help screen covers everything, the options included, until it is closed.
    case Command::Help:
        if (app) TheScreens().OpenHelp();
        break;
    // The credits run over the options, which show only their dim layer meanwhile.
    case Command::Credits: (new CreditsDialog(app))->Run(); break;
    // The update check opens over the options and fades its dark layer in.
    case Command::Update:
        if (updateChecks && app) app->gadgets.Add(new CheckVersionDialog(app));
        break;
    case Command::Language: ChooseNextLanguage(); break;
    }
    RefreshResolutionButtons();
}

std::vector<Gadget*> Options::FocusOrder()
{
    return {&languageButton, effectsSlider.get(), musicSlider.get(), &windowedBox, &cursorsBox, &hardwareBox,
            &colorBlindBox,   &motionBox,          &res640,           &res800,      &res1024,    &res1280,
            &creditsButton,   &updateButton,       &helpButton,       &doneButton};
}

void Options::OnChar(int key)
{
    if (closing) return;
    if (key == DialogLook::kCharReturn || key == DialogLook::kCharEscape)
    {
        if (app) Res().PlaySound("sounds\\gameselect");
        PressDone();
    }
}

std::string Options::LanguageLine() const
{
    if (languageChoice.empty()) return Tr("Language: as the desktop's");
    for (const Translation::Language& language : Translation::Shipped())
        if (languageChoice == language.code) return Fill(Tr("Language: {1}"), language.name);
    return Fill(Tr("Language: {1}"), languageChoice);
}

void Options::ChooseNextLanguage()
{
    // Empty (the desktop's), then every shipped language in turn.
    const auto& shipped = Translation::Shipped();
    size_t next = 0;
    for (size_t i = 0; i < shipped.size(); i++)
        if (languageChoice == shipped[i].code) next = i + 1;
    languageChoice = next < shipped.size() ? shipped[next].code : "";
}

void Options::ToggleWindowed()
{
    if (!gGraphics.IsDesktopUnsuitable())
    {
        fullscreen = !fullscreen;
        return;
    }
    auto* message = new OKDialog(app, false);
    if (app) message->picture = Res().Tex("Textures\\Oops");
    // TRANSLATORS: {1} is the reason.
    message->SetText(Fill(Tr("Gloob cannot run in windowed mode because: {1}."), gGraphics.DesktopMessage()));
    message->Run();
}

void Options::ToggleHardware()
{
    if (gGraphics.IsSafeModeRequired())
    {
        auto* message = new OKDialog(app, false);
        if (app) message->picture = Res().Tex("Textures\\Oops");
        message->SetText(Tr("This machine and/or video card cannot use hardware acceleration."));
        message->Run();
        return;
    }
    if (gGraphics.IsSafeModeRecommended() && safeModeChoice)
    {
        auto* question = new YesNoDialog(app, false);
        if (app) question->picture = Res().Tex("Textures\\AreYouSure");
        question->SetText(Tr("Hardware Acceleration is not recommended for this system.  Turn acceleration on anyway?"));
        question->SetYesLoses();
        int answer = question->Run();
        gGraphics.ConfirmHardwareNextRun();
        if (answer != 1) return;
    }
    safeModeChoice = !safeModeChoice;
    if (safeModeChoice) gGraphics.ClearHardwareConfirmation();
    RefreshResolutionButtons();
}

void Options::ChooseResolution(int w, int h)
{
    if (w != 640 && safeModeChoice) return;
    width = w;
    height = h;
    for (const ResolutionRow& row : kResolutions)
        if (row.width != w) (this->*row.button).SetDown(false);
}

void Options::PressDone()
{
    if (closing) return;
    if (safeModeChoice != gGraphics.IsSafeMode())
    {
        auto* question = new YesNoDialog(app, true);
        if (app) question->picture = Res().Tex("Textures\\ContinueDialog");
        question->pictureOffset = -5;
        question->SetText(Tr("Changing HW Acceleration requires a restart.  Restart the game now (If you do not, "
                             "this change will take effect next time you play)?"));
        // A restart ends what is running now: staying is the safe answer.
        question->SetYesLoses();
        if (question->Run() == 1) restartNow = true;
        else restartDeclined = true;
    }
    StartClosing();
}

void Options::RefreshResolutionButtons()
{
    int desktopWidth = 0, desktopHeight = 0, bits = 0;
    platform::GetDesktop(desktopWidth, desktopHeight, bits);
    int border = 0, caption = 0;
    platform::GetWindowFrameMetrics(border, caption);
    int frameHeight = 2 * border + caption;

    for (int i = 0; i < 3; i++)
    {
        const ResolutionRow& row = kResolutions[i];
        Button& b = this->*row.button;
        b.disabled = false;
        b.RouteMouseLeave(-1, -1);
        bool tooTall = !fullscreen && desktopHeight <= frameHeight + row.height;
        // Fullscreen covers the desktop at its own resolution and a window can
        // take any size, so a size the desktop holds can be shown even where
        // the display does not offer it as a mode.
        bool shown = gGraphics.IsModeSupported(row.width, row.height) ||
                     (row.width <= desktopWidth && row.height <= desktopHeight);
        if (tooTall || !shown || safeModeChoice)
        {
            b.disabled = true;
            b.SetDown(false);
            if (width == row.width && !safeModeChoice)
            {
                width = kResolutions[i + 1].width;
                height = kResolutions[i + 1].height;
            }
        }
    }
    res640.disabled = safeModeChoice;

    bool unreachable = gGraphics.IsSafeMode() && safeModeChoice;
    for (int i = 0; i < 4; i++)
    {
        Button& b = this->*kResolutions[3 - i].button;
        float y = 301.0f + 20.0f * float(i);
        if (unreachable) b.SetRect(436.0f, y, -1.0f, -1.0f);
        else b.SetRect(436.0f, y, 130.0f, 18.0f);
    }
    // Exactly the chosen size shows as held down.
    for (const ResolutionRow& row : kResolutions) (this->*row.button).SetDown(row.width == width);
}

void Options::Update()
{
    // Alt+Enter still switches while the dialog is open; keep what it chose.
    if (gGraphics.IsFullscreen() != deviceFullscreen)
    {
        deviceFullscreen = gGraphics.IsFullscreen();
        fullscreen = deviceFullscreen;
        RefreshResolutionButtons();
    }
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    if (closing)
    {
        fade -= DialogLook::kFadeOutStep;
        if (fade <= 0) Kill();
    }
    else fade = std::min(1.0f, fade + 0.075f);
}

void Options::Draw()
{
    if (dimLayer) DialogLook::DrawDimLayer(dim, fade);
    if (drawCheck)
    {
        // A dialog or screen opened from here covers us: only the dim layer shows.
        if (app && app->gadgets.Count() > 0 && app->gadgets.GetGadget(app->gadgets.Count() - 1) != this) return;
        drawCheck = false;
    }
    if (!app) return;
    Font* font = Res().GetFont(kFont);
    gGraphics.SetAlpha(fade);
    // The enlarged panel would reach above the screen (its art has gloobs
    // peeking over the top edge): it moves down just enough to show whole.
    DialogLook::DrawPanel(app, DialogLook::EnlargedPanelLift(app, kPanelScale), kPanelScale);
    Draw::Centered(Res().Tex("Textures\\GameOptions"), 400, 170);

    Sprite* bar = Res().Tex("Textures\\OptionSliderbar");
    Sprite* thumb = Res().Tex("Textures\\SliderThumb");
    for (Slider* s : {effectsSlider.get(), musicSlider.get()})
    {
        Draw::TopLeft(bar, s->rect.x, s->rect.y);
        Draw::Centered(thumb, s->rect.x + s->ThumbCenter(), s->rect.y + s->rect.height / 2 - 1);
    }
    // The language line, and once changed, when the change applies.
    {
        const std::string line = LanguageLine();
        if (languageButton.IsHovered()) gGraphics.SetColor(1, 1, 0, fade);
        else gGraphics.SetAlpha(fade);
        Draw::Text(font, line, 400 - Draw::TextWidth(font, line) / 2, kLanguageY);
        gGraphics.SetAlpha(fade);
        if (languageChoice != (app ? Settings().Language() : std::string()))
            if (Font* small = Res().GetFont("Fonts\\bauhaus9312"))
            {
                const char* note = Tr("The new language applies after a restart.");
                gGraphics.SetColor(1, 1, 0.8f, 0.85f * fade);
                Draw::Text(small, note, 400 - Draw::TextWidth(small, note) / 2, kLanguageY + 17);
                gGraphics.SetAlpha(fade);
            }
    }
    auto rightAligned = [&](const char* text, float y) { Draw::Text(font, text, 374 - Draw::TextWidth(font, text), y); };
    rightAligned(Tr("FX Volume:"), 222);
    rightAligned(Tr("Music Volume:"), 247);

    SpriteStrip* checkbox = Res().Strip("Textures\\OptionCheckbox");
    bool unsuitable = gGraphics.IsDesktopUnsuitable();
    const struct
    {
        Button* box;
        bool checked;
        const char* label;
        float labelY;
        bool dimmed;
    } boxes[] = {
        {&windowedBox, !fullscreen, Tr("Windowed Mode"), 285, unsuitable},
        {&cursorsBox, gGraphics.CustomCursorSetting(), Tr("Custom Cursors"), 314, false},
        {&hardwareBox, !safeModeChoice, Tr("HW Acceleration"), 343, false},
        {&colorBlindBox, colorBlind, Tr("Colorblind Mode"), 373, false},
        {&motionBox, reducedMotion, Tr("Reduced Motion"), kMotionBoxY + 2, false},
    };
    for (const auto& b : boxes)
    {
        float alpha = b.dimmed ? fade / 2 : fade;
        if (b.box->IsHovered()) gGraphics.SetColor(1, 1, 0, alpha);
        else gGraphics.SetAlpha(alpha);
        DialogLook::DrawStripFrame(checkbox, b.checked ? 1 : 0, b.box->rect.x, b.box->rect.y);
        gGraphics.SetAlpha(alpha);
        Draw::Text(font, b.label, b.box->rect.x + 33, b.labelY);
    }
    // With acceleration on, a GL that itself draws in software would be slower
    // than the game's own renderer, which then draws instead: say so, or the
    // box would seem to do nothing.
    if (!safeModeChoice && gGraphics.IsSoftwareRasterizer())
    {
        if (Font* small = Res().GetFont("Fonts\\bauhaus9312"))
        {
            const char* note = Tr("This 3D driver draws in software, so Gloob uses its own renderer.");
            gGraphics.SetColor(1, 1, 0.8f, 0.85f * fade);
            // Under the Done button: the row above it holds the reduced-motion box.
            Draw::Text(small, note, 400 - Draw::TextWidth(small, note) / 2, 500);
        }
    }

    if (!(gGraphics.IsSafeMode() && safeModeChoice))
    {
        gGraphics.SetAlpha(fade);
        Draw::TopLeft(Res().Tex("Textures\\OptionDisplayBox"), 430, 278);
        // The chosen size's bar lies on the box (the box art is opaque).
        for (const ResolutionRow& row : kResolutions)
        {
            const Button& b = this->*row.button;
            if (row.width != width) continue;
            gGraphics.SetColor(1, 1, 1, 0.4f * fade);
            gGraphics.FillRect(b.rect.x, b.rect.y, b.rect.width, b.rect.height);
        }
        for (int i = 0; i < 4; i++)
        {
            const ResolutionRow& row = kResolutions[3 - i];
            const Button& b = this->*row.button;
            float alpha = fade;
            if (b.disabled) alpha = fade / 2;
            if (safeModeChoice && row.width != 640) alpha = 0.5f * fade;
            if (b.IsHovered() && !b.disabled) gGraphics.SetColor(1, 1, 0, alpha);
            else gGraphics.SetAlpha(alpha);
            Draw::Text(font, row.label, 440, 298.0f + 20.0f * float(i));
        }
    }

    gGraphics.SetAlpha(fade);
    const struct
    {
        Button* button;
        const char* strip;
        bool shown;
    } bottom[] = {
        {&creditsButton, "Textures\\Options_Credits", true},
        {&updateButton, "Textures\\Options_Update", updateChecks},
        {&helpButton, "Textures\\Options_Help", true},
        {&doneButton, "Textures\\Options_Done", true},
    };
    for (const auto& b : bottom)
        if (b.shown)
            DialogLook::DrawStripFrame(Res().Strip(b.strip), DialogLook::StateFrame(b.button->IsHovered(), b.button->down),
                                       b.button->rect.x, b.button->rect.y);
}
