// GameInterface_Zen: the tubes behind the left panel, the picture with its
// glow, the zens in the air, the level-complete sequence and the charms; and
// the painting of a zen's stamp into the picture's pixels.
#include "modes/GameInterface_Zen.h"
#include "core/Resources.h"

#include "board/Board.h"
#include "core/Draw.h"
#include "App.h"
#include "render/Graphics.h"
#include "modes/Levelup_Zen.h"
#include "base/Random.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"
#include "modes/ZenGloob.h"

#include <algorithm>
#include <cmath>

namespace
{
// A painted zen's eyes: the eye art at this scale, a little below the middle
// of the stamp.
constexpr float kStampEyeScale = 0.45f;
constexpr float kStampEyeDrop = 2;
constexpr int kEyeFrame = 80, kPupilFrame = 12;

struct Premultiplied
{
    float a = 0, r = 0, g = 0, b = 0;
};

Premultiplied Texel(const Image& image, int x, int y)
{
    const uint32_t p = image.PixelAt(x, y);
    const float a = float(p >> 24) / 255.0f;
    return {a, a * float((p >> 16) & 255) / 255.0f, a * float((p >> 8) & 255) / 255.0f, a * float(p & 255) / 255.0f};
}

// The region (left, top, width, height) of `source`, scaled and tinted,
// drawn over `target` centred at (centreX, centreY): bilinear sampling of
// premultiplied texels, then "over" into the target's straight-alpha pixels.
void Composite(Image& target, const Image& source, int left, int top, int width, int height, float centreX,
               float centreY, float scale, const Color& tint)
{
    if (source.IsEmpty() || target.IsEmpty() || scale <= 0) return;
    const float halfW = float(width) * scale / 2, halfH = float(height) * scale / 2;
    const int x0 = std::max(0, int(std::floor(centreX - halfW))), x1 = std::min(target.Width(), int(std::ceil(centreX + halfW)));
    const int y0 = std::max(0, int(std::floor(centreY - halfH))), y1 = std::min(target.Height(), int(std::ceil(centreY + halfH)));
    auto sample = [&](int sx, int sy) {
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) return Premultiplied{};
        return Texel(source, left + sx, top + sy);
    };
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
        {
            const float u = (float(x) + 0.5f - (centreX - halfW)) / scale - 0.5f;
            const float v = (float(y) + 0.5f - (centreY - halfH)) / scale - 0.5f;
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            const float fu = u - float(iu), fv = v - float(iv);
            const Premultiplied t00 = sample(iu, iv), t10 = sample(iu + 1, iv), t01 = sample(iu, iv + 1),
                                t11 = sample(iu + 1, iv + 1);
            auto mix = [&](float Premultiplied::*channel) {
                return (t00.*channel * (1 - fu) + t10.*channel * fu) * (1 - fv) +
                       (t01.*channel * (1 - fu) + t11.*channel * fu) * fv;
            };
            const float sa = mix(&Premultiplied::a) * tint.a;
            if (sa <= 0) continue;
            const float sr = mix(&Premultiplied::r) * tint.r * tint.a, sg = mix(&Premultiplied::g) * tint.g * tint.a,
                        sb = mix(&Premultiplied::b) * tint.b * tint.a;
            const Premultiplied d = Texel(target, x, y);
            const float oa = sa + d.a * (1 - sa);
            if (oa <= 0) continue;
            const float orr = sr + d.r * (1 - sa), og = sg + d.g * (1 - sa), ob = sb + d.b * (1 - sa);
            auto byte = [](float value) { return uint32_t(std::clamp(int(std::lround(value * 255.0f)), 0, 255)); };
            target.SetPixel(x, y, (byte(oa) << 24) | (byte(orr / oa) << 16) | (byte(og / oa) << 8) | byte(ob / oa));
        }
}
} // namespace

void GameInterface_Zen::StampZen(float x, float y, int kind, const ZenGloob* zen)
{
    Image* rainbow = Res().CpuImage("textures\\zens\\zen-rainbow");
    Image* colour = Res().CpuImage("textures\\zens\\zen-color");
    Image* hilite = Res().CpuImage("textures\\zens\\zen-hilite");
    const Image* body = kind == 0 ? rainbow : colour;
    const int w = body && !body->IsEmpty() ? body->Width() : 56, h = body && !body->IsEmpty() ? body->Height() : 40;
    // Only a stamp that reaches into the picture is painted.
    const float cx = x, cy = y - float(kPictureY);
    if (cx + float(w) / 2 <= 0 || cx - float(w) / 2 >= float(kPictureWidth) || cy + float(h) / 2 <= 0 ||
        cy - float(h) / 2 >= float(kPictureHeight))
        return;

    const Color base = zen ? zen->baseColour : Color(1, 1, 1), highlight = zen ? zen->highlightColour : Color(1, 1, 1);
    if (kind == 0)
    {
        if (rainbow) Composite(picture, *rainbow, 0, 0, rainbow->Width(), rainbow->Height(), cx, cy, 1, Color(1, 1, 1));
    }
    else
    {
        if (colour) Composite(picture, *colour, 0, 0, colour->Width(), colour->Height(), cx, cy, 1, base);
        if (hilite) Composite(picture, *hilite, 0, 0, hilite->Width(), hilite->Height(), cx, cy, 1, highlight);
    }

    // Its eyes, with the pupils looking one way chosen now.
    const int eyeStyle = zen ? zen->eyeStyle : 0, pupilStyle = zen ? zen->pupilStyle : 0;
    const ZenGloob::EyeLayout& eyes = ZenGloob::Eyes(eyeStyle);
    const float s = kStampEyeScale;
    const float frameX = cx + (40 - (eyes.lx + eyes.rx) / 2) * s;
    const float frameY = cy + kStampEyeDrop + (40 - (eyes.ly + eyes.ry) / 2) * s;
    const float look = float(gRandom.Get(360));
    const float lookX = Draw::SinDeg(look), lookY = -Draw::CosDeg(look);
    Composite(picture, eyeArt, eyeStyle * kEyeFrame, 0, kEyeFrame, kEyeFrame, frameX, frameY, s, Color(1, 1, 1));
    for (int side = 0; side < 2; side++)
    {
        const float ex = side == 0 ? eyes.lx : eyes.rx, ey = side == 0 ? eyes.ly : eyes.ry;
        const float px = frameX + (ex - 40 + lookX * eyes.reachX) * s;
        const float py = frameY + (ey - 40 + lookY * eyes.reachY) * s;
        Composite(picture, pupilArt, pupilStyle * kPupilFrame, 0, kPupilFrame, kPupilFrame, px, py, s, Color(1, 1, 1));
    }
}

// ---------------------------------------------------------------------------
// Drawing

void GameInterface_Zen::Draw()
{
    GameInterface::Draw();
    // Under the board and the buttons, so the menu button stays in sight.
    DrawPicture();
}

void GameInterface_Zen::DrawOverlay()
{
    GameInterface::DrawOverlay();
    if (levelUpZen) levelUpZen->Draw();
    zenLayer.Draw();
    DrawCharms();
}

void GameInterface_Zen::DrawOverBackdrop() { DrawTubes(); }

void GameInterface_Zen::DrawTubes()
{
    // Columns of coloured light behind the left panel: round (fainter at the
    // sides than in the middle), stronger at the foot, with a bright rim at
    // the top and a ripple running up through them.
    constexpr float kFootStrength = 0.6f, kTopStrength = 0.25f, kSideStrength = 0.35f;
    gGraphics.PushColor();
    for (const Tube& tube : tubes)
    {
        const float opacity = tube.Opacity();
        if (opacity <= 0 || tube.Top() >= 600) continue;
        const Point middleTop = (tube.corner[0] + tube.corner[1]) * 0.5f;
        const Point middleFoot = (tube.corner[2] + tube.corner[3]) * 0.5f;
        auto shade = [&](int corner, float strength) {
            Color c = tube.colour[corner];
            c.a *= strength * (corner < 2 ? kTopStrength : kFootStrength);
            return c;
        };
        for (int half = 0; half < 2; half++)
        {
            // The left half runs from corner 0 / 3 to the middle, the right from the middle to corner 1 / 2.
            const int top = half == 0 ? 0 : 1, foot = half == 0 ? 3 : 2;
            const Point outerTop = tube.corner[top], outerFoot = tube.corner[foot];
            const Point points[4] = {half == 0 ? outerTop : middleTop, half == 0 ? middleTop : outerTop,
                                     half == 0 ? middleFoot : outerFoot, half == 0 ? outerFoot : middleFoot};
            const Color outerTopShade = shade(top, kSideStrength), innerTopShade = shade(top, 1);
            const Color outerFootShade = shade(foot, kSideStrength), innerFootShade = shade(foot, 1);
            const Color colours[4] = {half == 0 ? outerTopShade : innerTopShade, half == 0 ? innerTopShade : outerTopShade,
                                      half == 0 ? innerFootShade : outerFootShade,
                                      half == 0 ? outerFootShade : innerFootShade};
            gGraphics.FillQuad(points, colours);
        }
        const float left = tube.corner[0].x, width = tube.corner[1].x - left, top = tube.Top();
        if (tube.layer > 0)
        {
            // The second layer: a glowing core down the middle of a full tube.
            gGraphics.SetAdditive(true);
            gGraphics.SetColor(tube.colour[0].r, tube.colour[0].g, tube.colour[0].b, tube.layer * 0.5f);
            gGraphics.FillRect(left + width * 0.3f, top, width * 0.4f, 600 - top);
            gGraphics.SetAdditive(false);
        }
        gGraphics.SetColor(1, 1, 1, 0.6f * opacity);
        gGraphics.FillRect(left + 2, top, width - 4, 2);
        if (tube.ripple > top + 2 && tube.ripple < 598)
        {
            gGraphics.SetColor(1, 1, 1, 0.25f * opacity);
            gGraphics.FillRect(left + 3, tube.ripple, width - 6, 2);
        }
        gGraphics.ResetColor();
    }
    gGraphics.PopColor();
}

void GameInterface_Zen::DrawPicture()
{
    gGraphics.PushColor();
    // The picture fades away with the falling glow, and is cleared when it is gone.
    gGraphics.SetColor(1, 1, 1, glowFalling ? std::min(1.0f, pictureGlow) : 1.0f);
    Draw::TopLeft(pictureSprite.get(), 0, float(kPictureY));
    if (glowRising || glowFalling)
    {
        gGraphics.SetAdditive(true);
        gGraphics.SetColor(1, 1, 1, 0.8f * std::min(1.0f, pictureGlow));
        Draw::TopLeft(glowSprite.get(), 0, float(kPictureY));
        gGraphics.SetAdditive(false);
    }
    gGraphics.PopColor();
}

void GameInterface_Zen::DrawCharms()
{
    static const char* const kStrips[4] = {nullptr, "Textures\\zens\\charms", "Textures\\zens\\goldcharms",
                                           "Textures\\zens\\rainbowcharms"};
    gGraphics.PushColor();
    gGraphics.ResetColor();
    const int arriving = charmFlight.active ? charmCount % kCharmSlots : -1;
    Sprite* chaser = Res().Tex("Textures\\rainbowchaser");
    // A charm that has just arrived flashes behind itself.
    if (charmFlight.active && charmFlight.arrived)
    {
        gGraphics.SetAdditive(true);
        gGraphics.SetColor(1, 1, 1, charmFlight.opacity);
        Draw::Centered(chaser, charmFlight.slot.x, charmFlight.slot.y, 2.5f + 3 * (1 - charmFlight.flash));
        gGraphics.SetAdditive(false);
        gGraphics.ResetColor();
    }
    for (int slot = 0; slot < kCharmSlots; slot++)
    {
        // The slot a charm heads for shows it once it has arrived.
        const int count = slot == arriving && charmFlight.arrived ? charmCount + 1 : charmCount;
        const Point at = CharmSlot(slot);
        // Every tier lies over the one below it, so the plain charm shows under a fading gold one.
        for (int tier = 1; tier <= CharmTier(slot, count); tier++)
            Draw::Centered(Res().Strip(kStrips[tier]), slot, at.x, at.y);
    }
    if (charmFlight.active && !charmFlight.arrived)
    {
        const int tier = CharmTier(arriving, charmCount + 1);
        const Point at = charmFlight.At();
        gGraphics.SetAdditive(true);
        Draw::Centered(chaser, at.x, at.y, 2.5f);
        gGraphics.SetAdditive(false);
        if (tier > 0) Draw::Centered(Res().Strip(kStrips[tier]), arriving, at.x, at.y);
    }
    gGraphics.PopColor();
}
