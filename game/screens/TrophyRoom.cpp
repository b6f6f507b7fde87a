/*
 * Shows the trophy shelf, with won trophies lit and unwon ones dark, and gives the caption of the
 * trophy under the pointer. A click on a won trophy zooms it to the centre with its title,
 * description and award text, and the next click shrinks it back. Clicking the secret sequence of
 * won trophies unlocks the bonus game. When built over a game with a newly won trophy, that trophy
 * spirals in to its place. Leaving runs a transition back to the game or to the main menu.
 */
#include "screens/TrophyRoom.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "screens/ScreenDirector.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "effects/Animator_Star.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "audio/Music.h"
#include "base/Random.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <algorithm>
#include <cmath>

namespace
{
// Frame n-1 of this strip is trophy n.
const char* const kStrip = "textures\\trophies\\trophy-strip";
// The light behind an owned trophy, and its size there.
const char* const kGlow = "Textures\\LevelupLight";
constexpr float kGlowScale = 0.55f;
const char* const kTitleFont = "Fonts\\bauhaus9336";
const char* const kTextFont = "Fonts\\bauhaus9316";
const char* const kSmallFont = "Fonts\\bauhaus9312";
// The enlarged trophy (its large picture is 128 pixels square).
constexpr float kPictureSize = 128;
constexpr float kEnlargedX = 400, kEnlargedY = 300;
constexpr float kEnlargedScale = 1.8f;
// At 0.05 per update a trophy zooms fully in or out in 20 updates.
constexpr float kZoomStep = 0.05f;
constexpr float kSparkleSpacing = 40;
// The caption on the shelf for the trophy pointed at.
constexpr float kCaptionX = 24, kCaptionY = 528, kCaptionWidth = 470;
// The spiral of a trophy flying in.
constexpr float kFlyStartRadius = 800, kFlyShrink = 0.9f, kFlyTurn = 50, kFlyEndRadius = 40;
// The unlock message lasts 200 updates and fades over the last 30.
constexpr int kUnlockTicks = 200;

// Smoothstep: flat at 0 and 1, with 0.5 mapping to 0.5 and 0.25 to about 0.156.
float Ease(float t) { return t * t * (3 - 2 * t); }

GlowText::Style TitleStyle()
{
    GlowText::Style style;
    style.text = Color(1, 1, 1, 1);
    style.glow = {Color(1, 0.7f, 0.15f, 1)};
    style.radius = 5;
    style.strength = 1.7f;
    return style;
}

GlowText::Style UnlockStyle()
{
    GlowText::Style style;
    style.text = Color(1, 1, 1, 1);
    style.glow = {Color(1, 0.3f, 0.3f, 1), Color(1, 0.8f, 0.2f, 1), Color(0.3f, 1, 0.4f, 1), Color(0.3f, 0.6f, 1, 1),
                  Color(0.9f, 0.35f, 1, 1)};
    style.radius = 7;
    style.strength = 2.0f;
    return style;
}

// Draws the lines of a wrapped text, each centred on x.
void CentredLines(Font* font, const std::string& text, float x, float y)
{
    size_t start = 0;
    // A trailing newline yields a last, empty line; each line's x is truncated to a whole pixel.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Draw::Text(font, line, float(int(x - Draw::TextWidth(font, line) / 2)), y);
        y += Draw::TextHeight(font);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}
} // namespace

// Without an app, only the back button is set up and no resources are touched. A trophy flies in
// only when it is in range 1..kCount and owned.
TrophyRoom::TrophyRoom(App* owner, bool aboveGame, int newTrophy) : app(owner), overGame(aboveGame)
{
    debugName = "TrophyRoom";
    keyNavigation = true;
    SetFullScreen();
    backButton.SetRect(kButtonX, kButtonY, 267.0f, 60.0f);
    SetCommands<Command>({{&backButton, Command::Back}});
    if (!app)
    {
        backButton.SetTarget(this, true);
        return;
    }
    record.Load(State().profiles.GetProfileFile("INFO.CFG"));
    if (!overGame)
        if (Music* music = Res().GetMusic()) music->PlaySong("Main Menu Theme", true);
    backButton.Setup(this, Res().Strip(overGame ? "Textures\\GM_ReturnToGame" : "Textures\\GM_MainMenu"), kButtonX,
                     kButtonY, Res().Sfx("sounds\\gameselect"), Res().Sfx("sounds\\hilitelow"));
    if (newTrophy >= 1 && newTrophy <= Trophies::kCount && record.owned[newTrophy])
    {
        flyTrophy = newTrophy;
        flyRadius = kFlyStartRadius;
        flyAngle = float(gRandom.Get(360));
        // The spiral is flattened by up to 15% along one randomly chosen axis.
        flySqueeze = 0.15f * gRandom.GetFloat();
        flySqueezeX = gRandom.Get(2) == 0;
    }
    TakeKeyboardFocus();
}

TrophyRoom::~TrophyRoom()
{
    RemoveChild(&backButton);
    effects.DeleteAll();
}

// The room position is the frame's top-left corner. x is kept far enough right that the scaled
// frame stays at least kEdgeMargin from the left edge.
Point TrophyRoom::PlaceCentre(int n)
{
    Point p = Trophies::RoomPosition(n);
    const float half = kFrameSize / 2.0f;
    return Point(std::max(p.x + half, kEdgeMargin + half * kShelfScale), p.y + half);
}

// Checks from the last trophy to the first, since later ones are drawn on top. It maps the point
// back into the frame's own pixels by undoing the shelf scale and hits only where the picture's
// alpha exceeds 0.25. Returns 0 when no trophy is hit.
int TrophyRoom::TrophyAt(float x, float y)
{
    SpriteStrip* strip = app ? Res().Strip(kStrip) : nullptr;
    // The last drawn lies on top.
    for (int n = Trophies::kCount; n >= 1; n--)
    {
        // The point in the frame's own pixels.
        Point centre = PlaceCentre(n);
        float lx = (x - centre.x) / kShelfScale + kFrameSize / 2.0f;
        float ly = (y - centre.y) / kShelfScale + kFrameSize / 2.0f;
        if (lx < 0 || ly < 0 || lx >= kFrameSize || ly >= kFrameSize) continue;
        Sprite* frame = strip && n - 1 < strip->FrameCount() ? strip->Frame(n - 1) : nullptr;
        // Without its picture a trophy is its whole frame.
        if (!frame || !frame->IsLoaded() || frame->AlphaAt(int(lx), int(ly)) > 0.25f) return n;
    }
    return 0;
}

// At zoom 0.5, t is 0.5, so the trophy is halfway from its shelf place to (400, 300).
Point TrophyRoom::EnlargedCentre() const
{
    Point from = PlaceCentre(enlarged);
    float t = Ease(std::clamp(zoom, 0.0f, 1.0f));
    return Point(from.x + (kEnlargedX - from.x) * t, from.y + (kEnlargedY - from.y) * t);
}

float TrophyRoom::EnlargedScale() const
{
    float t = Ease(std::clamp(zoom, 0.0f, 1.0f));
    // The large picture starts at the size the shelf frame shows, then grows to 1.8.
    float start = float(kFrameSize) * kShelfScale / kPictureSize;
    return start + (kEnlargedScale - start) * t;
}

void TrophyRoom::OnCommand(Gadget& sender)
{
    if (CommandOf<Command>(sender) == Command::Back) Leave();
}

void TrophyRoom::Leave()
{
    // One leave only. A running transition also blocks it, and the hidden, disabled button cannot
    // fire again.
    if (leaving || !app || TheDirector().InTransition()) return;
    leaving = true;
    backButton.hidden = true;
    backButton.disabled = true;
    TheDirector().StartTransition(overGame ? ScreenOperation::BackToGame : ScreenOperation::MainMenu);
}

void TrophyRoom::Shrink()
{
    // Resetting lastSparkle here makes the return trail's spacing count from where the trophy now
    // is.
    if (!enlarged || shrinking) return;
    shrinking = true;
    lastSparkle = EnlargedCentre();
    if (app) Res().PlaySound("Sounds\\TrophyShrink");
}

void TrophyRoom::Unlock()
{
    State().UnlockBegloobed();
    Res().PlaySound("sounds\\trophyjoy");
    Res().PlaySound("Sounds\\flash");
    unlockTicks = kUnlockTicks;
    unlockMessage.Render(kTitleFont, Tr("BEGLOOBED GAME UNLOCKED!"), UnlockStyle());
    // 24 stars, every 15 degrees, on an ellipse 260 across and 60 high around (400, 150),
    // alternating large and small.
    for (int i = 0; i < 24; i++)
    {
        float a = float(i * 15);
        auto* star = new Animator_Star(400 + 260 * Draw::SinDeg(a), 150 - 60 * Draw::CosDeg(a));
        star->size = i % 2 ? 0.6f : 1.0f;
        effects.Add(star);
    }
}

void TrophyRoom::ClickTrophy(int n)
{
    if (!Owned(n))
    {
        if (app) Res().PlaySound("sounds\\lockclank");
        return;
    }
    // The sequence counts only until the bonus game is unlocked; any click off the sequence
    // restarts it at 0.
    if (app && !State().begloobedUnlocked)
    {
        if (n == Trophies::kSecretSequence[secretStep]) secretStep++;
        else secretStep = 0;
    }
    enlarged = n;
    zoom = 0;
    shrinking = false;
    lastSparkle = PlaceCentre(n);
    if (!app) return;
    Res().PlaySound("Sounds\\TrophyEnlarge");
    enlargedTitle.Render(kTitleFont, Trophies::Title(n), TitleStyle());
    // The fifth correct click in a row unlocks the bonus game.
    if (secretStep == 5)
    {
        secretStep = 0;
        Unlock();
    }
}

void TrophyRoom::OnMouseDown(int x, int y, int button)
{
    // Only button value -1 is handled, and no click counts once leaving.
    if (button != -1 || leaving) return;
    // While the unlock message shows, any click leaves the room.
    if (unlockTicks > 0)
    {
        Leave();
        return;
    }
    // While a trophy is large, any click sends it back (and counts for nothing).
    if (enlarged)
    {
        Shrink();
        return;
    }
    if (int n = TrophyAt(float(x), float(y))) ClickTrophy(n);
}

void TrophyRoom::OnMouseMove(int x, int y) { hovered = TrophyAt(float(x), float(y)); }

void TrophyRoom::OnMouseLeave() { hovered = 0; }

void TrophyRoom::Update()
{
    TakeFreeKeyboardFocus();
    effects.Update();
    if (unlockTicks > 0) unlockTicks--;

    if (flyTrophy)
    {
        flyRadius *= kFlyShrink;
        flyAngle += kFlyTurn;
        // On arrival, 8 stars burst out in a ring of radius 50 around the trophy's place.
        if (flyRadius <= kFlyEndRadius)
        {
            Point home = PlaceCentre(flyTrophy);
            for (int i = 0; i < 8; i++)
            {
                float a = float(i * 45);
                effects.Add(new Animator_Star(home.x + 50 * Draw::SinDeg(a), home.y - 50 * Draw::CosDeg(a)));
            }
            if (app) Res().PlaySound("Sounds\\flash");
            flyTrophy = 0;
        }
    }

    if (enlarged)
    {
        // Growing stops at 1. Shrinking steps down until zoom reaches 0 or below, then the trophy
        // returns to the shelf.
        zoom = shrinking ? zoom - kZoomStep : std::min(1.0f, zoom + kZoomStep);
        if (zoom <= 0)
        {
            enlarged = 0;
            shrinking = false;
            zoom = 0;
        }
        else
        {
            // A trail of sparkles along the way.
            Point at = EnlargedCentre();
            float dx = at.x - lastSparkle.x, dy = at.y - lastSparkle.y;
            // One sparkle for each 40 pixels the trophy travels.
            if (std::sqrt(dx * dx + dy * dy) >= kSparkleSpacing)
            {
                effects.Add(new Animator_Star(at.x, at.y));
                lastSparkle = at;
            }
        }
    }
}

void TrophyRoom::DrawCaption()
{
    int n = hovered;
    // No caption while a trophy is enlarged, since the overlay covers the shelf.
    if (!n || enlarged) return;
    Font* font = Res().GetFont(kTextFont);
    Font* small = Res().GetFont(kSmallFont);
    gGraphics.PushColor();
    if (Owned(n)) gGraphics.SetColor(1, 0.92f, 0.6f, 1);
    else gGraphics.SetColor(0.8f, 0.75f, 0.85f, 1);
    Draw::Text(font, Trophies::Title(n), kCaptionX, kCaptionY);
    gGraphics.SetColor(1, 1, 1, 0.9f);
    String text = Trophies::Description(n);
    if (!Owned(n)) text += std::string("  ") + Tr("(Not won yet)");
    // Without the small font, the text is drawn unwrapped.
    if (small) text = small->WrapText(text, kCaptionWidth);
    Draw::Text(small, text, kCaptionX, kCaptionY + 24);
    gGraphics.PopColor();
}

void TrophyRoom::Draw()
{
    if (!app) return;
    gGraphics.PushColor();
    Draw::TopLeft(Res().Tex("Textures\\TrophyRoomBG"), 0, 0);

    SpriteStrip* strip = Res().Strip(kStrip);
    Sprite* glow = Res().Tex(kGlow);
    for (int n = 1; n <= Trophies::kCount; n++)
    {
        // The flying and enlarged trophies are drawn separately below.
        if (n == flyTrophy || n == enlarged) continue;
        Point centre = PlaceCentre(n);
        const float scale = kShelfScale * (n == hovered ? kHoverScale : 1.0f);
        if (Owned(n))
        {
            // Won: in colour, in a warm light that the dark shapes lack.
            gGraphics.SetAdditive(true);
            gGraphics.SetColor(1, 0.8f, 0.45f, n == hovered ? 0.75f : 0.5f);
            Draw::Centered(glow, centre.x, centre.y, kGlowScale);
            gGraphics.SetAdditive(false);
            gGraphics.ResetColor();
            Draw::Centered(strip, n - 1, centre.x, centre.y, scale);
        }
        else
        {
            // Not won yet: a dark shape of it.
            gGraphics.SetColor(0.05f, 0.02f, 0.08f, n == hovered ? 0.9f : 0.75f);
            Draw::Centered(strip, n - 1, centre.x, centre.y, scale);
        }
    }
    if (flyTrophy)
    {
        Point home = PlaceCentre(flyTrophy);
        float sx = flySqueezeX ? 1 - flySqueeze : 1, sy = flySqueezeX ? 1 : 1 - flySqueeze;
        gGraphics.ResetColor();
        Draw::Centered(strip, flyTrophy - 1, home.x + flyRadius * Draw::CosDeg(flyAngle) * sx,
                       home.y + flyRadius * Draw::SinDeg(flyAngle) * sy, kShelfScale);
    }
    DrawCaption();

    if (enlarged)
    {
        float t = Ease(std::clamp(zoom, 0.0f, 1.0f));
        // The shelf dims up to 55% as the zoom completes.
        gGraphics.SetColor(0, 0, 0, 0.55f * t);
        gGraphics.FillRect(0, 0, 800, 600);
        Point at = EnlargedCentre();
        gGraphics.ResetColor();
        Draw::Centered(Res().Tex(Trophies::ImageName(enlarged)), at.x, at.y, EnlargedScale());
        // The text fades in over the second half of the zoom; at t 0.75 alpha is 0.5.
        if (t > 0.5f)
        {
            float alpha = (t - 0.5f) * 2;
            // The bottom of the picture at full size: 300 + 128 × 1.8 / 2 = 415.2.
            float below = kEnlargedY + kPictureSize * kEnlargedScale / 2;
            gGraphics.SetColor(1, 1, 1, alpha);
            // A title wider than 600 pixels is scaled down to fit; at 800 pixels wide the scale is
            // 0.75.
            float fit = enlargedTitle.Width() > 0 ? std::min(1.0f, 600.0f / float(enlargedTitle.Width())) : 1.0f;
            enlargedTitle.DrawCentered(kEnlargedX, below + 22, fit);
            Font* font = Res().GetFont(kTextFont);
            CentredLines(font, Trophies::Description(enlarged), kEnlargedX, below + 42);
            gGraphics.SetColor(1, 0.92f, 0.6f, alpha);
            CentredLines(Res().GetFont(kSmallFont), record.awardText[enlarged], kEnlargedX, below + 64);
        }
    }
    gGraphics.PopColor();
    // The effects are drawn over everything but the unlock message.
    effects.Draw();
    if (unlockTicks > 0)
    {
        gGraphics.PushColor();
        // Fully opaque until 30 updates remain; at 15 left, alpha is 0.5.
        gGraphics.SetColor(1, 1, 1, std::min(1.0f, float(unlockTicks) / 30.0f));
        unlockMessage.DrawCentered(400, 150);
        gGraphics.PopColor();
    }
}
