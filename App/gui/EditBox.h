// A one-line text field. Typed characters arrive through OnChar, editing keys
// through OnKeyDown; the caret blinks while the box holds the keyboard focus.
// Text is 8-bit: only characters the box's font can draw are ever inserted.
#pragma once

#include "base/Color.h"
#include "gui/Gadget.h"
#include "base/Oscillator.h"
#include "base/String.h"

class Font;

class EditBox final : public Gadget
{
public:
    EditBox();

    // Replaces the text and puts the caret at its end.
    void SetText(const std::string& value);
    // Typing refuses every code 0..127 that is not in `allowed`.
    void SetAllowedChars(const std::string& allowed);
    // Typing refuses exactly these characters.
    void SetRefusedChars(const std::string& refused);
    // Recomputes caretX from the caret index.
    void UpdateCaret();
    // Inserts the clipboard's text at the caret (unless pasteDisabled).
    void Paste();

    void Draw() override;
    void OnMouseDown(int x, int y, int button) override;
    void OnKeyDown(int key) override;
    void OnChar(int key) override;
    // Also shows the caret at once.
    void TakeKeyboardFocus() override;

    String text;
    int caret = 0;   // index 0..length
    int caretX = 0;  // pixel width of the text before the caret
    int scroll = 0;  // pixels hidden at the left
    Font* font = nullptr;  // not owned; without it the box ignores input
    Color backgroundColor{1, 1, 1, 1};
    Color textColor{0, 0, 0, 1};
    Oscillator blink{25};
    int margin = 2;
    float textOffsetX = 0;
    float textOffsetY = 0;
    float caretWidth = 4;  // also the reserve kept by the width limit
    float caretHeight = 600;  // cut to the inner rectangle by the clip
    bool maxWidthOn = false;
    int maxWidth = 0;
    bool maxLengthOn = false;
    int maxLength = 0;
    bool centered = false;
    String refusedChars;
    bool capitalizeFirst = true;
    bool allowEmptyEnter = false;
    Gadget* target = nullptr;     // notified when Enter is accepted
    Gadget* nextField = nullptr;  // takes the keyboard focus on Tab

    // Turns clipboard pasting off for every edit box.
    static bool pasteDisabled;

private:
    void RestartBlink();
    int TextStartX() const;
};
