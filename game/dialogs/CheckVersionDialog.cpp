#include "dialogs/CheckVersionDialog.h"
#include "base/Translation.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "App.h"
#include "base/DiagnosticLog.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "render/Sprite.h"

#include <algorithm>

namespace
{
constexpr float kTextWidth = 275;
const char* const kFont = "Fonts\\bauhaus9316";
// TRANSLATORS: follows the link "Click Here" on the same line.
const char* const kAfterLink = TrNoop("to download!");
const char* const kNoteFont = "Fonts\\bauhaus9312";
const char* const kClosingNote = TrNoop("(Gloob closes and your browser opens the page)");
const char* const kWaitingText =
    TrNoop("Please wait while we contact the Gloob update service to look for a newer version of the game...");
} // namespace

CheckVersionDialog::CheckVersionDialog(App* owner) :
    CheckVersionDialog(owner, Brightmoss::VersionChecker::ConfiguredHost())
{
}

CheckVersionDialog::CheckVersionDialog(App* owner, const std::string& host) :
    app(owner),
    checker(host, owner ? std::string(owner->Name()) : std::string("Gloob"),
            owner ? std::string(owner->Version()) : std::string())
{
    debugName = "CheckVersionDialog";
    keyNavigation = true;
    SetFullScreen();
    button.SetRect(346, 405, 108, 41);
    if (app) button.SetClickSound(Res().Sfx("sounds\\gameselect"));
    button.SetTarget(this, true);
    SetCommands<Command>({{&button, Command::Close}, {&link, Command::Download}});
    SetText(Tr(kWaitingText));
}

CheckVersionDialog::~CheckVersionDialog()
{
    RemoveChild(&button);
    RemoveChild(&link);
}

void CheckVersionDialog::SetText(const std::string& message)
{
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    text = font ? std::string(font->WrapText(message, kTextWidth)) : message;
}

void CheckVersionDialog::Update()
{
    // The dialog moves its own check on every update, so the check runs in
    // whichever loop is ticking (the main loop or a modal one).
    checker.Pump();
    // The dialog is added by whoever opens it: it takes the keys on its first
    // update, so that Escape answers it rather than the screen behind.
    if (!keysTaken && !IsKilled())
    {
        keysTaken = true;
        previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
        TakeKeyboardFocus();
    }
    overlayAlpha = std::min(DialogLook::kDimMax, overlayAlpha + DialogLook::kDimStep);
    spinnerPhase += 1;
    if (spinnerPhase >= 80) spinnerPhase = 0;
    if (!waiting || checker.IsBusy()) return;

    waiting = false;
    if (app) Res().PlaySound("sounds\\ting", 1);
    button.SetRect(294, 405, 213, 41);
    // Records when this check ran, so that the next question comes in a month.
    if (app) app->IsUpdateCheckDue(true);
    if (checker.IsUpdateAvailable())
    {
        SetText(Tr("A new version of Gloob is available!"));
        link.text = Tr("Click Here");
        link.font = app ? Res().GetFont(kFont) : nullptr;
        // "Click Here to download!" is laid out from the font's own widths
        // and centred, so the link and the words after it never overlap.
        float lineWidth = Draw::TextWidth(link.font, link.text + " ") + Draw::TextWidth(link.font, Tr(kAfterLink));
        link.x = link.font ? float(400 - int(lineWidth) / 2) : 326;
        link.y = 295;
        link.normalColor = Color(0.75f, 1, 0.75f, 1);
        link.hoverColor = Color(1, 1, 0, 1);
        link.underlineThickness = 2;
        link.underlineOffset = -1;
        link.Layout(false);
        link.SetTarget(this, true);
        gLog.Write("Update check: a new version at %s", checker.GetDownloadURL().c_str());
    }
    else if (!checker.WasAnswered())
    {
        // Silence, a refused connection or an error page is no answer: the
        // player must not be told that the game is up to date.
        SetText(Tr("The update service could not be reached!"));
        gLog.Write("Update check: the service could not be reached");
    }
    else
    {
        SetText(Tr("No new versions of Gloob are available at this time!"));
        gLog.Write("Update check: no new version");
    }
}

void CheckVersionDialog::Draw()
{
    gGraphics.SetColor(0, 0, 0.25f, overlayAlpha);
    gGraphics.FillRect(0, 0, 800, 600);
    gGraphics.ResetColor();
    DialogLook::DrawPanel(app);
    if (!app) return;
    DialogLook::DrawCentred(Res().Tex("Textures\\Update"), 400, 200);
    Font* font = Res().GetFont(kFont);
    Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), 240);

    if (checker.IsBusy())
    {
        gGraphics.SetColor(0, 0, 1, 1);
        gGraphics.FillRect(298, 340, 204, 30);
        gGraphics.PushClip();
        gGraphics.SetClip(300, 342, 200, 26);
        gGraphics.SetColor(1, 1, 0, 1);
        gGraphics.FillRect(300, 330, 200, 50);
        gGraphics.ResetColor();
        Sprite* arrow = Res().Tex("Textures\\UpdateArrow");
        for (float offset : {400.0f, 480.0f, 560.0f, 320.0f, 240.0f, 160.0f})
            Draw::TopLeft(arrow, spinnerPhase + offset, 342);
        gGraphics.PopClip();
    }
    else if (checker.IsUpdateAvailable())
    {
        Draw::Text(font, Tr(kAfterLink), link.x + Draw::TextWidth(font, link.text + " "), 295);
        // The link opens the download page and closes the game: said before the click.
        if (Font* small = Res().GetFont(kNoteFont))
        {
            gGraphics.SetColor(1, 1, 0.8f, 0.9f);
            const char* note = Tr(kClosingNote);
            Draw::Text(small, note, float(400 - int(Draw::TextWidth(small, note)) / 2), 325);
            gGraphics.ResetColor();
        }
    }

    SpriteStrip* art = Res().Strip(checker.IsBusy() ? "Textures\\Profiles_Cancel" : "Textures\\Options_Done");
    const Rect& r = button.GetRect();
    Draw::Centered(art, button.IsHovered() || button.down ? 1 : 0, r.x + r.width / 2, r.y + r.height / 2);
    gGraphics.ResetColor();
}

void CheckVersionDialog::OnCommand(Gadget& sender)
{
    if (IsKilled()) return;
    switch (CommandOf<Command>(sender))
    {
    case Command::Close:
        // While the check runs this cancels it: the checker stops with the dialog.
        DialogLook::ReturnKeyboardFocus(this, previousFocus);
        Kill();
        break;
    case Command::Download:
    {
        const String& url = checker.GetDownloadURL();
        DialogLook::ReturnKeyboardFocus(this, previousFocus);
        Kill();
        // Only a checked web address ever reaches the browser.
        if (app && Brightmoss::VersionChecker::IsSafeDownloadURL(url))
        {
            app->OpenURL(url);
            app->Quit();
        }
        break;
    }
    }
}
