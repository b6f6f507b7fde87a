#include "gui/EditBox.h"

#include "render/Font.h"
#include "render/Graphics.h"
#include "gui/Keyboard.h"
#include "Platform.h"

#include <algorithm>

bool EditBox::pasteDisabled = false;

namespace
{
constexpr int kCharBackspace = 8;
constexpr int kCharReturn = 13;
constexpr size_t kPasteLimit = 1024;
} // namespace

EditBox::EditBox()
{
    debugName = "editbox";
    UseIBeamCursor();
}

void EditBox::SetText(const std::string& value)
{
    text = value;
    caret = int(text.size());
    UpdateCaret();
}

void EditBox::SetAllowedChars(const std::string& allowed)
{
    refusedChars.clear();
    for (int c = 0; c < 128; c++)
        if (allowed.find(char(c)) == std::string::npos) refusedChars += char(c);
}

void EditBox::SetRefusedChars(const std::string& refused) { refusedChars = refused; }

void EditBox::UpdateCaret()
{
    // The owner may have replaced the text directly.
    caret = std::clamp(caret, 0, int(text.size()));
    caretX = (caret < 1 || !font) ? 0 : font->TextWidth(text.substr(0, size_t(caret)));
}

void EditBox::RestartBlink()
{
    blink.state = true;
    blink.counter = 0;
}

void EditBox::TakeKeyboardFocus()
{
    Gadget::TakeKeyboardFocus();
    RestartBlink();
}

int EditBox::TextStartX() const
{
    if (centered) return int(rect.width / 2) - (font ? font->TextWidth(text) / 2 : 0);
    return int(float(margin) + textOffsetX) - scroll;
}

void EditBox::OnChar(int key)
{
    if (!font) return;
    RestartBlink();
    if (key == kCharBackspace)
    {
        if (caret > 0)
        {
            text.erase(size_t(caret - 1), 1);
            caret--;
        }
        UpdateCaret();
        return;
    }
    if (key == kCharReturn)
    {
        if (!text.empty() || allowEmptyEnter)
        {
            DropKeyboardFocus();
            if (target) target->SendNotify(this);
        }
        UpdateCaret();
        return;
    }
    // Escape belongs to whatever holds the box (a dialog's Cancel): the box
    // itself has no use for it.
    if (key == 27)
    {
        if (Parent()) Parent()->OnChar(key);
        return;
    }
    // Characters arrive as 8-bit codes; anything else cannot be stored. Other
    // control characters (Tab) come with keys handled elsewhere.
    if (key < 32 || key == 127 || key > 255) return;
    unsigned char c = static_cast<unsigned char>(key);
    bool refused = refusedChars.find(char(c)) != std::string::npos || (c == ' ' && caret == 0) ||
                   (maxLengthOn && int(text.size()) >= maxLength) ||
                   (maxWidthOn && float(maxWidth) - caretWidth < float(font->TextWidth(text) + font->CharWidth(c)));
    if (refused)
    {
        platform::Beep();
        return;
    }
    // A character the font cannot draw would show as nothing (or as another
    // glyph); it is dropped silently.
    if (font->IsDefined(c))
    {
        if (capitalizeFirst && text.empty() && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        caret = std::clamp(caret, 0, int(text.size()));
        text.insert(size_t(caret), 1, char(c));
        caret++;
    }
    UpdateCaret();
}

void EditBox::OnKeyDown(int key)
{
    if (!font) return;
    RestartBlink();
    caret = std::clamp(caret, 0, int(text.size()));
    switch (key)
    {
    case platform::VkTab:
        if (nextField) nextField->TakeKeyboardFocus();
        break;
    case platform::VkLeft: caret = std::max(0, caret - 1); break;
    case platform::VkRight: caret = std::min(int(text.size()), caret + 1); break;
    case platform::VkHome: caret = 0; break;
    case platform::VkEnd: caret = int(text.size()); break;
    case platform::VkDelete:
        if (caret < int(text.size())) text.erase(size_t(caret), 1);
        break;
    case platform::VkInsert:
        gKeyboard.Poll();
        if (gKeyboard.IsDown(platform::KeyLShift) || gKeyboard.IsDown(platform::KeyRShift)) Paste();
        break;
    case 'V':
        gKeyboard.Poll();
        if (gKeyboard.IsDown(platform::KeyLControl) || gKeyboard.IsDown(platform::KeyRControl)) Paste();
        break;
    default: break;
    }
    UpdateCaret();
}

void EditBox::OnMouseDown(int x, int, int button)
{
    if (!font) return;
    TakeKeyboardFocus();
    if (button == 1)
    {
        Paste();
        UpdateCaret();
        return;
    }
    if (button != -1) return;
    int d = x - TextStartX();
    int length = int(text.size());
    int newCaret = length;
    if (d < 0) newCaret = 0;
    else
    {
        // A click on a character puts the caret after it; so does a click on the
        // left half of the next one.
        int before = 0;
        for (int k = 0; k < length; k++)
        {
            int w = font->CharWidth(static_cast<unsigned char>(text[size_t(k)]));
            int half = k + 1 < length ? font->CharWidth(static_cast<unsigned char>(text[size_t(k + 1)])) / 2 : 0;
            if (before <= d && d <= before + w + half)
            {
                newCaret = k + 1;
                break;
            }
            before += w;
        }
    }
    caret = newCaret;
    UpdateCaret();
}

void EditBox::Paste()
{
    if (pasteDisabled || !font) return;
    std::string clip = platform::GetClipboardText();
    if (clip.empty()) return;
    if (clip.size() > kPasteLimit) clip.resize(kPasteLimit);
    // Pasting refuses what typing refuses: control characters, the refused
    // characters and a space at the start.
    std::string allowed;
    for (char ch : clip)
    {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127 || refusedChars.find(ch) != std::string::npos) continue;
        if (c == ' ' && caret == 0 && allowed.empty()) continue;
        allowed += ch;
    }
    if (allowed.size() != clip.size()) platform::Beep();
    clip = allowed;
    if (clip.empty()) return;
    if (maxLengthOn && int(clip.size()) > maxLength) clip.resize(size_t(std::max(0, maxLength)));
    if (maxWidthOn)
    {
        int sum = 0;
        for (size_t i = 0; i < clip.size(); i++)
        {
            sum += font->CharWidth(static_cast<unsigned char>(clip[i]));
            if (float(maxWidth) - caretWidth < float(sum))
            {
                clip.resize(i);
                break;
            }
        }
    }
    std::string kept;
    for (char ch : clip)
        if (font->IsDefined(static_cast<unsigned char>(ch))) kept += ch;
    caret = std::clamp(caret, 0, int(text.size()));
    text.insert(size_t(caret), kept);
    caret += int(kept.size());
    UpdateCaret();
}

void EditBox::Draw()
{
    gGraphics.SetColor(backgroundColor);
    gGraphics.FillRect(0, 0, rect.width, rect.height);
    if (!font)
    {
        gGraphics.ResetColor();
        return;
    }
    float innerWidth = rect.width - 2 * float(margin);
    gGraphics.PushClip();
    gGraphics.SetClip(float(margin), float(margin), innerWidth, rect.height - 2 * float(margin));

    // Keep the caret inside the visible part of the text.
    if (float(caretX - scroll) > innerWidth) scroll = int(float(caretX) - innerWidth + caretWidth);
    if (caretX - scroll < margin) scroll = caretX;

    float textX = float(TextStartX());
    float textY = textOffsetY + float(margin);
    gGraphics.SetColor(textColor);
    font->Draw(text, textX, textY);
    if (HoldsKeyboardFocus() && blink.state)
        gGraphics.FillRect(textX + float(caretX), float(margin), caretWidth, caretHeight);
    gGraphics.PopClip();
    gGraphics.ResetColor();
}
