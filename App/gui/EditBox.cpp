/*
 * A single-line text field holding UTF-8 text, with the caret as a byte offset. Typed code points
 * come through OnChar, editing keys through OnKeyDown, and clipboard text through Paste. Each
 * filters against refusedChars and the length and width limits, then calls UpdateCaret.
 * UpdateCaret snaps the caret to a code-point boundary and recomputes its pixel position, which
 * Draw uses for scrolling.
 */
#include "gui/EditBox.h"

#include "render/Font.h"
#include "render/Graphics.h"
#include "gui/Keyboard.h"
#include "Platform.h"
#include "base/Utf8.h"

#include <algorithm>

// Static, so one switch disables pasting in every box.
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
    // Only ASCII 0-127 can be refused this way; characters from 128 up stay allowed.
    refusedChars.clear();
    for (int c = 0; c < 128; c++)
        if (allowed.find(char(c)) == std::string::npos) refusedChars += char(c);
}

void EditBox::SetRefusedChars(const std::string& refused) { refusedChars = refused; }

void EditBox::UpdateCaret()
{
    // The owner may have replaced the text directly; the caret stands between
    // whole characters, never inside one.
    caret = std::clamp(caret, 0, int(text.size()));
    size_t start = 0;
    // With text "é" (C3 A9) and caret 1, the walk starts the sequence at 0 and ends at 2, past the
    // caret, so the caret moves back to 0.
    for (size_t at = 0; at < size_t(caret);)
    {
        start = at;
        Utf8::Next(text, at);
        if (at > size_t(caret)) caret = int(start);
    }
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
    // Centred text ignores both margin and scroll.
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
            // Backspace removes the whole code point before the caret, not just one byte.
            const size_t start = Utf8::PreviousStart(text, size_t(caret));
            text.erase(start, size_t(caret) - start);
            caret = int(start);
        }
        UpdateCaret();
        return;
    }
    if (key == kCharReturn)
    {
        // An empty box ignores Return unless allowEmptyEnter is set; focus is dropped before the
        // target is notified.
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
    // Characters arrive as code points. Control characters (Tab) come with
    // keys handled elsewhere.
    if (key < 32 || key == 127 || (key >= 0x80 && key < 0xA0) || key > 0x10FFFF) return;
    char32_t c = char32_t(key);
    // The character is refused with a beep when it is in refusedChars, is a space at the very
    // start, would exceed maxLength code points, or would make the text too wide. For example,
    // with maxWidth 100, caretWidth 2 and text 95 pixels wide, a 4-pixel character gives 99 > 98
    // and is refused.
    bool refused = (c < 128 && refusedChars.find(char(c)) != std::string::npos) || (c == ' ' && caret == 0) ||
                   (maxLengthOn && int(Utf8::Length(text)) >= maxLength) ||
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
        // Only ASCII a-z is capitalised, and only as the first character.
        if (capitalizeFirst && text.empty() && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
        caret = std::clamp(caret, 0, int(text.size()));
        std::string bytes;
        Utf8::Append(bytes, c);
        text.insert(size_t(caret), bytes);
        caret += int(bytes.size());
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
        // Tab moves focus to the linked field; without one it does nothing.
        if (nextField) nextField->TakeKeyboardFocus();
        break;
    case platform::VkLeft: caret = int(Utf8::PreviousStart(text, size_t(caret))); break;
    case platform::VkRight:
    {
        size_t next = size_t(caret);
        if (next < text.size()) Utf8::Next(text, next);
        caret = int(next);
        break;
    }
    case platform::VkHome: caret = 0; break;
    case platform::VkEnd: caret = int(text.size()); break;
    case platform::VkDelete:
        if (caret < int(text.size()))
        {
            size_t next = size_t(caret);
            Utf8::Next(text, next);
            text.erase(size_t(caret), next - size_t(caret));
        }
        break;
    case platform::VkInsert:
        // Polling first makes the Shift check use the modifiers held now.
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
    // Button 1 pastes at the current caret without moving it; only -1 places the caret.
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
        // Each character's span reaches halfway into the next one. With two 10-pixel characters, d
        // 14 falls in 0..15 and puts the caret after the first. d 16 falls in 10..20 and puts it
        // at the end.
        for (size_t k = 0; k < size_t(length);)
        {
            size_t next = k;
            int w = font->CharWidth(Utf8::Next(text, next));
            size_t after = next;
            int half = next < size_t(length) ? font->CharWidth(Utf8::Next(text, after)) / 2 : 0;
            if (before <= d && d <= before + w + half)
            {
                newCaret = int(next);
                break;
            }
            before += w;
            k = next;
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
    // The limit is in bytes and is applied before decoding.
    if (clip.size() > kPasteLimit) clip.resize(kPasteLimit);
    // Pasting refuses what typing refuses: control characters, the refused
    // characters and a space at the start.
    const std::u32string pasted = Font::CodePoints(clip);
    std::u32string allowed;
    for (char32_t c : pasted)
    {
        if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0) || (c < 128 && refusedChars.find(char(c)) != std::string::npos))
            continue;
        // A leading space is dropped only while the caret is at 0 and nothing has been kept yet.
        if (c == ' ' && caret == 0 && allowed.empty()) continue;
        allowed += c;
    }
    // One beep covers every dropped character.
    if (allowed.size() != pasted.size()) platform::Beep();
    if (allowed.empty()) return;
    if (maxLengthOn && int(allowed.size()) > maxLength) allowed.resize(size_t(std::max(0, maxLength)));
    if (maxWidthOn)
    {
        int sum = 0;
        for (size_t i = 0; i < allowed.size(); i++)
        {
            sum += font->CharWidth(allowed[i]);
            if (float(maxWidth) - caretWidth < float(sum))
            {
                allowed.resize(i);
                break;
            }
        }
    }
    std::string kept;
    for (char32_t c : allowed)
        if (font->IsDefined(c)) Utf8::Append(kept, c);
    caret = std::clamp(caret, 0, int(text.size()));
    text.insert(size_t(caret), kept);
    caret += int(kept.size());
    UpdateCaret();
}

void EditBox::Draw()
{
    gGraphics.SetColor(backgroundColor);
    gGraphics.FillRect(0, 0, rect.width, rect.height);
    // Without a font only the background is drawn, and the colour is still reset.
    if (!font)
    {
        gGraphics.ResetColor();
        return;
    }
    float innerWidth = rect.width - 2 * float(margin);
    // The clip is pushed here and popped before returning, so text and caret stay inside the
    // margins and the previous clip comes back.
    gGraphics.PushClip();
    gGraphics.SetClip(float(margin), float(margin), innerWidth, rect.height - 2 * float(margin));

    // Keep the caret inside the visible part of the text.
    if (float(caretX - scroll) > innerWidth) scroll = int(float(caretX) - innerWidth + caretWidth);
    // Setting scroll to caretX puts the caret back at the text's starting position when it has
    // moved left of the margin.
    if (caretX - scroll < margin) scroll = caretX;

    float textX = float(TextStartX());
    float textY = textOffsetY + float(margin);
    gGraphics.SetColor(textColor);
    font->Draw(text, textX, textY);
    // The caret shows only while the box holds focus and the blink is on; RestartBlink turns the
    // blink on at each key and focus change.
    if (HoldsKeyboardFocus() && blink.state)
        gGraphics.FillRect(textX + float(caretX), float(margin), caretWidth, caretHeight);
    gGraphics.PopClip();
    gGraphics.ResetColor();
}
