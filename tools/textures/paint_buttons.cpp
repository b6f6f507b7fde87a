// paint_buttons: paints every button strip and the option check box.
//
// Input:  the texture manifest (names, sizes, frame counts of the "buttons" kit).
// Output: three-frame button strips (0 normal, 1 hover, 2 pressed; the hint
//         button's third frame is its disabled look) with their labels and
//         icons, and the two-frame check box (0 off, 1 on), as PNG files.
// Limits: frame sizes come from the manifest, so a button is as large as its
//         hit area in the game; labels shrink to fit their button.

#include "Draw.h"
#include "Lettering.h"
#include "TextureKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Paints the buttons kit. main builds a table of Button rows (shape, colour scheme, optional icon
// and label, optional fixed font size), and PaintButton turns each row into a horizontal strip
// whose frame count and frame size come from the kit's manifest entry. For each frame,
// PaintButtonFrame reads the state from the frame index and draws the jelly body through
// ShapePath. It then adds the icon, traced by IconPath and filled by PaintIcon, and the label
// through Lettering. Labels pass through kit.Say first. CheckBox paints its frames through
// kit.PaintFrames, and kit.Finish supplies the exit code.
enum class Shape
{
    Pill,
    Rounded,
    Circle,
    Star,
    Plate
};

enum class Icon
{
    None,
    Bulb,
    Gear,
    Exit,
    Trophy,
    Podium,
    Gem,
    Up,
    Down,
    Left,
    Right,
    Grid,
    OneStar,
    ThreeStars
};

// The two ends of a button body's vertical gradient. Hover and pressed frames derive their own
// pair from it by mixing, and never change the table's values.
struct Scheme
{
    Rgb top, bottom;
};
// Preset schemes: each one pairs a light top with a darker bottom of the same hue.
const Scheme kAqua{{0.55, 0.95, 0.95}, {0.04, 0.5, 0.62}};
const Scheme kGreen{{0.7, 1, 0.5}, {0.1, 0.58, 0.15}};
const Scheme kRed{{1, 0.62, 0.55}, {0.74, 0.08, 0.14}};
const Scheme kBerry{{1, 0.62, 0.8}, {0.7, 0.1, 0.4}};
const Scheme kGold{{1, 0.96, 0.62}, {0.88, 0.48, 0.04}};
const Scheme kPlum{{0.72, 0.6, 1}, {0.25, 0.13, 0.45}};

// One row of the button table. Only name, label, shape and scheme must be given; the rest default
// to no icon, a height-derived font size and an ordinary pressed third frame.
struct Button
{
    // Manifest name: it selects the strip's size and frame count and is also the save name.
    const char* name;
    // Text before translation; null or "" means no label.
    const char* label;
    Shape shape;
    Scheme scheme;
    Icon icon = Icon::None;
    double fontSize = 0; // 0: from the button height
    // When true, frame 2 is drawn unpressed and then greyed and faded as a whole, instead of being
    // pushed in.
    bool disabledThird = false;
};

// Adds the outline of the shape for the box (x, y, w, h) to the current path without filling it.
// Callers set the source and then fill or stroke.
void ShapePath(cairo_t* cr, Shape shape, double x, double y, double w, double h)
{
    switch (shape)
    {
    // A radius of h/2 turns both ends into full half circles.
    case Shape::Pill: Draw::RoundedRect(cr, x, y, w, h, h / 2); break;
    // Corner radius is 22% of the shorter side, e.g. a 100×40 box gets 8.8.
    case Shape::Rounded: Draw::RoundedRect(cr, x, y, w, h, std::min(w, h) * 0.22); break;
    case Shape::Circle: Draw::Ellipse(cr, x + w / 2, y + h / 2, w / 2, h / 2); break;
    // The star is sized by the shorter side and sits 4% of the height lower, which puts its visual
    // weight nearer the centre of the box.
    case Shape::Star: Draw::Star(cr, x + w / 2, y + h / 2 + h * 0.04, 5, std::min(w, h) / 2, std::min(w, h) * 0.26, 0, 0.18); break;
    // Plate uses the whole box as an ellipse. Circle is the same call, but PaintButtonFrame
    // squares the box for it first.
    case Shape::Plate:
        Draw::Ellipse(cr, x + w / 2, y + h / 2, w / 2, h / 2);
        break;
    }
}

// Icons are drawn white with a dark edge, centred at (cx, cy) with size s.
void IconPath(cairo_t* cr, Icon icon, double cx, double cy, double s)
{
    // Starts a fresh path, so the icon never joins the body's path. Each cairo_new_sub_path below
    // stops a connecting line from the previous piece.
    cairo_new_path(cr);
    switch (icon)
    {
    case Icon::Bulb:
        // Angles grow toward +y, so the arc from 0.8π to 2.2π runs over the top of the bulb. The
        // two lines then close it down to the neck.
        cairo_arc(cr, cx, cy - s * 0.12, s * 0.34, M_PI * 0.8, M_PI * 2.2);
        cairo_line_to(cr, cx + s * 0.15, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.32);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        Draw::RoundedRect(cr, cx - s * 0.15, cy + s * 0.36, s * 0.3, s * 0.12, s * 0.05);
        break;
    case Icon::Gear:
        // Eight-toothed wheel. The hub circle added next becomes a hole because PaintIcon fills
        // gears with the even-odd rule.
        Draw::Star(cr, cx, cy, 8, s * 0.46, s * 0.34, 0, 0.25);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, s * 0.15, 2 * M_PI, 0);
        break;
    case Icon::Exit:
        // Door slab on the left; the arrow after it points right, out of the door.
        Draw::RoundedRect(cr, cx - s * 0.38, cy - s * 0.42, s * 0.42, s * 0.84, s * 0.06);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.02, cy - s * 0.12);
        cairo_line_to(cr, cx + s * 0.2, cy - s * 0.12);
        cairo_line_to(cr, cx + s * 0.2, cy - s * 0.28);
        cairo_line_to(cr, cx + s * 0.46, cy);
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.28);
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.12);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.12);
        cairo_close_path(cr);
        break;
    case Icon::Trophy:
        // Cup outline: rim, right side curving in to the stem, foot, then the mirrored left side
        // back to the rim.
        cairo_move_to(cr, cx - s * 0.32, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.32, cy - s * 0.42);
        cairo_curve_to(cr, cx + s * 0.32, cy + s * 0.05, cx + s * 0.15, cy + s * 0.12, cx + s * 0.06, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.06, cy + s * 0.28);
        cairo_line_to(cr, cx + s * 0.24, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.24, cy + s * 0.42);
        cairo_line_to(cr, cx - s * 0.24, cy + s * 0.42);
        cairo_line_to(cr, cx - s * 0.24, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.06, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.06, cy + s * 0.14);
        cairo_curve_to(cr, cx - s * 0.15, cy + s * 0.12, cx - s * 0.32, cy + s * 0.05, cx - s * 0.32, cy - s * 0.42);
        cairo_close_path(cr);
        // side is −1 then +1, giving one handle ring on each side of the cup.
        for (int side = -1; side <= 1; side += 2)
        {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + side * s * 0.34, cy - s * 0.24, s * 0.12, 0, 2 * M_PI);
        }
        break;
    case Icon::Podium:
        // Three steps, middle tallest. Each cairo_rectangle is its own closed sub-path, and the
        // star above them crowns the top step.
        cairo_rectangle(cr, cx - s * 0.14, cy - s * 0.05, s * 0.28, s * 0.45);
        cairo_rectangle(cr, cx - s * 0.44, cy + s * 0.1, s * 0.3, s * 0.3);
        cairo_rectangle(cr, cx + s * 0.14, cy + s * 0.18, s * 0.3, s * 0.22);
        cairo_new_sub_path(cr);
        Draw::Star(cr, cx, cy - s * 0.3, 5, s * 0.2, s * 0.09);
        break;
    case Icon::Gem: Draw::Polygon(cr, cx, cy, 6, s * 0.42, 30); break;
    case Icon::Up:
    case Icon::Down:
    {
        // d flips the triangle. For Up, d = −1, so the base lies at cy + 0.2s and the tip at cy −
        // 0.3s.
        const double d = icon == Icon::Up ? -1 : 1;
        cairo_move_to(cr, cx - s * 0.42, cy - d * s * 0.2);
        cairo_line_to(cr, cx + s * 0.42, cy - d * s * 0.2);
        cairo_line_to(cr, cx, cy + d * s * 0.3);
        cairo_close_path(cr);
        break;
    }
    case Icon::Left:
    case Icon::Right:
    {
        // For Left, d = −1, so the back edge sits at cx + 0.18s and the tip points to cx − 0.26s.
        const double d = icon == Icon::Left ? -1 : 1;
        cairo_move_to(cr, cx - d * s * 0.18, cy - s * 0.26);
        cairo_line_to(cr, cx + d * s * 0.26, cy);
        cairo_line_to(cr, cx - d * s * 0.18, cy + s * 0.26);
        cairo_close_path(cr);
        break;
    }
    case Icon::Grid:
        // 3×3 dots spaced 0.28s apart, centred on (cx, cy).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + (c - 1) * s * 0.28, cy + (r - 1) * s * 0.28, s * 0.1, 0, 2 * M_PI);
            }
        break;
    case Icon::OneStar: Draw::Star(cr, cx, cy + s * 0.04, 5, s * 0.45, s * 0.2); break;
    case Icon::ThreeStars:
        Draw::Star(cr, cx, cy - s * 0.1, 5, s * 0.34, s * 0.15);
        cairo_new_sub_path(cr);
        Draw::Star(cr, cx - s * 0.42, cy + s * 0.12, 5, s * 0.24, s * 0.1);
        cairo_new_sub_path(cr);
        Draw::Star(cr, cx + s * 0.42, cy + s * 0.12, 5, s * 0.24, s * 0.1);
        break;
    case Icon::None: break;
    }
}

// Strokes the icon path in ink, then fills the same path with a vertical gradient. The fill covers
// the inner half of the stroke, which leaves a dark rim outside. Icon::None draws nothing.
void PaintIcon(cairo_t* cr, Icon icon, double cx, double cy, double s)
{
    if (icon == Icon::None)
        return;
    // save/restore keep the fill rule, line join and width changes from leaking into the rest of
    // the frame.
    cairo_save(cr);
    if (icon == Icon::Gear)
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    IconPath(cr, icon, cx, cy, s);
    // cairo_stroke consumes the path, so a copy is kept and appended again for the fill.
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Edge width is 9% of the icon size with a floor of 2.5 px; e.g. s = 20 gives 1.8, raised to
    // 2.5.
    cairo_set_line_width(cr, std::max(2.5, s * 0.09));
    Draw::SetColor(cr, Palette::ink);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    Rgb light = Draw::Grey(1), dark = {0.85, 0.88, 0.95};
    // Trophy, stars and podium are filled gold and the gem cyan; all other icons are filled white
    // to pale blue.
    if (icon == Icon::Trophy || icon == Icon::OneStar || icon == Icon::ThreeStars || icon == Icon::Podium)
        light = Palette::goldLight, dark = Palette::gold;
    if (icon == Icon::Gem)
        light = {0.7, 1, 1}, dark = {0.2, 0.7, 0.95};
    // The gradient spans exactly the icon's height, light at the top.
    Draw::Linear(cr, 0, cy - s / 2, 0, cy + s / 2, {{0, light}, {1, dark}});
    cairo_fill(cr);
    cairo_path_destroy(p);
    cairo_restore(cr);
}

// Draws one state of a button onto a fresh canvas of frame size. The order is glow or shadow,
// body, plate trim, then content, and greying comes last so it covers everything drawn before it.
void PaintButtonFrame(Canvas& c, const Button& b, int frame)
{
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    // Frame 1 is hover. Frame 2 is pressed, or disabled when disabledThird is set. Any other frame
    // index gets none of the flags and looks normal.
    const bool hover = frame == 1;
    const bool pressed = frame == 2 && !b.disabledThird;
    const bool disabled = frame == 2 && b.disabledThird;
    // Margin is 5% of the shorter side, at least 2.5 px; e.g. 200×50 gives 2.5, 120×120 gives 6.
    const double m = std::max(2.5, std::min(w, h) * 0.05); // room for the outline and the hover glow
    double x = m, y = m, bw = w - 2 * m, bh = h - 2 * m;
    // Circle and Star are squared to the shorter side and centred. Plate keeps the full stretched
    // box.
    if (b.shape == Shape::Circle || b.shape == Shape::Star || b.shape == Shape::Plate)
    {
        // Round buttons keep their aspect inside the frame.
        if (b.shape != Shape::Plate)
        {
            const double d = std::min(bw, bh);
            x = (w - d) / 2;
            y = (h - d) / 2;
            bw = bh = d;
        }
    }
    // Pressed frames sink by 2.5% of the height, at least 1 px; e.g. h = 60 gives 1.5.
    const double press = pressed ? std::max(1.0, h * 0.025) : 0;
    // The body moves down by press and loses half of that from its height, so its bottom edge
    // drops by only press/2.
    auto path = [&](cairo_t* k) { ShapePath(k, b.shape, x, y + press, bw, bh - press * 0.5); };
    Scheme s = b.scheme;
    // Hover lightens both ends toward white, the top more than the bottom.
    if (hover)
        s = {Draw::Mix(s.top, Draw::Grey(1), 0.3), Draw::Mix(s.bottom, Draw::Grey(1), 0.18)};
    // Pressed pulls the top toward the bottom and darkens the bottom with ink, which flattens the
    // gradient.
    if (pressed)
        s = {Draw::Mix(s.top, s.bottom, 0.35), Draw::Mix(s.bottom, Palette::ink, 0.25)};
    // Only hover gets the glow, and only unpressed frames get the drop shadow, so a pressed button
    // looks sunk into the surface.
    if (hover)
        Draw::Glow(c, path, static_cast<int>(std::max(2.0, m)), {1, 0.97, 0.6}, 0.9, m * 0.6);
    else if (!pressed)
        Draw::Shadow(c, path, 0, std::max(1.0, h * 0.03), 2, Palette::ink, 0.45);
    Draw::Jelly j{s.top, s.bottom};
    // Outline is 5.5% of the shorter side, kept between 1.8 and 3 px.
    j.outlineWidth = std::clamp(std::min(w, h) * 0.055, 1.8, 3.0);
    j.gloss = pressed ? 0.2 : 0.5;
    j.innerShade = pressed ? 0.1 : 0.28;
    Draw::JellyShape(cr, path, x, y + press, bw, bh, j);
    // Drawn after the body so the trim sits on top of it. The ring is inset 8 px, and the darker
    // recess is inset 18 px and sits 2 px lower.
    if (b.shape == Shape::Plate)
    {
        // The mode plate has a gold trim ring and a recessed centre for the icon.
        cairo_new_path(cr);
        Draw::Ellipse(cr, x + bw / 2, y + press + bh / 2, bw / 2 - 8, bh / 2 - 8);
        cairo_set_line_width(cr, 3);
        Draw::Linear(cr, 0, y, 0, y + bh, {{0, Palette::goldLight}, {1, Palette::goldDark}});
        cairo_stroke(cr);
        cairo_new_path(cr);
        Draw::Ellipse(cr, x + bw / 2, y + press + bh / 2 + 2, bw / 2 - 18, bh / 2 - 18);
        Draw::SetColor(cr, Palette::ink, 0.18);
        cairo_fill(cr);
    }

    // Content: icon and label.
    const bool hasLabel = b.label && *b.label;
    const bool hasIcon = b.icon != Icon::None;
    // Unless the row fixes a size, the font is 42% of the body height, clamped to 10–26; e.g. bh =
    // 40 gives 16.8.
    double fontSize = b.fontSize > 0 ? b.fontSize : std::clamp(bh * 0.42, 10.0, 26.0);
    TextStyle t;
    t.top = Draw::Grey(1);
    t.bottom = {0.92, 0.95, 1};
    // Outline, boldening and shadow offset all scale with the font size, each clamped so small and
    // large labels stay readable.
    t.outlineWidth = std::clamp(fontSize * 0.12, 1.5, 3.0);
    t.embolden = std::clamp(fontSize * 0.03, 0.3, 0.8);
    t.shadow = 0.35;
    t.shadowOffset = std::clamp(fontSize * 0.08, 1.0, 2.0);
    t.gloss = 0.15;
    // cy includes press, so the content sinks together with the body.
    const double cx = x + bw / 2, cy = y + bh / 2 + press;
    // With both, the icon (48% of the shorter side) sits centred at 36% of the height and the
    // label at 78%.
    if (hasIcon && hasLabel)
    {
        const double iconSize = std::min(bw, bh) * 0.48;
        PaintIcon(cr, b.icon, cx, y + press + bh * 0.36, iconSize);
        // The label is given 92% of the body width.
        Lettering::Draw(c, b.label, cx, y + press + bh * 0.78, fontSize, bw * 0.92, t);
    }
    else if (hasIcon)
        PaintIcon(cr, b.icon, cx, cy, std::min(bw, bh) * 0.6);
    else if (hasLabel)
        Lettering::Draw(c, b.label, cx, cy, fontSize, bw * (b.shape == Shape::Pill ? 0.86 : 0.8), t);

    // Runs after the content so the icon and label are greyed and faded together with the body.
    if (disabled)
    {
        c.MakeGrey();
        c.FadeAlpha(0.6);
    }
}

// Builds one strip: every frame is painted on its own canvas and then stamped side by side into
// the strip the kit began.
void PaintButton(TextureKit& kit, const Button& b)
{
    const ManifestEntry& e = kit.Entry(b.name);
    auto strip = kit.Begin(b.name);
    Button said = b;
    // Only a non-empty label goes through kit.Say; otherwise label stays empty and hasLabel is
    // false.
    const std::string label = b.label && *b.label ? kit.Say(b.label) : std::string();
    // said.label points into label, so label must outlive the frame loop.
    said.label = label.c_str();
    // A separate canvas per frame keeps one frame's greying and fading out of its neighbours.
    // Frame f lands at x = f × frame width.
    for (int f = 0; f < e.frames; ++f)
    {
        Canvas frame(e.FrameWidth(), e.height);
        PaintButtonFrame(frame, said, f);
        strip->Stamp(frame, f * e.FrameWidth(), 0);
    }
    kit.Save(b.name, *strip);
}

// Paints the check box frames through the kit's per-frame callback, with fw and fh as the frame
// size.
void CheckBox(TextureKit& kit)
{
    kit.PaintFrames("Textures\\OptionCheckbox", [](cairo_t* cr, int f, double fw, double fh) {
        // Light art: the game tints a hovered box yellow.
        auto box = [&](cairo_t* k) { Draw::RoundedRect(k, 3, 3, fw - 6, fh - 6, 5); };
        // The box is inset 3 px on every side.
        Draw::Jelly j{Draw::Grey(1), {0.8, 0.82, 0.9}};
        j.outlineWidth = 2.2;
        j.gloss = 0.3;
        Draw::JellyShape(cr, box, 3, 3, fw - 6, fh - 6, j);
        // Only frame 1 carries the tick. Its points are fixed pixel positions and are not scaled
        // by fw or fh.
        if (f == 1)
        {
            cairo_new_path(cr);
            cairo_move_to(cr, 7.5, 14.5);
            cairo_line_to(cr, 12, 20);
            cairo_line_to(cr, 22, 6.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, 4.2);
            Draw::SetColor(cr, {0.1, 0.5, 0.15});
            cairo_stroke(cr);
        }
    });
}
} // namespace

// Paints every button strip and then the check box, and returns the kit's result.
int main(int argc, char** argv)
{
    TextureKit kit("buttons", argc, argv);
    // A kit that fails to set up exits with 1 before anything is painted.
    if (!kit.Ok())
        return 1;
    // Fields follow the Button order: name, label, shape, scheme, icon, font size, disabledThird.
    // Only the hint button sets disabledThird.
    const std::vector<Button> buttons = {
        {"Textures\\MainMenuButton", PaintedWords("MENU"), Shape::Pill, kPlum},
        {"Textures\\HintButton", PaintedWords("HINT"), Shape::Circle, kGold, Icon::Bulb, 15, true},
        {"Textures\\scrambulator_button", PaintedWords("SCRAMBLE!"), Shape::Pill, kBerry, Icon::None, 22},
        {"Textures\\YesButton", PaintedWords("YES"), Shape::Circle, kGreen, Icon::None, 19},
        {"Textures\\NoButton", PaintedWords("NO"), Shape::Circle, kRed, Icon::None, 20},
        {"Textures\\OKButton", PaintedWords("OK"), Shape::Circle, kAqua, Icon::None, 21},
        {"Textures\\Profiles_Accept", PaintedWords("ACCEPT"), Shape::Pill, kGreen},
        {"Textures\\Profiles_Delete", PaintedWords("DELETE"), Shape::Pill, kRed},
        {"Textures\\Profiles_Cancel", PaintedWords("CANCEL"), Shape::Pill, kPlum},
        {"Textures\\Profiles_New", PaintedWords("NEW"), Shape::Pill, kAqua},
        {"Textures\\ScrollDown", "", Shape::Rounded, kAqua, Icon::Down},
        {"Textures\\ScrollUp", "", Shape::Rounded, kAqua, Icon::Up},
        {"Textures\\newgamebutton", PaintedWords("NEW GAME"), Shape::Pill, kAqua},
        {"Textures\\continuegamebutton", PaintedWords("CONTINUE GAME"), Shape::Pill, kGreen},
        {"Textures\\Options_Update", PaintedWords("UPDATE"), Shape::Pill, kAqua},
        {"Textures\\Options_Help", PaintedWords("HELP"), Shape::Pill, kAqua},
        {"Textures\\Options_Done", PaintedWords("DONE"), Shape::Pill, kGreen},
        {"Textures\\Options_Credits", PaintedWords("CREDITS"), Shape::Pill, kAqua},
        {"Textures\\clickheretoplayagain", PaintedWords("CLICK HERE TO PLAY AGAIN"), Shape::Pill, kGold, Icon::None, 15},
        {"Textures\\clickherenextpuzzle", PaintedWords("CLICK HERE FOR NEXT PUZZLE"), Shape::Pill, kGreen, Icon::None, 15},
        {"Textures\\GM_ReturnToGame", PaintedWords("RETURN TO GAME"), Shape::Pill, kGreen, Icon::None, 24},
        {"Textures\\GM_Options", PaintedWords("OPTIONS"), Shape::Pill, kAqua, Icon::None, 24},
        {"Textures\\GM_MainMenu", PaintedWords("MAIN MENU"), Shape::Pill, kAqua, Icon::None, 24},
        {"Textures\\GM_PlayAgain", PaintedWords("PLAY AGAIN"), Shape::Pill, kGold, Icon::None, 24},
        {"Textures\\QuitButton", PaintedWords("QUIT"), Shape::Rounded, kRed, Icon::Exit, 17},
        {"Textures\\OptionsButton", PaintedWords("OPTIONS"), Shape::Rounded, kAqua, Icon::Gear, 17},
        {"Textures\\TrophyRoomButton", PaintedWords("TROPHIES"), Shape::Rounded, kBerry, Icon::Trophy, 12},
        {"Textures\\HighScoresButton", PaintedWords("HIGH SCORES"), Shape::Rounded, kPlum, Icon::Podium, 12},
        {"Textures\\GameButton", "", Shape::Plate, kPlum},
        {"Textures\\bonus\\secretbutton", "", Shape::Circle, kBerry, Icon::Gem},
        {"Textures\\CasualButton", PaintedWords("CASUAL"), Shape::Circle, kGreen, Icon::OneStar, 16},
        {"Textures\\ExpertButton", PaintedWords("EXPERT"), Shape::Circle, kRed, Icon::ThreeStars, 16},
        {"Textures\\mindbendermini", "", Shape::Circle, kAqua, Icon::Grid},
        {"Textures\\mindbendersmallstarleft", "", Shape::Star, kGold, Icon::Left},
        {"Textures\\mindbendersmallstarright", "", Shape::Star, kGold, Icon::Right},
        {"Textures\\clickheretoplay", PaintedWords("CLICK HERE TO PLAY"), Shape::Pill, kBerry, Icon::None, 18},
        {"Textures\\dontshowthisagain", PaintedWords("DON'T SHOW THIS AGAIN"), Shape::Pill, kPlum, Icon::None, 12},
    };
    for (const Button& b : buttons)
        PaintButton(kit, b);
    CheckBox(kit);
    // The exit code comes from the kit after all the saves.
    return kit.Finish();
}
