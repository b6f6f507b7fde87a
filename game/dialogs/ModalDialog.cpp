/*
 * Shared machinery for small modal questions. Subclasses register answer buttons and keys.
 * RunModal() saves focus, runs DoModal and calls Close(). Each Update() then steps dim, slide and
 * fade until Kill(). Derived destructors call ReleaseAnswers() while their button members still
 * exist.
 */
#include "dialogs/ModalDialog.h"
#include "core/Resources.h"

#include "App.h"
#include "dialogs/DialogLook.h"
#include "App.h"

#include <algorithm>

namespace
{
// The slide: the distance left shrinks to this share every update and snaps
// to 0 once below a unit.
constexpr float kSlideKeep = 0.8f;
} // namespace

ModalDialog::ModalDialog(App* owner, const char* name) : app(owner)
{
    debugName = name;
    keyNavigation = true;
    SetFullScreen();
}

ModalDialog::~ModalDialog() = default;

void ModalDialog::ReleaseAnswers()
{
    for (const AnswerButton& b : buttons) RemoveChild(b.button);
    // Clearing the list keeps PlaceButtons and Close from touching buttons that are about to be
    // destroyed.
    buttons.clear();
}

void ModalDialog::AddAnswer(Button& button, int answer, float x, float y, float radius)
{
    buttons.push_back({&button, answer, x, y, radius});
    button.SetTarget(this, true);
    // The hit circle starts slid down by the current offset, e.g. y 392 + 600 = 992. PlaceButtons
    // moves it up as the offset shrinks.
    button.SetHitCircle(x, y + offset, radius);
}

void ModalDialog::AddKeyAnswer(int key, int answer)
{
    for (KeyAnswer& k : keys)
        if (k.key == key)
        {
            k.answer = answer;
            return;
        }
    keys.push_back({key, answer});
}

void ModalDialog::PlaceButtons()
{
    for (const AnswerButton& b : buttons) b.button->SetHitCircle(b.x, b.y + offset, b.radius);
}

int ModalDialog::RunModal()
{
    // Captured before TakeKeyboardFocus, so it never records the dialog itself.
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    Close();
    return result;
}

void ModalDialog::Close()
{
    closing = true;
    // The fading dialog no longer takes clicks from the screen behind it.
    clickThrough = true;
    // Together with the closing checks in OnCommand and OnChar, no second answer can arrive during
    // the fade.
    for (const AnswerButton& b : buttons) b.button->disabled = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
}

void ModalDialog::OnCommand(Gadget& sender)
{
    if (closing) return;
    for (const AnswerButton& b : buttons)
        if (&sender == b.button)
        {
            Answer(b.answer);
            return;
        }
}

void ModalDialog::OnChar(int key)
{
    if (closing || !TakesKeys()) return;
    for (const KeyAnswer& k : keys)
        if (k.key == key)
        {
            if (app) Res().PlaySound("sounds\\gameselect");
            Answer(k.answer);
            return;
        }
}

bool ModalDialog::StepFade()
{
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    // An offset of 600 takes 29 updates to snap to 0; the hit circles are placed again each time.
    offset *= kSlideKeep;
    if (offset < 1) offset = 0;
    PlaceButtons();
    if (!closing) return false;
    fade -= DialogLook::kFadeOutStep;
    // fade falls by 0.05 per update, so this turns true about 20 updates after Close().
    return fade <= 0;
}

void ModalDialog::Update()
{
    if (StepFade()) Kill();
}
