/*
 * Builds and runs the high-score screen. The constructor renders each list's title, names and
 * scores into glow-text pictures once. It also looks up a kept journal for each row with a
 * positive score, and rows that have one get a "watch" link. Each update drifts the three tint
 * channels on their own between 0.5 and 1 and turns the star arc by 0.1 degree. Drawing layers the
 * bottom picture, the stars, the top picture and then the rows. Without an app nothing is loaded
 * or drawn, and the button only gets its command target.
 */
#include "screens/HighScores.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "screens/ScreenDirector.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/HighScoreList.h"
#include "audio/Music.h"
#include "base/Random.h"
#include "core/JournalIndex.h"
#include "Platform.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kTitleFont = "Fonts\\bauhaus9336";
const char* const kRowFont = "Fonts\\bauhaus9316";
// Only marked for translation here; the constructor translates them with Tr. Index 0 is the
// Classic list and 1 the Speed list, as in every two-entry table below.
const char* const kTitles[2] = {TrNoop("- Classic Gloob -"), TrNoop("- Speed Gloob -")};
// The layout, drawn 8 pixels higher than written here.
constexpr float kLift = 8;
// Each title sits 18 pixels above its list's first row: 228 - 210 and 395 - 377.
constexpr float kTitleY[2] = {210, 377};
constexpr float kFirstRowY[2] = {228, 395};
// Row r of list i is drawn at kFirstRowY[i] + r * 23 - kLift, so the last Classic row (r = 4)
// lands at 228 + 92 - 8 = 312.
constexpr float kRowStep = 23;
// Names end at 415 and scores start at 420, leaving a 5-pixel gap between them.
constexpr float kNameRight = 415, kScoreLeft = 420, kWatchLeft = 540;
// Scores and watch links are lifted this far above their name's y.
constexpr float kScoreRaise = 3;
// Together with the 800-pixel screen width, this gives a clip 613 pixels wide.
constexpr float kClipLeft = 187;
// The titles are drawn smaller than their font, so they stand clear of the first row.
constexpr float kTitleScale = 0.8f;
// The arc of stars.
constexpr float kStarCentreX = 396, kStarCentreY = 300, kStarRadius = 360, kStarSquash = 0.95f;

GlowText::Style TitleStyle()
{
    GlowText::Style style;
    style.text = Color(1, 0.95f, 0.7f, 1);
    style.glow = {Color(0.95f, 0.45f, 0.1f, 1)};
    style.radius = 4;
    style.strength = 1.5f;
    return style;
}

GlowText::Style RowStyle()
{
    GlowText::Style style;
    style.text = Color(1, 1, 1, 1);
    style.glow = {Color(0.25f, 0.1f, 0.45f, 1)};
    style.radius = 3;
    style.strength = 1.4f;
    return style;
}

// One step of a channel's drift: up by speed / 15 until 1, then down until 0.5.
void DriftChannel(float& value, bool& rising, float speed)
{
    // With speed 0.03 a step moves 0.002, so a climb from 0.5 to 1 takes 250 steps.
    value += (rising ? 1 : -1) * speed / 15;
    // An overshoot is clamped to the bound and the direction flips, so the value never leaves
    // [0.5, 1].
    if (value > 1)
    {
        value = 1;
        rising = false;
    }
    else if (value < 0.5f)
    {
        value = 0.5f;
        rising = true;
    }
}
} // namespace

HighScores::HighScores(App* owner) : app(owner)
{
    debugName = "HighScores";
    keyNavigation = true;
    SetFullScreen();
    float red = 0.75f + 0.25f * gRandom.GetFloat();
    float green = 0.75f + 0.25f * gRandom.GetFloat();
    float blue = 0.75f + 0.25f * gRandom.GetFloat();
    tint = Color(red, green, blue, 1);
    menuButton.SetRect(kButtonX, kButtonY, kButtonWidth, kButtonHeight);
    if (app)
    {
        // Whatever is playing is stopped first; nothing plays if there is no music object.
        if (Music* music = Res().GetMusic())
        {
            music->Stop();
            music->PlaySong("High Score Theme", true);
        }
        menuButton.Setup(this, Res().Strip("Textures\\GM_MainMenu"), kButtonX, kButtonY, Res().Sfx("sounds\\gameselect"),
                         Res().Sfx("sounds\\hilitelow"));
        for (int i = 0; i < 2; i++) titles[i].Render(kTitleFont, Tr(kTitles[i]), TitleStyle());
        RenderList(0, State().classicList);
        RenderList(1, State().speedList);
        // A row gets a link only where its score is positive and a journal is found for it.
        OfferGames(0, GameMode::Classic, State().classicList);
        OfferGames(1, GameMode::Speed, State().speedList);
    }
    else menuButton.SetTarget(this, true);
    // Maps the button to MainMenu, so OnCommand can tell it apart from the watch links.
    SetCommands<Command>({{&menuButton, Command::MainMenu}});
    TakeKeyboardFocus();
}

HighScores::~HighScores()
{
    // Every link of both lists is removed, whether its row got a journal or not.
    RemoveChild(&menuButton);
    for (auto& list : watch)
        for (Hyperlink& link : list) RemoveChild(&link);
}

void HighScores::OfferGames(int index, GameMode mode, HighScoreList& list)
{
    for (int row = 0; row < kRows; row++)
    {
        // Rows scoring zero or less skip the lookup. An empty result from Find also leaves an
        // empty string, which marks the row as having no link.
        watchJournal[index][row] = list.GetScore(row) > 0 ? JournalIndex::Find(mode, list.GetName(row), list.GetScore(row))
                                                          : std::string();
        if (watchJournal[index][row].empty()) continue;
        Hyperlink& link = watch[index][row];
        link.text = "watch";
        link.font = Res().GetFont(kRowFont);
        link.normalColor = Color(1, 0.9f, 0.5f, 1);
        link.underlineThickness = 1;
        link.x = kWatchLeft;
        // Level with the score; for Speed row 1 this is 395 + 23 - 8 - 3 = 407.
        link.y = kFirstRowY[index] + float(row) * kRowStep - kLift - kScoreRaise;
        link.Layout(false);
        link.SetTarget(this, true);
    }
}

void HighScores::RenderList(int index, HighScoreList& list)
{
    for (int row = 0; row < kRows; row++)
    {
        // All five rows are rendered, whatever the list returns for rows without an entry.
        names[index][row].Render(kRowFont, list.GetName(row), RowStyle());
        scores[index][row].Render(kRowFont, String::Format("%d", list.GetScore(row)), RowStyle());
    }
}

Color HighScores::TintAfter(int steps) const
{
    Color c = tint;
    // Works on copies of the tint and the direction flags, so the preview leaves the drift state
    // as it is; zero steps returns the current tint.
    bool up[3] = {rising[0], rising[1], rising[2]};
    for (int i = 0; i < steps; i++)
    {
        DriftChannel(c.r, up[0], speed[0]);
        DriftChannel(c.g, up[1], speed[1]);
        DriftChannel(c.b, up[2], speed[2]);
    }
    return c;
}

void HighScores::OnCommand(Gadget& sender)
{
    for (int index = 0; index < 2; index++)
        for (int row = 0; row < kRows; row++)
            if (&sender == &watch[index][row])
            {
                // In a window of its own, beside the game: the replay changes nothing of the player's.
                platform::StartProgramAgain({"--replay", watchJournal[index][row]});
                return;
            }
    // Presses without an app, or during a transition, are ignored, so a second press cannot start
    // a second transition.
    if (CommandOf<Command>(sender) != Command::MainMenu || !app || TheDirector().InTransition()) return;
    menuButton.hidden = true;
    menuButton.disabled = true;
    TheDirector().StartTransition(ScreenOperation::MainMenu);
}

void HighScores::Update()
{
    TakeFreeKeyboardFocus();
    DriftChannel(tint.r, rising[0], speed[0]);
    DriftChannel(tint.g, rising[1], speed[1]);
    DriftChannel(tint.b, rising[2], speed[2]);
    // At 0.1 degree an update, a full turn takes 3600 updates; the wrap keeps the angle in [0,
    // 360).
    starAngle += 0.1f;
    if (starAngle >= 360) starAngle -= 360;
}

void HighScores::Draw()
{
    if (!app) return;
    gGraphics.PushColor();
    Draw::TopLeft(Res().Tex("Textures\\HighScoreScreenBottom"), 0, 0);

    // The stars of the upper right quarter, and their mirror images.
    Sprite* star = Res().Tex("Textures\\star");
    // The stars are drawn in yellow.
    gGraphics.SetColor(1, 1, 0, 1);
    for (int i = 0; i < 20; i++)
    {
        // The 20 slots are 18 degrees apart; for example, slot 3 at starAngle 300 lies at 354.
        float a = std::fmod(starAngle + float(i) * 18, 360.0f);
        // Only angles strictly between 270 and 360 are drawn, where cosine is positive and sine
        // negative, which is above and right of the centre. The copy at -dx fills the upper left.
        if (a <= 270 || a >= 360) continue;
        // The vertical radius is 0.95 of the horizontal one. At 315 degrees, dx is about 254.6 and
        // dy about -241.8.
        float dx = kStarRadius * Draw::CosDeg(a), dy = kStarRadius * kStarSquash * Draw::SinDeg(a);
        Draw::Centered(star, kStarCentreX + dx, kStarCentreY + dy);
        Draw::Centered(star, kStarCentreX - dx, kStarCentreY + dy);
    }
    gGraphics.ResetColor();
    // Drawn after the stars, so it lies over them.
    Draw::TopLeft(Res().Tex("Textures\\HighScoreScreenTop"), 0, 0);

    for (int list = 0; list < 2; list++)
    {
        gGraphics.ResetColor();
        titles[list].DrawCentered(400, kTitleY[list] - kLift, kTitleScale);
        // Long names are cut at the left edge of the list.
        gGraphics.PushClip();
        gGraphics.SetClip(kClipLeft, 0, 800 - kClipLeft, 600);
        for (int row = 0; row < kRows; row++)
        {
            // Row r uses the tint r drift steps ahead, so lower rows show the colours the top row
            // will reach later.
            gGraphics.SetColor(TintAfter(row), 1);
            float y = kFirstRowY[list] + kRowStep * float(row) - kLift;
            const GlowText& name = names[list][row];
            // Right-aligned: each name ends at kNameRight, whatever its width.
            name.Draw(kNameRight - name.TextWidth(), y);
            scores[list][row].Draw(kScoreLeft, y - kScoreRaise);
        }
        gGraphics.PopClip();
    }
    // Restores the colour pushed when drawing began.
    gGraphics.PopColor();
}
