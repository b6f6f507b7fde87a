/*
 * Shows the credits as a modal list that scrolls forever. The constructor sums the height of one
 * pass of CreditLines: headings, body lines and the team table in its place. Update moves the list
 * up and wraps offset by that height. Draw clips to the window and draws the list two or three
 * times so that the wrap shows no gap. EdgeOpacity fades lines near the window's edges, and Done,
 * Return or Escape ends the modal loop that Run starts.
 */
#include "dialogs/CreditsDialog.h"

#include "base/Translation.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "audio/Sound.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* kHeadingFont = "Fonts\\bauhaus9316";
constexpr const char* kBodyFont = "Fonts\\bauhaus9312";
constexpr float kPanelScale = 1.25f;
// The list shows through this window of the panel.
constexpr float kClipX = 228, kClipWidth = 346;
constexpr float kListTop = 326;
constexpr float kCentreX = 401;
constexpr float kColumnGap = 58;
// Fallback line heights when a font is missing.
constexpr float kHeadingHeight = 20, kBodyHeight = 15;

// Gives a font's line height rounded down; the fallback is used without an App or a font, so the
// constructor and DrawList measure alike either way.
float LineHeightOf(App* app, const char* name, float fallback)
{
    Font* font = app ? Res().GetFont(name) : nullptr;
    return font ? std::floor(font->LineHeight()) : fallback;
}

}  // namespace

const std::vector<std::string>& CreditsDialog::CreditLines()
{
    static const std::vector<std::string> lines = {
        ".GLOOB",
        std::string(" ") + TrNoop("made with care by"),
        std::string(".") + TrNoop("THE GLOOB TEAM"),
        "{CHECK}",
        " ",
        std::string(".") + TrNoop("FONTS"),
        " Comfortaa",
        " Dancing Script",
        " DSEG7 Classic",
        std::string(" ") + TrNoop("all under the SIL Open Font License 1.1"),
        " ",
        std::string(".") + TrNoop("LIBRARIES"),
        " SDL2 - zlib License",
        " libopenmpt - BSD 3-Clause License",
        " libvorbis, libogg - BSD 3-Clause License",
        " libpng - libpng License",
        " zlib - zlib License",
        " libjpeg-turbo - IJG and BSD Licenses:",
        " this software is based in part on the",
        " work of the Independent JPEG Group",
        " ",
        std::string(".") + TrNoop("TOOLS"),
        " FreeType - FreeType License:",
        " portions of this software are",
        " copyright The FreeType Project",
        " cairo - LGPL 2.1 or MPL 1.1",
        " GoogleTest - BSD 3-Clause License",
        " CMake and Ninja",
        " ",
        std::string(".") + TrNoop("THANK YOU FOR PLAYING!"),
        " ",
        " ",
        "{END}",
    };
    return lines;
}

const std::vector<std::string>& CreditsDialog::TeamNames()
{
    static const std::vector<std::string> names = {
        TrNoop("Board"),   TrNoop("Gloobs"),  TrNoop("Effects"), TrNoop("Classic"),   TrNoop("Speed"),
        TrNoop("Zen"),     TrNoop("Puzzles"), TrNoop("Screens"), TrNoop("Dialogs"),   TrNoop("Drawing"),
        TrNoop("Sound"),   TrNoop("Music"),   TrNoop("Art"),     TrNoop("Lettering"), TrNoop("Testing"),
        "{end}",
    };
    return names;
}

float CreditsDialog::EdgeOpacity(float y, float height)
{
    // Example: the window runs from 213 to 439 with a band of 30. A 15-tall line at y 420 has 4
    // pixels left below it, giving 4/30 ≈ 0.13. At y 300 both distances exceed 30, giving 1.
    const float intoTop = y - kWindowTop;
    const float intoBottom = kWindowTop + kWindowHeight - (y + height);
    const float inside = std::min(intoTop, intoBottom);
    // A line touching or crossing an edge gets 0, so it is not drawn at all.
    if (inside <= 0) return 0;
    return std::min(1.0f, inside / kFadeBand);
}

int CreditsDialog::TeamRows() const
{
    int count = 0;
    for (const std::string& name : TeamNames())
    {
        if (name == "{end}") break;
        count++;
    }
    // Rounds up to whole rows: 15 names give (15+2)/3 = 5 rows, and 16 would give 6.
    return (count + 2) / 3;
}

CreditsDialog::CreditsDialog(App* owner) : app(owner)
{
    debugName = "CreditsDialog";
    keyNavigation = true;
    SetFullScreen();
    float heading = LineHeightOf(app, kHeadingFont, kHeadingHeight);
    float body = LineHeightOf(app, kBodyFont, kBodyHeight);
    for (const std::string& line : CreditLines())
    {
        if (line == "{END}") break;
        if (line == "{CHECK}")
            // The team table is drawn here, so its rows take their room in the list.
            totalHeight += heading + body * float(TeamRows());
        else
            totalHeight += line.size() > 0 && line[0] == '.' ? heading : body;
    }
    // 10 extra pixels separate the end of one pass from the start of the next copy.
    totalHeight += 10;

    doneButton.SetRect(294, 445, 213, 41);
    doneButton.SetClickSound(app ? Res().Sfx("sounds\\gameselect") : nullptr);
    doneButton.SetTarget(this, true);
    SetCommands<Command>({{&doneButton, Command::Done}});
}

CreditsDialog::~CreditsDialog() { RemoveChild(&doneButton); }

int CreditsDialog::Run()
{
    // Focus is saved before the dialog is added and handed back after the modal loop ends, and
    // then the dialog kills itself.
    Gadget* previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    Kill();
    return result;
}

void CreditsDialog::OnCommand(Gadget& sender)
{
    if (CommandOf<Command>(sender) == Command::Done) EndModal(1);
}

// Return and Escape close it like Done, and the sound is played here because no button was
// clicked.
void CreditsDialog::OnChar(int key)
{
    if (key != DialogLook::kCharReturn && key != DialogLook::kCharEscape) return;
    if (app) Res().PlaySound("sounds\\gameselect");
    EndModal(1);
}

void CreditsDialog::Update()
{
    // Fade reaches full opacity after 100 updates.
    fade = std::min(1.0f, fade + 0.01f);
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    // At a quarter pixel per update, a pass of H pixels takes 4H updates. Past one pass, offset
    // moves back by totalHeight, and looped records that the copy above is now needed.
    offset -= 0.25f;
    if (offset < -totalHeight)
    {
        offset += totalHeight;
        looped = true;
    }
}

void CreditsDialog::DrawList(float top)
{
    Font* heading = Res().GetFont(kHeadingFont);
    Font* body = Res().GetFont(kBodyFont);
    float headingHeight = LineHeightOf(app, kHeadingFont, kHeadingHeight);
    float bodyHeight = LineHeightOf(app, kBodyFont, kBodyHeight);
    float y = top;
    for (const std::string& line : CreditLines())
    {
        if (line == "{END}") break;
        if (line == "{CHECK}")
        {
            // The team table, three to a row: right-aligned, centred, left-aligned.
            float rowY = y;
            int column = 0;
            for (const std::string& name : TeamNames())
            {
                if (name == "{end}") break;
                // Each team row fades by its own y, so rows cross the window's edges like any
                // other line.
                gGraphics.SetColor(0.75f, 0.75f, 1, fade * EdgeOpacity(rowY, bodyHeight));
                const char* shown = Tr(name.c_str());
                float width = body ? Draw::TextWidth(body, shown) : 0;
                // Column 0 ends kColumnGap left of the centre, column 1 is centred on it, and
                // column 2 starts kColumnGap right of it.
                float x = column == 0 ? kCentreX - kColumnGap - width
                          : column == 1 ? kCentreX - width / 2
                                        : kCentreX + kColumnGap;
                if (body) Draw::Text(body, shown, x, rowY);
                if (++column == 3)
                {
                    column = 0;
                    rowY += bodyHeight;
                }
            }
            y += headingHeight + bodyHeight * float(TeamRows());
            continue;
        }
        bool isHeading = !line.empty() && line[0] == '.';
        Font* font = isHeading ? heading : body;
        // Names of fonts, libraries and licences stay as their makers spell them.
        std::string text = line.size() > 1 ? Tr(line.substr(1).c_str()) : std::string();
        const float lineHeight = isHeading ? headingHeight : bodyHeight;
        const float edge = EdgeOpacity(y, lineHeight);
        // Lines with no opacity are skipped, but y still advances so that later lines keep their
        // places.
        if (font && !text.empty() && edge > 0)
        {
            if (isHeading) gGraphics.SetColor(1, 1, 1, fade * edge);
            else gGraphics.SetColor(0.75f, 0.75f, 1, fade * edge);
            Draw::Text(font, text, kCentreX - Draw::TextWidth(font, text) / 2, y);
        }
        y += isHeading ? headingHeight : bodyHeight;
    }
    gGraphics.ResetColor();
}

void CreditsDialog::Draw()
{
    // Without an App nothing is drawn, matching the other resource lookups here that are gated on
    // app.
    if (!app) return;
    DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(fade);
    // The enlarged panel moves down just enough to show whole, as the options do.
    DialogLook::DrawPanel(app, DialogLook::EnlargedPanelLift(app, kPanelScale), kPanelScale);
    Draw::Centered(Res().Tex("Textures\\GameCredits"), 400, 170);
    gGraphics.ResetColor();

    // The clip is pushed and popped around the list so that it does not cut off the Done button
    // drawn afterwards.
    gGraphics.PushClip();
    gGraphics.SetClip(kClipX, kWindowTop, kClipWidth, kWindowHeight);
    float top = kListTop + offset;
    DrawList(top);
    // The copy one pass below fills the gap as the list scrolls; once it has
    // looped, the copy one pass above covers the top of the window.
    DrawList(top + totalHeight);
    if (looped) DrawList(top - totalHeight);
    gGraphics.PopClip();

    // The alpha is set again because DrawList ends by resetting the colour.
    gGraphics.SetAlpha(fade);
    DialogLook::DrawStripFrame(Res().Strip("Textures\\Options_Done"),
                               DialogLook::StateFrame(doneButton.IsHovered(), doneButton.down), doneButton.rect.x,
                               doneButton.rect.y);
    gGraphics.ResetColor();
}
