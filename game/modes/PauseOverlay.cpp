/*
 * Shows the pause screen as a full-screen gadget that holds the keyboard focus. A click, a typed
 * character, or the release of a key pressed while it is up kills it and unpauses its game.
 */
#include "modes/PauseOverlay.h"
#include "base/Translation.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "modes/GameInterface.h"
#include "App.h"
#include "render/Graphics.h"

#include <algorithm>

PauseOverlay::PauseOverlay(GameInterface* owner) : game(owner)
{
    debugName = "PauseOverlay";
    SetFullScreen();
    TakeKeyboardFocus();
}

void PauseOverlay::Draw()
{
    gGraphics.SetColor(0, 0, 0, 0.75f);
    // Dims the whole screen to 75% black, then draws a solid band from y 225 to 375 behind the
    // text.
    gGraphics.FillRect(0, 0, 800, 600);
    gGraphics.SetColor(0, 0, 0, 1);
    gGraphics.FillRect(0, 225, 800, 150);
    gGraphics.ResetColor();
    auto centred = [](Font* font, const char* text, float cx, float y) {
        // Half the text width is truncated to whole pixels before centring.
        Draw::Text(font, text, cx - float(int(Draw::TextWidth(font, text)) / 2), y - Draw::TextHeight(font) / 2);
    };
    centred(Res().GetFont("Fonts\\bauhaus9336"), Tr("GAME PAUSED"), 400, 260);
    centred(Res().GetFont("Fonts\\bauhaus9316"), Tr("Click or press any key to resume"), 400, 305);
}

void PauseOverlay::Resume()
{
    // A click and key events can all arrive; only the first resume acts.
    if (IsKilled()) return;
    Kill();
    // The game is unpaused only while it still refers to this overlay.
    if (game && game->pauseOverlay == this)
    {
        game->pauseOverlay = nullptr;
        game->SetPaused(0);
        game->TakeKeyboardFocus();
    }
}

void PauseOverlay::Close()
{
    // Clearing game first means nothing later on this overlay reaches the game.
    game = nullptr;
    Kill();
}

void PauseOverlay::OnMouseDown(int, int, int) { Resume(); }
void PauseOverlay::OnChar(int) { Resume(); }

void PauseOverlay::OnKeyDown(int key)
{
    if (std::find(keysPressed.begin(), keysPressed.end(), key) == keysPressed.end()) keysPressed.push_back(key);
}

void PauseOverlay::OnKeyUp(int key)
{
    // A key that typed a character resumed already (OnChar).
    if (std::find(keysPressed.begin(), keysPressed.end(), key) != keysPressed.end()) Resume();
}
