/*
 * Runs the dance screen: gloob dancers spiral outward round shifting centres over a drifting sky
 * and a turning star field. A caption shows first, and a button leads back to the main menu. The
 * constructor seeds the stars, three dancers and the caption. Update turns the stars, moves each
 * dancer along its orbit and animation, drops those far off screen, spawns new ones at random and
 * blends the sky. Draw paints from that state in layers: sky, stars, spiral, effects, dancers,
 * then the caption. When the intro timer runs out, the caption goes and ten dancers join at once.
 */
#include "screens/Dance.h"
#include "base/Translation.h"
#include "screens/ScreenDirector.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "board/Board.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "dialogs/GameMenu.h"
#include "base/Geometry.h"
#include "core/GlowText.h"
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

// TRANSLATORS: three lines, each centred; keep the line breaks.
constexpr const char* kCaption = TrNoop("Those who seek may\nwitness the DANCE OF THE\nTRANSCENDENTAL GLOOBS!");
// Dancers are sized and turned by their distance and direction from this point, and the star field
// turns round it.
constexpr Point kCentre{400, 300};

// The sky's ten colours; the top and the bottom each blend along the table.
constexpr float kSky[10][3] = {
    {1, 0, 0},    {1, 0, 1}, {0, 0, 1},    {1, 0.5f, 1}, {1, 0, 0},
    {1, 0, 1}, {0.5f, 0, 1}, {0, 0, 1}, {0, 0, 0.5f}, {0.5f, 0, 1},
};

Color SkyColour(float phase)
{
    // phase runs 0..10: its whole part picks an entry, and its fraction blends toward the next
    // entry, with 9 wrapping to 0. At 2.5 the colour is halfway from (0, 0, 1) to (1, 0.5, 1),
    // which is (0.5, 0.25, 1), halved to (0.25, 0.125, 0.5).
    int k = int(phase) % 10;
    float f = phase - std::floor(phase);
    const float* a = kSky[k];
    const float* b = kSky[(k + 1) % 10];
    // Halved, alpha included: the sky is dark and lets the star light show.
    return Color((a[0] + (b[0] - a[0]) * f) * 0.5f, (a[1] + (b[1] - a[1]) * f) * 0.5f,
                 (a[2] + (b[2] - a[2]) * f) * 0.5f, 0.5f);
}

// (x, y) turned by degrees, clockwise on screen.
Point Turn(Point p, float degrees)
{
    float s = Draw::SinDeg(degrees), c = Draw::CosDeg(degrees);
    return Point(p.x * c - p.y * s, p.x * s + p.y * c);
}

}  // namespace

Dance::Dance(App* owner) : app(owner)
{
    debugName = "Dance";
    keyNavigation = true;
    SetRect(0.0f, 0.0f, 800.0f, 600.0f);
    if (Music* music = Res().GetMusic()) music->FadeIn("Gloob Dance", 2, true);

    stars.resize(kStarCount);
    for (int i = 0; i < kStarCount; i++)
    {
        Star& s = stars[size_t(i)];
        // Stars spread across x 0..799 and y -100..699.
        s.position = Point(float(gRandom.Get(800)), float(gRandom.Get(800)) - 100);
        s.angle = float(gRandom.Get(360));
        s.scale = gRandom.GetFloat() * 0.1f + 0.05f;
        s.brightness = gRandom.GetFloat() * 0.9f + 0.1f;
        // The first ten stars are twice the size and fully bright.
        if (i < 10)
        {
            s.scale *= 2;
            s.brightness = 1;
        }
    }
    // Three dancers start 120 degrees apart, 100 pixels from the centre.
    for (float a : {0.0f, 120.0f, 240.0f})
    {
        Point at = kCentre + Geometry::AngleVector(a) * 100;
        SpawnDancer(&at);
    }
    BuildCaption();

    menuButton.Setup(this, Res().Strip("Textures\\MainMenuButton"), 0, 550, Res().Sfx("sounds\\gameselect"),
                     Res().Sfx("sounds\\hilite"));
    menuButton.sharedStrip = true;
    menuButton.SetRect(0, 550, 113, 49);
    SetCommands<Command>({{&menuButton, Command::MainMenu}});
    TakeKeyboardFocus();
}

Dance::~Dance()
{
    // The button is a member, so it is only detached here, never deleted.
    RemoveChild(&menuButton);
    effects.DeleteAll();
    stars.clear();
    dancers.clear();
    // The director's pointer is cleared only while it still refers to this screen.
    if (app && TheDirector().dance == this) TheDirector().dance = nullptr;
}

void Dance::BuildCaption()
{
    Font* font = Res().GetFont("Fonts\\bauhaus9336");
    // Falls back to 36 pixels when the font is missing.
    captionLineHeight = font ? font->LineHeight() : 36;
    GlowText::Style style;
    style.text = Color(0.25f, 0.14f, 0.23f, 1);
    style.glow = {Color(1, 1, 1, 1)};
    style.radius = 5;
    std::string text = Tr(kCaption);
    for (size_t start = 0;;)
    {
        size_t end = text.find('\n', start);
        auto line = std::make_unique<GlowText>();
        line->Render("Fonts\\bauhaus9336", text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                     style);
        caption.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void Dance::DrawCaption()
{
    // Centres the block of lines on the screen: three lines of 36 pixels sit at y 264, 300 and
    // 336.
    float top = kCentre.y - captionLineHeight * float(caption.size() - 1) / 2;
    for (size_t i = 0; i < caption.size(); i++) caption[i]->DrawCentered(kCentre.x, top + captionLineHeight * float(i));
}

void Dance::SpawnDancer(const Point* at)
{
    Dancer d;
    // Each dancer orbits the spawn point chosen by the previous spawn, and a new point is picked
    // further down.
    d.orbitCentre = spawnPoint;
    // A dancer placed right on its orbit centre would stay there forever (the
    // outward push multiplies its distance): it starts a little way off.
    d.position = at ? *at : spawnPoint + Geometry::AngleVector(float(gRandom.Get(360))) * float(20 + gRandom.Get(40));
    // sizeFactor is 1 at 200 pixels from the screen centre; Update recomputes it as the dancer
    // moves.
    d.sizeFactor = Geometry::Distance(d.position.x, d.position.y, kCentre.x, kCentre.y) / 200;
    d.colour = gRandom.Get(8);
    d.phase = float(gRandom.Get(11));
    const float speeds[3] = {0.2f, 0.22f, 0.18f};
    // Speeds come out at about 0.114, 0.126 or 0.103 per update. Since phase wraps at 20, one loop
    // of the frames takes roughly 175 updates.
    d.speed = speeds[gRandom.Get(3)] / 1.75f;
    d.eyes = gRandom.Get(4);
    d.pupils = gRandom.Get(6);
    // About one dancer in ten glows, which means it is drawn additive at half alpha.
    d.glowing = gRandom.Get(10) == 1;
    dancers.push_front(d);
    // The next orbit centre lies within x 200..599 and y 100..499.
    spawnPoint = Point(200 + float(gRandom.Get(400)), 100 + float(gRandom.Get(400)));
    // One spawn in 25 also adds a star dancer at the same place and on the same orbit, never
    // glowing.
    if (gRandom.Get(25) == 1)
    {
        Dancer star = d;
        star.special = true;
        star.glowing = false;
        dancers.push_front(star);
    }
}

void Dance::Update()
{
    TakeFreeKeyboardFocus();
    for (Star& s : stars) s.angle += 0.1f;
    if (introTimer > 0)
    {
        introTimer -= 0.1f;
        // Counted in tenths, so the caption ends after 700 updates however the sum rounds.
        if (introTimer <= 0.05f)
        {
            introTimer = 0;
            caption.clear();
            // The caption gives way to ten new dancers at once.
            for (int i = 0; i < 10; i++) SpawnDancer();
        }
    }
    fieldAngle += 0.05f;
    swirlAngle += 1;

    wobble = std::fmod(wobble + 1, 360.0f);
    // push swings between 0.9985 and 1.0035 over 360 updates. It stays above 1 for most of the
    // cycle, so orbits mostly widen.
    float push = 1.001f + 0.0025f * Draw::SinDeg(wobble);
    for (auto it = dancers.begin(); it != dancers.end();)
    {
        Dancer& d = *it;
        d.fadeIn = std::min(1.0f, d.fadeIn + 0.01f);
        // Each offset is turned by spin degrees round the dancer's own orbit centre, then scaled
        // by push.
        Point offset = Turn(d.position - d.orbitCentre, spin) * push;
        d.position = d.orbitCentre + offset;
        d.sizeFactor = Geometry::Distance(d.position.x, d.position.y, kCentre.x, kCentre.y) / 200;
        d.phase += d.speed;
        if (d.phase >= 20) d.phase -= 20;
        // Dancers are dropped only when well outside the screen, beyond x -400..1199 or y
        // -400..999.
        bool onScreen = d.position.x >= -400 && d.position.y >= -400 && d.position.x < 1200 && d.position.y < 1000;
        if (!onScreen)
        {
            it = dancers.erase(it);
            continue;
        }
        // A blink sets the counter to 15, and it then runs down to -50. From there, a 1-in-300
        // chance per update starts the next blink; eyes are skipped while the counter is 1 or
        // more.
        if (d.blink > -50) d.blink--;
        else if (gRandom.Get(300) == 0) d.blink = 15;
        d.alpha = std::min(0.75f, d.alpha + 0.01f);
        ++it;
    }

    int count = int(dancers.size());
    if (gGraphics.IsSafeMode())
    {
        // A spawn can bring a star dancer along: room for two keeps the count at 30 at most.
        if (count >= 6 && count <= 28 && gRandom.Get(28) == 0) SpawnDancer();
    }
    else if (count > 10 && gRandom.Get(7) == 0)
    {
        // Without a ceiling the screen fills edge to edge within half a minute
        // and the sky and the stars are gone; the ones gone past the edges
        // (they spiral on a while before they are let go) do not count.
        int onScreen = 0;
        for (const Dancer& d : dancers)
            if (d.position.x >= 0 && d.position.y >= 0 && d.position.x < 800 && d.position.y < 600) onScreen++;
        // Allowing two below kMostDancers leaves room for a star dancer brought along by the
        // spawn.
        if (onScreen <= kMostDancers - 2) SpawnDancer();
    }

    if (gRandom.Get(50) == 0)
    {
        // On a 1-in-50 update, two separate 1-in-10 checks each nudge spin, one up and one down,
        // by less than 0.01 degrees.
        if (gRandom.Get(10) == 0) spin += gRandom.GetFloat() * 0.01f;
        if (gRandom.Get(10) == 0) spin -= gRandom.GetFloat() * 0.01f;
    }
    for (float& phase : skyPhase)
    {
        // Each sky phase goes once round the ten colours in 1000 updates.
        phase += 0.01f;
        if (phase >= 10) phase -= 10;
    }
    effects.Update();
}

void Dance::DrawSky()
{
    Color top = SkyColour(skyPhase[0]), bottom = SkyColour(skyPhase[1]);
    gGraphics.ResetColor();
    // The black fill lies under the half-transparent gradient.
    gGraphics.SetColor(0, 0, 0, 1);
    gGraphics.FillRect(0, 0, 800, 600);
    // A strip: top left, top right, bottom left, bottom right.
    const Point corners[4] = {Point(0, 0), Point(800, 0), Point(0, 600), Point(800, 600)};
    const Color colours[4] = {top, top, bottom, bottom};
    gGraphics.ResetColor();
    gGraphics.FillQuad(corners, colours);
}

void Dance::DrawStars()
{
    Sprite* light = Res().Tex("Textures\\LevelupLight");
    for (const Star& s : stars)
    {
        // Each star bobs up to 35 pixels as it turns, and the whole field is then turned round the
        // centre by fieldAngle.
        Point p(s.position.x, s.position.y + 35 * Draw::SinDeg(2 * s.angle));
        p = kCentre + Turn(p - kCentre, fieldAngle);
        gGraphics.SetAlpha(s.brightness);
        Draw::Centered(light, p.x, p.y, s.scale, 3 * s.angle + fieldAngle);
    }
    gGraphics.ResetColor();
}

void Dance::DrawDancer(const Dancer& d)
{
    Point away = d.position - kCentre;
    // Degrees clockwise from straight up: a dancer right of the centre faces 90, one below it
    // faces 180.
    float facing = std::atan2(away.x, -away.y) * 180.0f / Geometry::kPi;
    float scale = d.sizeFactor * d.fadeIn * 0.5f;
    // A dancer still fading in, or sitting on the centre, is too small to draw.
    if (scale <= 0.001f) return;
    float glow = d.glowing ? 0.5f : 1.0f;
    if (d.special)
    {
        gGraphics.SetColor(1, 1, 0, glow);
        Draw::Centered(Res().Tex("Textures\\star"), d.position.x, d.position.y, scale * 2, facing);
        gGraphics.ResetColor();
        return;
    }
    // Built once, when the first ordinary dancer is drawn, and kept afterwards.
    static Palette palette = [] {
        Palette p;
        p.Build();
        return p;
    }();
    // A phase of 0..20 gives frames 0..9.
    int frame = int(d.phase / 2);
    bool safe = gGraphics.IsSafeMode();
    gGraphics.SetColor(palette.base[d.colour], std::max(0.0f, d.alpha) * glow);
    Draw::Centered(Res().Strip("Textures\\GloobHuge-Base"), frame, d.position.x, d.position.y, scale, facing);
    gGraphics.SetColor(palette.highlight[d.colour], std::min(1.0f, d.alpha + 1) * glow);
    // Outside safe mode the highlight is laid down twice.
    for (int i = 0; i < (safe ? 1 : 2); i++)
        Draw::Centered(Res().Strip("Textures\\GloobHuge-Hilite"), frame, d.position.x, d.position.y, scale, facing);
    gGraphics.ResetColor();
    if (d.blink >= 1) return;

    // The eyes sit a little below the middle of the body, as on a gloob of the board;
    // they come with the body as it fades in.
    float bob = Draw::SinDeg(d.phase * 32.73f * 0.25f) + 3;
    // The eye layer sits 4 pixels left and 1 to 3 pixels low, scaled and turned with the body,
    // because bob swings between 2 and 4.
    Point layer = d.position + Turn(Point(-4 * scale, (bob - 1) * scale), facing);
    float eyeScale = scale * 1.5f;
    // Eyes appear from alpha 0.25 and are fully shown at 0.75, the ceiling Update keeps on alpha.
    gGraphics.SetAlpha(std::clamp((d.alpha - 0.25f) / 0.5f, 0.0f, 1.0f) * glow);
    Draw::Centered(Res().Strip("Textures\\eyes"), d.eyes, layer.x, layer.y, eyeScale, facing);
    // Pupil centres within the 80-pixel eye layer, per eye style.
    static const float kPupils[4][4] = {{34, 60, 53, 62}, {33, 62, 53, 63}, {34, 63, 52, 62}, {35, 62, 54, 62}};
    const float* at = kPupils[d.eyes & 3];
    for (int side = 0; side < 2; side++)
    {
        // Each pupil is offset from the 80-pixel layer's centre at 40, scaled with the eyes and
        // turned with the body.
        Point local((at[2 * side] - 40) * eyeScale, (at[2 * side + 1] - 40) * eyeScale);
        Point p = layer + Turn(local, facing);
        Draw::Centered(Res().Strip("Textures\\pupils"), d.pupils, p.x, p.y, eyeScale, facing);
    }
    gGraphics.ResetColor();
}

void Dance::Draw()
{
    DrawSky();
    DrawStars();
    if (!gGraphics.IsSafeMode())
    {
        gGraphics.PushSmoothing();
        gGraphics.SetSmoothing(true);
        gGraphics.SetAlpha(0.025f);
        // A faint spiral at four times size, turning against swirlAngle by one degree per update.
        Draw::Centered(Res().Tex("Textures\\Spiral"), kCentre.x, kCentre.y, 4, -swirlAngle);
        gGraphics.ResetColor();
        gGraphics.PopSmoothing();
    }
    effects.Draw();
    // Oldest first, so that the newest dancers come out on top.
    for (auto it = dancers.rbegin(); it != dancers.rend(); ++it)
    {
        // Additive mode is switched on only for a glowing dancer and off again straight after it.
        if (it->glowing) gGraphics.SetAdditive(true);
        DrawDancer(*it);
        if (it->glowing) gGraphics.SetAdditive(false);
    }
    if (introTimer > 0 && !caption.empty())
    {
        // The caption fades out over the last 10 updates of the intro, once introTimer falls below
        // 1.
        gGraphics.SetAlpha(std::min(1.0f, introTimer));
        DrawCaption();
        gGraphics.ResetColor();
    }
}

void Dance::OnCommand(Gadget& sender)
{
    // Ignored while the director is already changing screens.
    if (CommandOf<Command>(sender) != Command::MainMenu || TheDirector().InTransition()) return;
    // The screen is held while the modal menu runs. A result of 1, with no quit under way, starts
    // the move to the main menu; any other result releases the screen.
    Hold();
    auto* menu = new GameMenu(app);
    int leave = menu->Run();
    if (leave == 1 && !app->IsQuitting()) TheDirector().StartTransition(ScreenOperation::MainMenu);
    else Release();
}
