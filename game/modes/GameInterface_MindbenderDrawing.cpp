// GameInterface_Mindbender: drawing the panel, the target preview, the puzzle
// buttons, the level title, the retry line and the editor.
#include "modes/GameInterface_Mindbender.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "board/Board_Mindbender.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"
#include "base/String.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPanelX = 0, kPanelY = 152;
// The level title sits in the panel's top bar, the retry line in its bottom bar.
constexpr float kTitleCentreX = GameInterface_Mindbender::kPanelCentreX, kTitleCentreY = 182;
constexpr float kRetryCentreX = GameInterface_Mindbender::kPanelCentreX, kRetryCentreY = 429;

// Centres the text on (x, y) both ways by taking off half its measured width and half the font's
// line height. A font that failed to load draws nothing, so callers need not check it.
void TextCentred(Font* font, const std::string& text, float x, float y)
{
    if (!font) return;
    Draw::Text(font, text, x - Draw::TextWidth(font, text) / 2, y - Draw::TextHeight(font) / 2);
}

}  // namespace

// Painted back to front: the backdrop of backdropIndex (bkg1 for index 0), the marquee, the panel
// art, then the preview and buttons on the panel. While editing, the palette takes the title's
// place in the top bar; the retry line is drawn in both cases.
void GameInterface_Mindbender::Draw()
{
    gGraphics.ResetColor();
    Draw::TopLeft(Res().Tex(String::Format("Textures\\Backdrops\\bkg%d", backdropIndex + 1)), 0, 0);
    Draw::TopLeft(Res().Tex("Textures\\mindbendermarquee"), 0, 0);
    Draw::TopLeft(Res().Tex("Textures\\mindbendergadget"), kPanelX, kPanelY);
    DrawPreview();
    DrawPuzzleButtons();
    if (editMode) DrawEditor();
    else DrawLevelTitle();
    DrawRetryLine();
}

// Runs after the base overlay, so the level star, the badge, the solved glow and the edit label
// lie over the board.
void GameInterface_Mindbender::DrawOverlay()
{
    GameInterface::DrawOverlay();
    gGraphics.ResetColor();
    Draw::TopLeft(Res().Tex("Textures\\LevelStar"), 627, 535);
    DrawLevelBadge(731, 573);
    // An unreadable line leaves nothing to have solved, so emptyPuzzle keeps the glow off even if
    // the board reports solved; solvedGlow > 0 holds it back until the glow has begun.
    if (PuzzleBoard()->solved && !emptyPuzzle && solvedGlow > 0)
    {
        // The finished picture glows: a soft light on every gloob, pulsing
        // across the board from its top-left corner.
        Point origin = board->GetScreenPosition();
        Sprite* light = Res().Tex("Textures\\LevelupLight");
        gGraphics.SetAdditive(true);
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
            {
                // The phase moves back 30 degrees for each step of c + r, so cells on one
                // anti-diagonal pulse together and the crest runs from the top-left. For example,
                // cells (0,0) and (2,3) are 150 degrees apart.
                float wave = 0.5f + 0.5f * Draw::SinDeg(previewPhase * 4 - 30.0f * float(c + r));
                // The alpha runs from 0.2 to 0.5 times the glow clamped to 1; solvedGlow 0.5 at a
                // crest gives 0.5 * 0.5 = 0.25.
                gGraphics.SetAlpha(std::min(1.0f, solvedGlow) * (0.2f + 0.3f * wave));
                // Board cells are 80 pixels, so +40 puts each light on the centre of its cell,
                // measured from the board's screen position.
                Draw::Centered(light, origin.x + 80.0f * float(c) + 40, origin.y + 80.0f * float(r) + 40, 0.85f);
            }
        gGraphics.SetAdditive(false);
        gGraphics.ResetColor();
        // The pulse swings from 0.96 to 1.04, so the word's scale moves between 0.8256 and 0.8944.
        float pulse = 1 + kMatchedPulse * Draw::SinDeg(previewPhase * 4);
        // Doubling the glow brings the word to full opacity when the glow is only halfway up.
        gGraphics.SetAlpha(std::min(1.0f, solvedGlow * 2));
        Draw::Centered(Res().Tex("Textures\\matched"), kPanelCentreX, 500, kMatchedScale * pulse);
        gGraphics.ResetColor();
    }
    if (editMode)
    {
        // Red text whose alpha swings from 0.6 to 1; taking the absolute value of the sine gives
        // two peaks per sine period.
        gGraphics.SetColor(1, 0.3f, 0.3f, 0.6f + 0.4f * std::fabs(Draw::SinDeg(previewPhase * 3)));
        TextCentred(Res().GetFont("Fonts\\bauhaus9336"), Tr("EDIT MODE"), 495, 30);
        gGraphics.ResetColor();
    }
}

// Draws the target picture as minis on a 6 x 6 grid inside previewView. An unreadable line is
// drawn as colour 0 throughout at 0.35 alpha, with no eyes and no symbols.
void GameInterface_Mindbender::DrawPreview()
{
    Puzzle puzzle = CurrentPuzzle();
    SpriteStrip* minis = Res().Strip("Textures\\MiniGloobs");
    SpriteStrip* symbols = Res().Strip("Textures\\ColorblindSymbolsSmall");
    Sprite* eyes = Res().Tex("Textures\\MiniEyes");
    // The cell size comes from the width alone: a width of 108 gives 18-pixel cells, and the
    // height plays no part in the grid.
    float cell = previewView.width / 6;
    auto centreOf = [&](int c, int r) {
        return Point(previewView.x + cell * (float(c) + 0.5f), previewView.y + cell * (float(r) + 0.5f));
    };
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++)
        {
            // A cell stays hidden until its pop-in delay has run down to zero.
            if (cellDelay[c][r] > 0) continue;
            char ch = puzzle.valid ? puzzle.cells[size_t(6 * r + c)] : '0';
            bool fat = ch >= 'A' && ch <= 'H';
            // A fat gloob's parts are drawn by its top-left cell, twice the size.
            if (ch >= 'I' && ch <= 'P' && puzzle.cells.find(char('A' + (ch - 'I'))) != std::string::npos) continue;
            // Each of the three alphabets maps to the colours 0..7: 'A'..'H', 'I'..'P' and
            // '0'..'7'.
            int colour = fat ? ch - 'A' : ch >= 'I' ? ch - 'I' : ch - '0';
            Point at = centreOf(c, r);
            float scale = 1;
            if (fat)
            {
                // A fat gloob's centre moves half a cell right and down, to the corner its four
                // cells share. Drawing it at scale 2 then covers all four cells.
                at = Point(at.x + cell / 2, at.y + cell / 2);
                scale = 2;
            }
            // Each mini bobs on its own phase.
            float bob = Draw::SinDeg(previewPhase * 4 + float(cellFrame[c][r] * 90 + 40 * c + 25 * r)) * 0.6f;
            gGraphics.SetAlpha(puzzle.valid ? 1.0f : 0.35f);
            Draw::Centered(minis, colour, at.x, at.y + bob, scale);
            if (puzzle.valid) Draw::Centered(eyes, at.x, at.y + bob, scale);
            // Colour 6 has no symbol, and colour 7 uses symbol frame 6, so the symbol frames 0..6
            // cover colours 0..5 and 7.
            if (State().colorBlind && colour != 6 && puzzle.valid)
                Draw::Centered(symbols, colour == 7 ? 6 : colour, at.x, at.y + bob + 3 * scale, scale);
        }
    gGraphics.ResetColor();
    // The solved mark sits 4 pixels below the preview. Its alpha is previewGlow + 0.2 clamped to
    // 1, so it already shows faintly before the glow starts. It is hidden while editing.
    if (IsSolvedAt(level, currentButton) && !editMode)
    {
        gGraphics.SetAlpha(std::min(1.0f, previewGlow + 0.2f));
        Draw::Centered(Res().Tex("Textures\\mindbendersolvedsmall"), previewView.x + previewView.width / 2,
                       previewView.y + previewView.height + 4);
        gGraphics.ResetColor();
    }
}

void GameInterface_Mindbender::DrawPuzzleButtons()
{
    SpriteStrip* mini = Res().Strip("Textures\\mindbendermini");
    for (int b = 0; b < kButtons; b++)
    {
        const Button& button = puzzleButtons[b];
        Point centre = PuzzleButtonCentre(b);
        // Frame 2 is used only while the button is pressed and the pointer is still on it. A press
        // dragged off the button falls back to frame 0.
        int frame = button.pressed && button.IsHovered() ? 2 : button.IsHovered() ? 1 : 0;
        Draw::Centered(mini, frame, centre.x, centre.y);
        if (b == currentButton)
        {
            // The selection ring's alpha swings between 0.5 and 1.
            float pulse = 0.75f + 0.25f * Draw::SinDeg(previewPhase * 6);
            gGraphics.SetAlpha(pulse);
            Draw::Centered(Res().Tex("Textures\\mindbendermini_select"), centre.x, centre.y);
            gGraphics.ResetColor();
        }
        if (IsSolvedAt(level, b))
        {
            // While the current button's glow is between 0 and 1, its check shrinks from 1.5
            // toward 1. For example, solvedGlow 0.4 gives 1 + 0.5 * 0.6 = 1.3. Every other check
            // is drawn at scale 1.
            float grow = b == currentButton && solvedGlow > 0 && solvedGlow < 1 ? 1 + 0.5f * (1 - solvedGlow) : 1;
            Draw::Centered(Res().Tex("Textures\\mindbendermini_check"), centre.x, centre.y, grow);
        }
    }
}

// The title slides in by up to 40 pixels as titleFade rises to 1, and titleBackwards flips the
// side it comes from. At titleFade 0.5 going forward, it sits 20 pixels right of centre.
void GameInterface_Mindbender::DrawLevelTitle()
{
    Font* font = Res().GetFont("Fonts\\bauhaus9316");
    if (!font) return;
    // TRANSLATORS: the puzzle level's number over its picture buttons.
    std::string title = Fill(Tr("LEVEL {1}"), level);
    // The title slides in from the side it came from.
    float slide = (1 - titleFade) * 40 * (titleBackwards ? -1.0f : 1.0f);
    // A 152 x 32 clip centred on the title cuts the sliding text at the edges of the bar. PushClip
    // and PopClip restore whatever clip was set before.
    gGraphics.PushClip();
    gGraphics.SetClip(kTitleCentreX - 76, 166, 152, 32);
    // The shadow sits one pixel right and two pixels down, at 60 percent of the title's fade.
    gGraphics.SetColor(0.1f, 0.02f, 0.2f, 0.6f * titleFade);
    TextCentred(font, title, kTitleCentreX + slide + 1, kTitleCentreY + 2);
    gGraphics.SetColor(1, 0.9f, 0.55f, titleFade);
    TextCentred(font, title, kTitleCentreX + slide, kTitleCentreY);
    gGraphics.PopClip();
    gGraphics.ResetColor();
}

void GameInterface_Mindbender::DrawRetryLine()
{
    Font* font = Res().GetFont("Fonts\\bauhaus9312");
    if (!font) return;
    bool solvedHere = IsSolvedAt(level, currentButton) && !editMode;
    // The cases are tested in order: a missing line, then unsolved, then fewer than five solved in
    // the level, then a level below the last; the last text is for everything solved on level 20.
    std::string text = emptyPuzzle                  ? Tr("This puzzle is missing")
                       : !solvedHere                ? Tr("Shuffle again")
                       : SolvedCount(level) < kButtons ? Tr("Solved! Click here for the next")
                       : level < kLevels            ? Tr("Level done! Click here to go on")
                                                    : Tr("All done! Click here...");
    bool hot = retryButton.IsHovered();
    // Solved text pulses its blue channel between 0.15 and 0.75. A hovered line is white, and any
    // other line is pale blue.
    if (solvedHere)
        gGraphics.SetColor(1, 1, 0.45f + 0.3f * Draw::SinDeg(previewPhase * 5), 1);
    else if (hot)
        gGraphics.SetColor(1, 1, 1, 1);
    else
        gGraphics.SetColor(0.75f, 0.75f, 1, 1);
    // Wrapped to the plate and centred on it, line by line.
    std::string lines = font->WrapText(text, kRetryTextWidth);
    // The line count is the number of newlines plus one. The first line starts half the block's
    // height above the centre; with two lines, that is half a line height up.
    const int count = 1 + int(std::count(lines.begin(), lines.end(), '\n'));
    float y = kRetryCentreY - Draw::TextHeight(font) * float(count - 1) / 2;
    size_t start = 0;
    // Each segment between newlines is centred on its own. The segment with no newline after it
    // ends the loop, so a trailing newline still yields a final empty line.
    while (start <= lines.size())
    {
        size_t end = lines.find('\n', start);
        TextCentred(font, lines.substr(start, end == std::string::npos ? std::string::npos : end - start), kRetryCentreX, y);
        y += Draw::TextHeight(font);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    gGraphics.ResetColor();
}

void GameInterface_Mindbender::DrawEditor()
{
    // The palette in the top bar and the current line's numbers in the bottom bar.
    SpriteStrip* minis = Res().Strip("Textures\\MiniGloobs");
    for (int i = 0; i < 8; i++)
    {
        // The swatches are 20 pixels apart, starting at kPaletteX; the chosen colour gets a white
        // 20 x 20 backing square from y 170.
        float x = kPaletteX + 20.0f * float(i) + 10;
        if (i == editColour)
        {
            gGraphics.SetColor(1, 1, 1, 0.8f);
            gGraphics.FillRect(x - 10, 170, 20, 20);
            gGraphics.ResetColor();
        }
        Draw::Centered(minis, i, x, 180);
    }
    Puzzle puzzle = CurrentPuzzle();
    Font* font = Res().GetFont("Fonts\\bauhaus9310");
    gGraphics.SetColor(1, 0.8f, 0.8f, 1);
    // The puzzle number is shown from 1. The seed and slide count are zero-padded to three and two
    // digits, the same widths they take in the file.
    TextCentred(font,
                String::Format("puzzle %d  seed %03d  slides %02d", puzzleOfButton[currentButton] + 1, puzzle.seed,
                               puzzle.slides),
                kPanelCentreX, 462);
    gGraphics.ResetColor();
}
