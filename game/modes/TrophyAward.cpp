/*
 * Plays the trophy award as a modal full-screen dialog. The constructor records the trophy and
 * quiets the board. Run then adds the dialog, preloads its art and blocks in DoModal until Update
 * calls EndModal. Update steps through the phases in the header, with the veil, the flash and the
 * shine running beside them, and Draw paints from those fields alone. Input counts only in phase
 * 5, where Continue starts the fade. Without an App the dialog draws and loads nothing and skips
 * the title, the recording and the board.
 */
#include "modes/TrophyAward.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "core/Screens.h"
#include "effects/Animator_Star.h"
#include "App.h"
#include "board/Board.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "modes/GameInterface.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"
#include "core/Trophies.h"

#include <algorithm>

namespace
{
const char* const kTextFont = "Fonts\\bauhaus9316";
const char* const kTitleFont = "Fonts\\bauhaus9336";
// The panel art: 360 x 440, its text box 88..197 from the top, its pedestal near the bottom.
constexpr float kPanelWidth = 360, kPanelTop = 80;
constexpr float kTitleY = kPanelTop + 118;
constexpr float kDescriptionY = kPanelTop + 140;
constexpr float kTextWidth = 290;
constexpr float kClickY = 548;
// The stars of the landing ring go round the board's centre.
constexpr float kBoardCentreX = 495, kBoardCentreY = 297;
// The trophy grows while it drops and stands on the pedestal at this size.
constexpr float kStartScale = 0.9f, kLandedScale = 1.25f;

GlowText::Style TitleGlow()
{
    GlowText::Style style;
    style.text = Color(1, 1, 1, 1);
    style.glow = {Color(1, 0.3f, 0.3f, 1), Color(1, 0.75f, 0.2f, 1), Color(0.3f, 1, 0.4f, 1), Color(0.3f, 0.6f, 1, 1),
                  Color(0.85f, 0.35f, 1, 1)};
    style.radius = 5;
    style.strength = 1.8f;
    return style;
}
} // namespace

TrophyAward::TrophyAward(App* owner, int n)
    : app(owner), trophy(n), panelX(610 + kPanelWidth / 2), trophyScale(kStartScale)
{
    debugName = "TrophyAward";
    SetFullScreen();
    Font* font = app ? Res().GetFont(kTextFont) : nullptr;
    // Wrapped to 290 pixels with '\n' between lines, which Draw splits again; without a font the
    // text stays unwrapped.
    description = font ? font->WrapText(Trophies::Description(n), kTextWidth) : String(Trophies::Description(n));
    if (!app) return;
    title.Render(kTitleFont, Trophies::Title(n), TitleGlow());
    GameInterface* game = TheScreens().Game();
    if (game) game->lastTrophy = n;
    // The trophy is stored here, at construction, not when the dialog closes.
    Trophies::Store(State().profiles.GetProfileFile("INFO.CFG"), n);
    if (game && game->board)
    {
        Board* board = game->board;
        for (int i = 0; i < board->pieces.Count(); i++)
        {
            auto* g = static_cast<Gloob*>(board->pieces.Get(i));
            if (g->staring) g->Unstare();
        }
        board->glaringGloob = nullptr;
        board->noReactions = true;
    }
}

TrophyAward::~TrophyAward() { effects.DeleteAll(); }

int TrophyAward::Run()
{
    // The current focus holder is remembered so it gets the keyboard back after the modal loop.
    Gadget* previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app)
    {
        app->gadgets.Add(this);
        // Loaded now, so the first frames do not wait for them.
        Res().Tex(Trophies::ImageName(trophy));
        Res().Tex("textures\\trophies\\newtrophy");
        Res().Tex("textures\\clicktocontinue");
        Res().PlaySound("sounds\\gettrophy");
    }
    TakeKeyboardFocus();
    // Blocks until Update calls EndModal at the end of the fade.
    DoModal();
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    Kill();
    return trophy;
}

void TrophyAward::Continue()
{
    // Input before phase 5 is ignored, and so is input once the fade has begun.
    if (phase != 5) return;
    phase = 6;
}

void TrophyAward::OnMouseDown(int, int, int button)
{
    if (button == -1) Continue();
}

void TrophyAward::OnChar(int key)
{
    if (key == DialogLook::kCharReturn || key == DialogLook::kCharEscape || key == ' ') Continue();
}

void TrophyAward::Update()
{
    effects.Update();
    // The veil darkens by 0.02 per update up to 0.75, which takes about 38 updates; only phase 6
    // lowers it.
    if (phase <= 5) veil = std::min(0.75f, veil + 0.02f);
    flash = std::max(0.0f, flash - 0.1f);
    // Once the trophy has landed, the shine turns 1.25 degrees per update.
    if (phase >= 3) shine += 1.25f;
    switch (phase)
    {
    case 0:  // the panel slides in
        // From 790 to 300 at 20 per update takes 25 updates, the last step clamped.
        panelX = std::max(kPanelX, panelX - 20);
        if (panelX <= kPanelX) phase = 1;
        break;
    case 1:  // the trophy sinks out of its cover
        // The cover fades over 20 updates, from 1 to 0 at 0.05, while the trophy sinks from 190 to
        // 270.
        trophyY += 4;
        cover = std::max(0.0f, cover - 0.05f);
        if (cover <= 0) phase = 2;
        break;
    case 2:  // and drops onto the pedestal, growing
        // At 270 the trophy is already past 240, so it falls 7 and grows 0.015 per update. Twenty
        // updates take it past kRestY, where it is clamped to 405.
        if (trophyY > 240)
        {
            trophyY += 7;
            trophyScale = std::min(kLandedScale, trophyScale + 0.015f);
        }
        else trophyY += 4;
        if (trophyY > kRestY)
        {
            trophyY = kRestY;
            flash = 1;
            if (app)
            {
                Res().PlaySound("Sounds\\flash");
                Res().PlaySound("sounds\\trophyjoy");
            }
            // Makes 18 stars, one every 20 degrees on a 150-pixel ring round the board's centre.
            // The first sits straight above it at (495, 147), and every odd one is half size.
            for (int i = 0; i < 18; i++)
            {
                float a = float(i * 20);
                auto* star = new Animator_Star(kBoardCentreX + 150 * Draw::SinDeg(a), kBoardCentreY - 150 * Draw::CosDeg(a));
                if (i % 2 == 1) star->size = 0.5f;
                effects.Add(star);
            }
            phase = 3;
            phaseTicks = 50;
        }
        break;
    case 3:
        if (--phaseTicks <= 0)
        {
            phase = 4;
            phaseTicks = 200;
        }
        break;
    case 4:  // the title and the description
        // The text is fully shown after 50 of the 200 updates.
        textFade = std::min(1.0f, textFade + 0.02f);
        if (--phaseTicks <= 0) phase = 5;
        break;
    case 5:  // "Click to continue"
        // The prompt fades in over 100 updates; the phase changes only through Continue.
        clickFade = std::min(1.0f, clickFade + 0.01f);
        break;
    default:  // 6: everything fades, the veil last
        // The content is gone after 25 updates. The veil, falling 0.01 from 0.75, takes about 75,
        // and only then does EndModal return the trophy from Run.
        contentFade = std::max(0.0f, contentFade - 0.04f);
        veil = std::max(0.0f, veil - 0.01f);
        if (veil <= 0) EndModal(trophy);
        break;
    }
}

void TrophyAward::Draw()
{
    if (!app) return;
    gGraphics.PushColor();
    gGraphics.SetColor(0, 0, 0, veil);
    gGraphics.FillRect(0, 0, 800, 600);

    const float centreX = panelX + kPanelWidth / 2;
    gGraphics.SetColor(1, 1, 1, contentFade);
    Sprite* panel = Res().Tex("textures\\trophies\\newtrophy");
    Draw::TopLeft(panel, panelX, kPanelTop);

    // The shine turns behind the trophy once it has landed.
    if (phase >= 3)
    {
        gGraphics.SetColor(1, 1, 0.8f, 0.8f * contentFade);
        Draw::Centered(Res().Tex("textures\\wonderglare"), centreX, trophyY, 1.4f, shine);
    }
    Sprite* picture = Res().Tex(Trophies::ImageName(trophy));
    gGraphics.SetColor(1, 1, 1, contentFade);
    Draw::Centered(picture, centreX, trophyY, trophyScale);
    if (cover > 0)
    {
        // The cover: a dark silhouette over the trophy that fades away.
        gGraphics.SetColor(0.12f, 0.06f, 0.25f, cover * contentFade);
        // The same picture is drawn again, tinted dark at the cover's opacity.
        Draw::Centered(picture, centreX, trophyY, trophyScale);
    }

    if (textFade > 0)
    {
        gGraphics.SetColor(1, 1, 1, textFade * contentFade);
        // A title wider than 310 pixels is scaled down to fit, for example by 0.5 for a 620-pixel
        // title; narrower titles stay full size.
        float fit = title.Width() > 0 ? std::min(1.0f, (kTextWidth + 20) / float(title.Width())) : 1.0f;
        title.DrawCentered(centreX, kTitleY - 16, fit);
        Font* font = Res().GetFont(kTextFont);
        float y = kDescriptionY;
        size_t start = 0;
        // Splits at each '\n' and centres every line, with x truncated to whole pixels; a trailing
        // '\n' adds one empty line.
        while (start <= description.size())
        {
            size_t end = description.find('\n', start);
            std::string line = description.substr(start, end == std::string::npos ? std::string::npos : end - start);
            Draw::Text(font, line, float(int(centreX - Draw::TextWidth(font, line) / 2)), y);
            y += Draw::TextHeight(font);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    if (clickFade > 0)
    {
        gGraphics.SetColor(1, 1, 1, clickFade * contentFade);
        Draw::Centered(Res().Tex("textures\\clicktocontinue"), centreX, kClickY);
    }
    if (flash > 0)
    {
        gGraphics.SetColor(1, 1, 1, flash);
        gGraphics.FillRect(0, 0, 800, 600);
    }
    gGraphics.PopColor();
    // Drawn last, after the colour is restored, so the stars lie above the flash.
    effects.Draw();
}
