/*
 * Lays out, draws and activates a clickable line of text. Layout sizes the rectangle from the
 * font's measurement of the text. Draw paints it in the hover colour with an underline while
 * hovered. A left press, or Press, notifies the target or else asks the host to open the address.
 */
#include "gui/Hyperlink.h"

#include "gui/InputRouter.h"
#include "render/Font.h"
#include "render/Graphics.h"

Hyperlink::Hyperlink()
{
    debugName = "hyperlink";
    UseHandCursor();
    clips = false;
    focusable = true;
}

void Hyperlink::Layout(bool centred)
{
    Point size = font ? font->MeasureText(text) : Point();
    rect = Rect(centred ? x - size.x / 2 : x, y, size.x, size.y);
    hitMode = 0;
}

void Hyperlink::SetTarget(Gadget* gadget, bool addAsChild)
{
    target = gadget;
    if (addAsChild && gadget) gadget->AddChild(this);
}

void Hyperlink::Draw()
{
    if (!font) return;
    const Color& color = IsHovered() ? hoverColor : normalColor;
    gGraphics.SetColor(color);
    font->Draw(text, 0, 0);
    if (IsHovered())
        gGraphics.FillRect(0, rect.height - float(underlineThickness) + float(underlineOffset), rect.width,
                           float(underlineThickness));
    gGraphics.ResetColor();
}

void Hyperlink::OnMouseDown(int, int, int button)
{
    // Only the left button (-1) acts, and Press passes -1 so that keyboard activation takes the
    // same path.
    if (button != -1) return;
    if (target) target->SendNotify(this);
    else if (InputRouter* router = InputRouter::Current(); router && router->Host() && !address.empty())
        router->Host()->OpenURL(address);
}

void Hyperlink::Press() { OnMouseDown(0, 0, -1); }
