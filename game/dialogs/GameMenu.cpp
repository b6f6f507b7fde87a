/*
 * An in-game menu gadget that runs its own modal loop instead of using ModalDialog. Three fixed
 * buttons map to commands. Run() saves keyboard focus before DoModal and restores it after.
 * Update() and Draw() carry a slide-in, a dim that rises to its cap, and a fade-out that ends in
 * Kill().
 */
#include "dialogs/GameMenu.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "App.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "App.h"
#include "render/Graphics.h"
#include "dialogs/Options.h"

#include <algorithm>

GameMenu::GameMenu(App* owner) : app(owner)
{
    debugName = "GameMenu";
    keyNavigation = true;
    SetFullScreen();
    const struct
    {
        Button* button;
        float y;
    } layout[] = {{&returnButton, 247}, {&optionsButton, 319}, {&mainMenuButton, 389}};
    for (const auto& item : layout)
    {
        item.button->SetRect(267.0f, item.y, 267.0f, 60.0f);
        if (app)
        {
            item.button->SetHoverSound(Res().Sfx("sounds\\hilite"));
            item.button->SetClickSound(Res().Sfx("sounds\\gameselect"));
        }
        item.button->SetTarget(this, true);
    }
    // Maps each button to its command so OnCommand can switch on CommandOf.
    SetCommands<Command>({{&returnButton, Command::Return},
                          {&optionsButton, Command::Options},
                          {&mainMenuButton, Command::MainMenu}});
}

// The buttons are members, so they are taken out of the children before they are destroyed.
GameMenu::~GameMenu()
{
    RemoveChild(&returnButton);
    RemoveChild(&optionsButton);
    RemoveChild(&mainMenuButton);
}

int GameMenu::Run()
{
    // Read before TakeKeyboardFocus, or the menu would record itself.
    Gadget* previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    // Leaving a timed game goes straight under the transition; Zen fades out.
    if (result == 1 && app && State().mode != GameMode::Zen) Kill();
    else
    {
        // Otherwise the menu stays up while it fades, and clicks pass through to the game behind
        // it.
        closing = true;
        clickThrough = true;
    }
    return result;
}

void GameMenu::OnCommand(Gadget& sender)
{
    // Commands that arrive during the fade are ignored.
    if (closing) return;
    switch (CommandOf<Command>(sender))
    {
    case Command::Return: EndModal(0); break;
    case Command::MainMenu: EndModal(1); break;
    case Command::Options:
        if (!app) break;
        {
            auto* options = new Options(app);
            // Our own dim layer already darkens the screen.
            options->dimLayer = false;
            // Options is added as another top-level gadget; this call does not wait for it.
            app->gadgets.Add(options);
        }
        break;
    }
}

void GameMenu::OnChar(int key)
{
    if (closing || !InModalLoop()) return;
    if (key == DialogLook::kCharEscape) EndModal(0);
}

void GameMenu::Update()
{
    // From 600 the slide drops to 480, 384 and so on, and snaps to 0 after 29 updates.
    slide *= 0.8f;
    if (slide < 1) slide = 0;
    // The dim reaches its 0.76 cap after 16 updates, whether or not the menu is closing.
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    if (closing)
    {
        fade -= DialogLook::kFadeOutStep;
        if (fade <= 0) Kill();
    }
}

void GameMenu::Draw()
{
    DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(fade);
    DialogLook::DrawPanel(app, slide);
    if (!app) return;
    Draw::Centered(Res().Tex("Textures\\Menu"), 400, 195 + slide);
    const struct
    {
        Button* button;
        const char* strip;
    } items[] = {{&returnButton, "Textures\\GM_ReturnToGame"},
                 {&optionsButton, "Textures\\GM_Options"},
                 {&mainMenuButton, "Textures\\GM_MainMenu"}};
    for (const auto& item : items)
        DialogLook::DrawStripFrame(Res().Strip(item.strip), DialogLook::StateFrame(item.button->IsHovered(), item.button->down),
                                   item.button->rect.x, item.button->rect.y + slide);
}
