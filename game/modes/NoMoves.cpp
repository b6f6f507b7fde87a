/*
 * Runs the no-more-moves sequence as a full-screen gadget over the game, one step per Update
 * through the phases listed in its header. The constructor sets every gloob shaking in the board's
 * preview list and, outside Zen with a scramble left, creates the scramble button, which OnCommand
 * uses to move the waiting panel on. Update moves the panel along a cubic curve, counts down each
 * phase and keeps the button centred under the panel. Draw paints the button's tray, and
 * DrawOverlay paints the arrows and the panel above it. Each exit tells the game through
 * NoMovesEnded and kills the gadget.
 */
#include "modes/NoMoves.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "effects/Animators.h"
#include "board/Board.h"
#include "gui/Button.h"
#include "core/Draw.h"
#include "modes/GameInterface.h"
#include "modes/GameOver.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"

#include <algorithm>

namespace
{
constexpr float kScreenWidth = 800, kScreenHeight = 600;
// Where the button's tray settles below the panel.
constexpr float kTrayY = kScreenHeight / 2 + 125;
// Horizontal distance of each arrow from the panel's centre; the right arrow is mirrored.
constexpr float kArrowOffset = 120;
} // namespace

NoMoves::NoMoves(GameInterface* owner) : game(owner)
{
    debugName = "NoMoves";
    SetFullScreen();
    zen = State().mode == GameMode::Zen;
    // With no scramble left the panel only leads to game over, so no button is made and the panel
    // stops lower.
    outOfScrambles = game->scrambles < 1;

    // The flight: from above the screen down past the board and back up to
    // the panel's place over the board (lower when no button will follow).
    const float x = kScreenWidth / 2 + 93;
    const float zenShift = zen ? 100.0f : 0.0f;
    path[0] = Point(x, -255);
    path[1] = Point(x + 100, 500);
    path[2] = Point(x - 100, 500);
    // With scrambles left the panel ends at (493, 225); out of scrambles it ends 90 lower, at
    // (493, 315).
    path[3] = Point(x, kScreenHeight / 2 - 100 + zenShift + 25 + (outOfScrambles ? 90.0f : 0.0f));
    panelX = path[0].x;
    panelY = path[0].y;
    buttonY = panelY;

    Board* board = game->board;
    // Every piece joins the preview list with a shake of 1.25; the Zen and scramble exits clear
    // the list again before shuffling.
    for (int i = 0; i < board->pieces.Count(); i++)
    {
        auto* g = static_cast<Gloob*>(board->pieces.Get(i));
        board->previewList.push_back(g);
        g->shake = 1.25f;
    }
    Res().PlaySound("sounds\\GloobledDoom", 1);
    // In Zen or with no scrambles, scrambleButton stays null, and Update and the drawing code test
    // for that.
    if (!outOfScrambles && !zen)
    {
        scrambleButton = new Button();
        // The art's frame size, kept when the art is missing so the button still works.
        scrambleButton->SetRect(0, 0, 160, 60);
        // Placed off screen at y -1000 until Update first centres it under the panel.
        scrambleButton->Setup(this, Res().Strip("Textures\\scrambulator_button"), 0, -1000, Res().Sfx("sounds\\click"),
                              Res().Sfx("sounds\\hilite"));
        SetCommands<Command>({{scrambleButton, Command::Scramble}});
    }
}

NoMoves::~NoMoves()
{
    trail.DeleteAll();
    if (scrambleButton)
    {
        RemoveChild(scrambleButton);
        delete scrambleButton;
    }
    // Notifies the game only while it is still attached (Detach clears game) and its noMoves still
    // points at this panel.
    if (game && game->noMoves == this) game->NoMovesEnded();
}

Point NoMoves::PathPoint(float t) const
{
    // This is a cubic Bezier with path[1] and path[2] as control points. At t = 0.5 the weights
    // are 0.125, 0.375, 0.375 and 0.125, which gives (493, 371.25): halfway through its time the
    // panel is still below its end point.
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return Point(a * path[0].x + b * path[1].x + c * path[2].x + d * path[3].x,
                 a * path[0].y + b * path[1].y + c * path[2].y + d * path[3].y);
}

bool NoMoves::HitTest(float x, float y)
{
    // Points over the menu button are refused so the click reaches that button instead of this
    // full-screen gadget.
    if (game && game->menuButton && game->menuButton->GetRect().Contains(x, y)) return false;
    return Gadget::HitTest(x, y);
}

void NoMoves::OnCommand(Gadget& sender)
{
    if (CommandOf<Command>(sender) != Command::Scramble || phase != 3) return;
    // Disabled and held on frame 2 so a second press cannot spend another scramble.
    scrambleButton->disabled = true;
    scrambleButton->forcedFrame = 2;
    phase = 4;
    phaseTicks = 35;
}

void NoMoves::StartGameOver()
{
    // The game-over screen goes to the game and to the top-level gadgets; the panel then fades
    // beneath it in phase 8.
    auto* over = new GameOver(game);
    game->SetGameOver(over);
    gApp->gadgets.Add(over);
    phase = 8;
}

void NoMoves::Update()
{
    if (!game) return;
    // In Zen the board is shuffled on the first update, with no panel and no scramble spent.
    if (zen)
    {
        game->board->previewList.clear();
        game->board->StartScramble();
        game->NoMovesEnded();
        Kill();
        return;
    }
    trail.Update();

    switch (phase)
    {
    case 0:  // the wait, then the flight
        // For 100 updates the panel waits above the screen. The sound plays on the update that
        // empties the delay, and the flight starts on the next one.
        if (delay > 0)
        {
            if (--delay == 0) Res().PlaySound("sounds\\NoMoreMoves");
            break;
        }
        // At 0.03 per update the flight lasts about 34 updates.
        pathPos = std::min(1.0f, pathPos + 0.03f);
        {
            Point p = PathPoint(pathPos);
            panelX = p.x;
            panelY = p.y;
        }
        // A fading ghost is dropped at the panel's place every 10 updates.
        if (++trailTicks >= 10)
        {
            trailTicks = 0;
            auto* ghost = new Animator_SpriteFader(Res().Tex("Textures\\scrambulatordot"), Color(1, 0.75f, 0.9f), panelX,
                                                   panelY, Point(0, 0), 0.03f, -0.004f, 0);
            ghost->alpha = 0.45f;
            trail.Add(ghost);
        }
        buttonY = panelY;
        if (pathPos >= 1)
        {
            phase = 2;  // phase 1 is the arrival itself
            phaseTicks = gameOverDelay;
        }
        break;
    case 2:
        if (outOfScrambles)
        {
            if (--phaseTicks <= 0) StartGameOver();
            break;
        }
        // The button's tray slides out from under the panel.
        buttonY = std::min(kTrayY, buttonY + 10);
        // From 225 to kTrayY (425) at 10 per update takes 20 updates.
        if (buttonY >= kTrayY) phase = 3;
        break;
    case 3:  // waits for the button
        break;
    case 4:
        if (--phaseTicks <= 0)
        {
            // The scramble is taken off the count after 35 updates. Phase 5 then lasts 10 updates
            // and phase 6 lasts 75.
            game->scrambles--;
            Res().PlaySound("sounds\\SwitchClick");
            phase = 5;
            phaseTicks = 10;
        }
        break;
    case 5:
        if (--phaseTicks <= 0)
        {
            phase = 6;
            phaseTicks = 75;
        }
        break;
    case 6:
        if (--phaseTicks <= 0)
        {
            if (game->scrambles >= 0) phase = 7;
            else StartGameOver();
        }
        break;
    case 7:  // leaves upwards, and the board shuffles
        // Panel and button rise 15 per update. After 41 updates slideOut is 615, past 600, and the
        // board shuffles.
        slideOut += 15;
        buttonY -= 15;
        if (slideOut > 600)
        {
            game->board->previewList.clear();
            game->board->StartScramble();
            game->NoMovesEnded();
            Kill();
        }
        break;
    default:  // 8: fades under the game-over screen
        // At 0.02 per update the panel is gone after 50 updates.
        alpha = std::max(0.0f, alpha - 0.02f);
        if (alpha <= 0)
        {
            game->NoMovesEnded();
            Kill();
        }
        break;
    }
    if (scrambleButton)
    {
        // Hidden until the panel has arrived; after that it follows panelX and buttonY whatever
        // the phase changed above.
        scrambleButton->hidden = phase < 2;
        float w = scrambleButton->rect.width, h = scrambleButton->rect.height;
        scrambleButton->rect.x = panelX - w / 2;
        scrambleButton->rect.y = buttonY - h / 2;
    }
}

void NoMoves::Draw()
{
    if (!game || zen) return;
    trail.Draw();
    // The tray comes out from under the panel once the panel has arrived.
    if (!scrambleButton || phase < 2) return;
    // The tray behind the button; the panel covers it until it has slid out.
    gGraphics.SetAlpha(alpha);
    // Drawn before DrawOverlay paints the panel, so the panel covers the tray until the tray has
    // slid out.
    Draw::Centered(Res().Tex("Textures\\scrambulatorbuttonbg"), panelX, buttonY);
    gGraphics.ResetColor();
}

void NoMoves::DrawOverlay()
{
    if (!game || zen) return;
    gGraphics.PushColor();
    gGraphics.SetAlpha(alpha);
    if (scrambleButton && phase >= 2)
    {
        Sprite* arrow = Res().Tex("Textures\\scrambulator_arrow");
        Draw::Centered(arrow, panelX - kArrowOffset, buttonY);
        Draw::Stretched(arrow, panelX + kArrowOffset, buttonY, -1, 1, 0);
    }
    // The panel, with the scrambles left in its round well.
    Sprite* panel = Res().Tex("Textures\\scrambulatordot");
    // The panel is placed by its centre and lifted by slideOut while it leaves.
    float left = panelX - float(Draw::Width(panel)) / 2, top = panelY - float(slideOut) - float(Draw::Height(panel)) / 2;
    Draw::TopLeft(panel, left, top);
    // Strip frame scrambles + 1, clamped to 0..10: with 2 scrambles frame 3 is drawn.
    Draw::TopLeft(Res().Strip("Textures\\scrambulator_font"), std::clamp(game->scrambles + 1, 0, 10), left + 82, top + 52);
    gGraphics.PopColor();
}
