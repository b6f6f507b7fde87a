// HowToPlay: the screen, its forms and buttons, the pointer, the fade between
// demonstrations and the drawing. The script's commands are in HowToPlayCommands.cpp.
#include "core/GameState.h"
#include "base/Translation.h"
#include "screens/HowToPlay.h"
#include "screens/ScreenDirector.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "dialogs/DialogLook.h"
#include "base/DiagnosticLog.h"
#include "core/Draw.h"
#include "base/FileUtil.h"
#include "App.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "core/GameSettings.h"
#include "render/SpriteStrip.h"
#include "base/String.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

// One scene a line: the pointer goes to a gloob, drags its line, the group
// that forms lights up, pops, and the gloobs above fall while new ones drop in.
const char* const HowToPlay::kScript =
    "PositionMouse(522,141);\tSetCursorShape(1);\tMoveMouseTo(361,305);\tsleep(100);\tSetCursorShape(0);\tDragV(1,-80);"
    "\tPlayHiliteSound();\tHilite(2,0);\tHilite(1,1);\tHilite(2,1);\tGoHilite(1,.5,.5);\tsleep(180);\tClearHilite();"
    "\tsleep(50);\tSetCursorShape(1);\tPlayPopSound();\tPopGloob(2,0);\tPopGloob(1,1);\tPopGloob(2,1);\tDropGloob(1,0,1);"
    "\tDropNewGloob(1,-1,0,1);\tDropNewGloob(2,-1,1,1);\tDropNewGloob(2,-2,0,3);\tsleep(100);\t"
    "MoveMouseTo(520,305);\tsleep(100);\tSetCursorShape(0);\tDragH(2,-240);\tPlayHiliteSound();\tHilite(0,2);"
    "\tHilite(0,3);\tHilite(1,2);\tGoHilite(1,1,.5);\tsleep(180);\tClearHilite();\tsleep(50);\tSetCursorShape(1);"
    "\tPlayPopSound();\tPopGloob(0,2);\tPopGloob(0,3);\tPopGloob(1,2);\tDropGloob(0,0,2);\tDropGloob(0,1,3);"
    "\tDropGloob(1,0,1);\tDropGloob(1,1,2);\tDropNewGloob(0,-1,1,6);\tDropNewGloob(0,-2,0,6);\tDropNewGloob(1,-1,0,4);"
    "\tsleep(100);\t"
    "MoveMouseTo(281,139);\tsleep(100);\tSetCursorShape(0);\tDragV(0,160);\tPlayHiliteSound();\tHilite(0,2);"
    "\tHilite(0,3);\tHilite(1,3);\tHilite(2,3);\tGoHilite(1,1,1);\tsleep(180);\tClearHilite();\tsleep(50);"
    "\tSetCursorShape(1);\tPlayPopSound();\tPopGloob(0,2);\tPopGloob(0,3);\tPopGloob(1,3);\tPopGloob(2,3);"
    "\tDropGloob(0,0,2);\tDropGloob(0,1,3);\tDropGloob(1,0,1);\tDropGloob(1,1,2);\tDropGloob(1,2,3);\tDropGloob(2,0,1);"
    "\tDropGloob(2,1,2);\tDropGloob(2,2,3);\tDropNewGloob(0,-1,1,3);\tDropNewGloob(0,-2,0,4);\tDropNewGloob(1,-1,0,1);"
    "\tDropNewGloob(2,-1,0,2);\tsleep(100);\t"
    "MoveMouseTo(523,143);\tsleep(100);\tSetCursorShape(0);\tDragV(3,160);\tPlayHiliteSound();\tHilite(1,2);"
    "\tHilite(2,2);\tHilite(3,2);\tGoHilite(.5,1,.5);\tsleep(180);\tClearHilite();\tsleep(50);\tSetCursorShape(1);"
    "\tPlayPopSound();\tPopGloob(1,2);\tPopGloob(2,2);\tPopGloob(3,2);\tDropGloob(1,1,2);\tDropGloob(2,1,2);"
    "\tDropGloob(3,1,2);\tDropGloob(1,0,1);\tDropGloob(2,0,1);\tDropGloob(3,0,1);\tDropNewGloob(1,-1,0,1);"
    "\tDropNewGloob(2,-1,0,7);\tDropNewGloob(3,-1,0,3);\tsleep(150);\tResetBoard()";

namespace
{
const char* const kClickSound = "sounds\\gameselect";
const char* const kHoverSound = "sounds\\hilitelow";

// The buttons: centres of the two picture buttons, below the demonstration so
// that they hide none of it, and the options form's closing button by its
// top-left corner.
constexpr float kPlayX = 440, kPlayY = 527;
// From the title there is no skip button below, so the play button sits 13 pixels lower.
constexpr float kPlayFromTitleY = 540;
constexpr float kSkipX = 440, kSkipY = 573;
const char* const kNoteFont = "Fonts\\bauhaus9312";
const char* const kSkipNote = TrNoop("Find it again in Options, Help");
constexpr float kCloseX = 334, kCloseY = 545;

// The pointer picture: frame 0 the grabbing hand, frame 1 the pointing hand,
// each drawn with its hot spot on the pointer's position.
const Point kHotSpots[2] = {Point(32, 15), Point(20, 10)};
} // namespace

// fromTitle is forced false for the options form, so at most one of the two flags is set.
HowToPlay::HowToPlay(App* owner, bool optionsForm, bool titleForm)
    : app(owner), fromOptions(optionsForm), fromTitle(titleForm && !optionsForm)
{
    debugName = "HowToPlay";
    keyNavigation = true;
    SetFullScreen();
    SetCommands<Command>({{&playButton, Command::Play}, {&skipButton, Command::Skip}});

    // Without an app, no sounds or pictures are loaded, but the buttons still go through Setup and
    // the fallback size.
    Sound* click = app ? Res().Sfx(kClickSound) : nullptr;
    Sound* hover = app ? Res().Sfx(kHoverSound) : nullptr;
    auto place = [&](Button& button, const char* strip, float x, float y, bool centred) {
        SpriteStrip* frames = app ? Res().Strip(strip) : nullptr;
        // For centred buttons the point is the picture's centre, and half the first frame's size
        // is taken off it. A 200 by 40 frame at (440,527) gets its corner at (340,507).
        if (centred && frames && frames->FrameCount() > 0 && frames->Frame(0))
        {
            x -= float(Draw::Width(frames->Frame(0))) / 2;
            y -= float(Draw::Height(frames->Frame(0))) / 2;
        }
        button.Setup(this, frames, x, y, click, hover);
        // A missing picture still leaves a button to click.
        if (button.GetRect().width <= 0 || button.GetRect().height <= 0)
            button.SetRect(button.GetRect().x, button.GetRect().y, 200.0f, 40.0f);
    };
    // The skip button is placed only before a game that was not started from the title; otherwise
    // it is never set up.
    if (fromOptions)
    {
        place(playButton, "Textures\\Options_Done", kCloseX, kCloseY, false);
    }
    else
    {
        place(playButton, "Textures\\clickheretoplay", kPlayX, fromTitle ? kPlayFromTitleY : kPlayY, true);
        if (!fromTitle) place(skipButton, "Textures\\dontshowthisagain", kSkipX, kSkipY, true);
    }

    board.Fill(DemoBoard::kStartPosition);
    // Set before the first Step, so the opening commands reach this screen.
    script.SetCallback(this);
    script.LoadText(kScript);
    script.Step();
}

HowToPlay::~HowToPlay()
{
    RemoveChild(&playButton);
    RemoveChild(&skipButton);
    effects.DeleteAll();
    // Cleared only while it still names this screen, so another tutorial's registration survives.
    if (app && TheDirector().howToPlay == this) TheDirector().howToPlay = nullptr;
}

HowToPlay* HowToPlay::OpenFromOptions(App* app)
{
    if (!app) return nullptr;
    auto* help = new HowToPlay(app, true, false);
    app->gadgets.Add(help);
    help->Show();
    return help;
}

HowToPlay* HowToPlay::ShowOverNextGame(App* app, bool fromTitle)
{
    if (!app) return nullptr;
    auto* tutorial = new HowToPlay(app, false, fromTitle);
    // Unseen and untouchable until the game is there.
    tutorial->waiting = true;
    tutorial->hidden = true;
    tutorial->clickThrough = true;
    tutorial->disabled = true;
    // Added without Show. Update shows it once the director has a game, or removes it when no
    // transition is running.
    app->gadgets.Add(tutorial);
    return tutorial;
}

void HowToPlay::Show()
{
    waiting = false;
    hidden = false;
    clickThrough = false;
    disabled = false;
    if (!app) return;
    // A screen change kills the tutorial with the other screens.
    if (TheDirector().howToPlay && TheDirector().howToPlay != this) TheDirector().howToPlay->Kill();
    // Only one tutorial stays registered: any other one is killed before this one takes its place.
    TheDirector().howToPlay = this;
    // Remembered so that Close can hand the keyboard back.
    previousFocus = app->router.KeyboardFocus();
    TakeKeyboardFocus();
    app->gadgets.SetExclusive(this);
    // Records whether exclusivity took hold, so LeaveExclusive undoes only what this screen set.
    exclusive = app->gadgets.IsExclusive();
}

void HowToPlay::LeaveExclusive()
{
    if (!exclusive) return;
    exclusive = false;
    // Cleared only while the manager is still exclusive and its gadget 0 is this screen, so
    // another gadget's exclusivity is left alone.
    if (app && app->gadgets.IsExclusive() && app->gadgets.GetGadget(0) == this) app->gadgets.SetExclusive(nullptr);
}

void HowToPlay::Kill()
{
    LeaveExclusive();
    // Every kill, including one from another tutorial's Show, releases exclusivity first.
    Gadget::Kill();
}

void HowToPlay::Close()
{
    // A second Close, such as a key press and a button click in the same update, does nothing.
    if (closing) return;
    closing = true;
    LeaveExclusive();
    // Focus goes back before the screen is killed.
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    Kill();
}

void HowToPlay::OnCommand(Gadget& sender)
{
    // Commands are ignored while the screen is hidden waiting for its game, and once it is
    // closing.
    if (closing || waiting) return;
    switch (CommandOf<Command>(sender))
    {
    case Command::Skip:
        // From the options form or the title, Skip does nothing.
        if (fromOptions || fromTitle) break;
        // The choice is saved at once, before the screen closes.
        Settings().SetSkipTutorial(true);
        Settings().Save();
        Close();
        break;
    case Command::Play: Close(); break;
    }
}

void HowToPlay::OnChar(int key)
{
    if (closing || waiting) return;
    if (key == DialogLook::kCharReturn || key == DialogLook::kCharEscape)
    {
        // Return and Escape both close the screen, with the same click sound as the buttons.
        if (app) Res().PlaySound(kClickSound);
        Close();
    }
}

// ---------------------------------------------------------------------------
// Update

void HowToPlay::Update()
{
    if (waiting)
    {
        if (app && TheDirector().game)
        {
            Show();
            // The next update does nothing else, so the script does not advance in the same update
            // the screen appears.
            skipNextUpdate = true;
        }
        else if (!app || !TheDirector().InTransition())
        {
            // With no game and no transition running, the tutorial removes itself; without an app
            // it does so at once.
            Kill();
        }
        return;
    }
    if (skipNextUpdate)
    {
        skipNextUpdate = false;
        return;
    }

    script.Step();
    effects.Update();
    board.AdvanceGlow();
    board.AdvanceFalling();
    AdvanceCursor();
    // A drag moves the board and the pointer together. The finished drag releases the script's
    // wait.
    DemoBoard::DragStep step = board.AdvanceDrag();
    cursor.x += step.dx;
    cursor.y += step.dy;
    if (step.finished) StopWaiting();
    // Runs after the script, board and pointer have moved, so a reset's halfway restore overwrites
    // that update's movement.
    AdvanceReset();
    board.UpdateLooks();
}

void HowToPlay::StartWaiting()
{
    // stopped counts pending waits. Finished pointer moves, finished drags and a finished reset
    // each take one off.
    script.stopped++;
    script.yielded = true;
}

void HowToPlay::StopWaiting()
{
    // Never goes below zero, so an extra release is harmless.
    if (script.stopped > 0) script.stopped--;
}

void HowToPlay::AdvanceCursor()
{
    if (!cursorMoving) return;
    // Up to kCursorPixelsPerUpdate velocity steps per update, each using one tick and stopping
    // early when the ticks run out.
    for (int i = 0; i < kCursorPixelsPerUpdate && cursorTicks > 0; i++)
    {
        cursor.x += cursorVelocity.x;
        cursor.y += cursorVelocity.y;
        cursorTicks--;
    }
    if (cursorTicks > 0) return;
    // Snaps onto the target, dropping any error that built up over the steps.
    cursor = cursorTarget;
    cursorMoving = false;
    StopWaiting();
}

void HowToPlay::AdvanceReset()
{
    if (!resetting) return;
    resetFade++;
    // Halfway, the veil is fully dark (sin 90 = 1), so the pointer, board and effects go back to
    // the start unseen.
    if (resetFade == kResetTicks / 2)
    {
        // Hidden by the veil: everything goes back to the start.
        cursor = cursorTarget = Point(kCursorHomeX, kCursorHomeY);
        cursorMoving = false;
        cursorTicks = 0;
        board.Fill(DemoBoard::kStartPosition);
        effects.DeleteAll();
    }
    if (resetFade < kResetTicks) return;
    resetting = false;
    resetFade = 0;
    StopWaiting();
    // Once the fade ends, the script starts over from its first statement in the same update.
    script.Rewind();
    script.Step();
}

// ---------------------------------------------------------------------------
// Drawing

void HowToPlay::Draw()
{
    if (!app) return;
    Draw::TopLeft(Res().Tex("Textures\\howtoplaybg"), 0, 0);
    board.Draw(app);
    if (resetting)
    {
        // The demonstration fades out and back in behind its frame.
        float veil = std::clamp(Draw::SinDeg(float(resetFade) * 180.0f / float(kResetTicks)), 0.0f, 1.0f);
        gGraphics.SetColor(0, 0, 0, veil);
        // Only the board's square is darkened. The border, drawn next, stays bright.
        gGraphics.FillRect(DemoBoard::kLeft, DemoBoard::kTop, DemoBoard::kExtent, DemoBoard::kExtent);
        gGraphics.ResetColor();
    }
    Draw::TopLeft(Res().Tex("Textures\\demoborder"), 0, 0);
    effects.Draw();
    gGraphics.ResetColor();
    // Switching the tutorial off lasts: pointed at, the button says where the
    // tutorial can still be found.
    if (!fromOptions && !fromTitle && skipButton.IsHovered())
        if (Font* font = Res().GetFont(kNoteFont))
        {
            const Rect& r = skipButton.GetRect();
            gGraphics.SetColor(1, 1, 0.85f, 1);
            // The note ends 12 pixels left of the button and is centred on its height.
            Draw::Text(font, Tr(kSkipNote), r.x - 12 - Draw::TextWidth(font, Tr(kSkipNote)),
                       r.y + (r.height - Draw::TextHeight(font)) / 2);
            gGraphics.ResetColor();
        }
}

void HowToPlay::DrawOverlay()
{
    if (!app) return;
    float alpha = 1;
    // The pointer fades against the veil: it is invisible when the veil is fully dark.
    if (resetting) alpha = 1 - std::clamp(Draw::SinDeg(float(resetFade) * 180.0f / float(kResetTicks)), 0.0f, 1.0f);
    // Shape 0 picks the grabbing hand; any other value picks the pointing hand.
    const int frame = cursorShape == 0 ? 0 : 1;
    gGraphics.SetAlpha(alpha);
    Draw::TopLeft(Res().Strip("Textures\\cursors"), frame, cursor.x - kHotSpots[frame].x, cursor.y - kHotSpots[frame].y);
    gGraphics.ResetColor();
}

void HowToPlay::Report(const char* format, ...)
{
    // reportsLeft caps the log. The last report it allows adds a note that later problems are not
    // written.
    if (reportsLeft <= 0) return;
    va_list args;
    va_start(args, format);
    String message = String::FormatV(format, args);
    va_end(args);
    // Each message is prefixed with the number of the script line being run.
    gLog.Write("Tutorial script line %d: %s", script.StatementLine(), message.c_str());
    if (--reportsLeft == 0) gLog.Write("Tutorial script: further problems are not reported");
}
