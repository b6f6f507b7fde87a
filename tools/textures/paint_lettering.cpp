// paint_lettering: paints every image that is mostly words: headings, banners,
// signs, captions and the digit strips.
//
// Input:  the texture manifest (names, sizes, frame counts of the "lettering" kit).
// Output: dialog headings, the cascade/combo/matched banners, the start and
//         ready signs, game-over and level-up titles, mode titles, captions
//         and labels, the level digits (colour and outline) and the scramble
//         counter digits, as PNG files below the program folder.
// Limits: words are set in the installed Comfortaa Bold face (DejaVu Sans Bold
//         when it is missing) and shrink to fit their image.

#include "Draw.h"
#include "Lettering.h"
#include "Rng.h"
#include "TextureKit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
TextStyle Heading()
{
    TextStyle s;
    s.top = Palette::goldLight;
    s.bottom = {1, 0.62, 0.1};
    s.outlineWidth = 3.2;
    s.embolden = 1.0;
    s.shadow = 0.5;
    s.shadowOffset = 3;
    return s;
}

// Loud banners over the board: bright fill, dark edge, light sticker edge.
TextStyle Pop(Rgb top, Rgb bottom)
{
    TextStyle s;
    s.top = top;
    s.bottom = bottom;
    s.outlineWidth = 3.2;
    s.embolden = 1.2;
    s.sticker = 2.6;
    s.stickerColor = Palette::cream;
    s.shadow = 0.55;
    s.shadowOffset = 3;
    s.bounce = 5;
    return s;
}

TextStyle Caption(double outline = 2.2)
{
    TextStyle s;
    s.top = Draw::Grey(1);
    s.bottom = {0.85, 0.92, 1};
    s.outlineWidth = outline;
    s.embolden = 0.6;
    s.shadow = 0.45;
    s.shadowOffset = 2;
    s.gloss = 0.1;
    return s;
}

void Word(TextureKit& kit, const std::string& name, const std::string& text, double size, const TextStyle& style,
          double dy = 0)
{
    auto c = kit.Begin(name);
    Lettering::Draw(*c, text, c->Width() / 2.0, c->Height() / 2.0 + dy, size, c->Width() - 8, style);
    kit.Save(name, *c);
}

// A heading that sits on a plate narrower than its image: the words shrink to
// the plate's room rather than to the image.
void PlateWord(TextureKit& kit, const std::string& name, const std::string& text, double size,
               const TextStyle& style, double room)
{
    auto c = kit.Begin(name);
    Lettering::Draw(*c, text, c->Width() / 2.0, c->Height() / 2.0, size, std::min<double>(room, c->Width() - 8), style);
    kit.Save(name, *c);
}

void TwoLines(TextureKit& kit, const std::string& name, const std::string& a, const std::string& b, double sizeA,
              double sizeB, const TextStyle& style)
{
    auto c = kit.Begin(name);
    const double h = c->Height();
    Lettering::Draw(*c, a, c->Width() / 2.0, h * 0.3, sizeA, c->Width() - 8, style);
    Lettering::Draw(*c, b, c->Width() / 2.0, h * 0.7, sizeB, c->Width() - 8, style);
    kit.Save(name, *c);
}

void Headings(TextureKit& kit)
{
    const TextStyle h = Heading();
    Word(kit, "Textures\\Profiles", kit.Say("PROFILES"), 34, h);
    Word(kit, "Textures\\NewProfile", kit.Say("NEW PROFILE"), 32, h);
    Word(kit, "Textures\\AreYouSure", kit.Say("ARE YOU SURE?"), 32, h);
    Word(kit, "Textures\\Oops", kit.Say("OOPS!"), 44, h);
    Word(kit, "Textures\\GameOptions", kit.Say("OPTIONS"), 36, h);
    Word(kit, "Textures\\GameCredits", kit.Say("CREDITS"), 36, h);
    Word(kit, "Textures\\Update", kit.Say("CHECK FOR UPDATES"), 28, h);
    Word(kit, "Textures\\Menu", kit.Say("MENU"), 38, h);
    Word(kit, "Textures\\Difficulty", kit.Say("DIFFICULTY"), 34, h);
    Word(kit, "Textures\\ContinueDialog", kit.Say("CONTINUE?"), 40, h);
    Word(kit, "Textures\\GameSaved", kit.Say("GAME SAVED"), 32, h);
    Word(kit, "Textures\\HighScoreHeader", kit.Say("HIGH SCORES"), 46, h);
    // The main menu's welcome plate: its gold trim, where the rounded corners
    // come in at the heading's height, leaves 252 pixels (the game checks the
    // painted words against the same room).
    PlateWord(kit, "Textures\\mainmenuwelcome", kit.Say("WELCOME!"), 36, h, 236);
    PlateWord(kit, "Textures\\mainmenuwelcomeback", kit.Say("WELCOME BACK!"), 32, h, 236);
    Word(kit, "Textures\\reallyquit", kit.Say("REALLY QUIT?"), 34, h);
}

void Banners(TextureKit& kit)
{
    Word(kit, "Textures\\ScoreUp", kit.Say("CASCADE!"), 40, Pop({0.7, 1, 1}, {0.1, 0.55, 0.95}));
    Word(kit, "Textures\\Combo", kit.Say("COMBO!"), 42, Pop({1, 0.75, 0.95}, {0.9, 0.15, 0.55}));
    Word(kit, "Textures\\Chaboom", kit.Say("CHABOOM!"), 40, Pop({1, 0.95, 0.4}, {1, 0.3, 0.05}));
    Word(kit, "Textures\\matched", kit.Say("MATCHED!"), 40, Pop({0.8, 1, 0.55}, {0.15, 0.7, 0.2}));
    Word(kit, "Textures\\LevelupBonus", kit.Say("LEVEL BONUS"), 44, Pop({1, 0.97, 0.6}, {1, 0.6, 0.08}));
    Word(kit, "Textures\\HighScore", kit.Say("HIGH SCORE!"), 40, Pop({1, 0.97, 0.6}, {1, 0.6, 0.08}));
    Word(kit, "Textures\\Ready", kit.Say("READY!"), 56, Pop({0.8, 1, 0.6}, {0.1, 0.65, 0.2}));
    {
        // Start sign: big word over a soft burst.
        auto c = kit.Begin("Textures\\Go");
        cairo_t* cr = c->Cr();
        cairo_new_path(cr);
        Draw::Ellipse(cr, 150, 75, 140, 68);
        Draw::Radial(cr, 150, 75, 0, 150, 75, 140, {{0, {1, 1, 0.8}, 0.7}, {0.6, {1, 0.9, 0.4}, 0.25}, {1, {1, 0.9, 0.4}, 0}});
        cairo_fill(cr);
        TextStyle go = Pop({1, 1, 0.6}, {1, 0.45, 0.05});
        go.outlineWidth = 5;
        go.sticker = 4;
        go.bounce = 6;
        Lettering::Draw(*c, kit.Say("GO!"), 150, 75, 100, 280, go);
        kit.Save("Textures\\Go", *c);
    }
    {
        auto c = kit.Begin("Textures\\GameOver");
        TextStyle s = Pop({1, 0.7, 0.6}, {0.8, 0.05, 0.2});
        s.outlineWidth = 4;
        s.sticker = 3.5;
        s.bounce = 3;
        Lettering::Draw(*c, kit.Say("GAME OVER"), 200, 50, 64, 390, s);
        kit.Save("Textures\\GameOver", *c);
    }
    {
        TextStyle s = Pop({1, 0.97, 0.6}, {1, 0.55, 0.08});
        s.bounce = 3;
        TwoLines(kit, "Textures\\LevelupDisplay", kit.Say("LEVEL"), kit.Say("COMPLETE!"), 48, 46, s);
    }
    {
        auto c = kit.Begin("Textures\\SodaPop");
        cairo_t* cr = c->Cr();
        Rng rng(2024);
        for (int i = 0; i < 26; ++i)
        {
            const double x = rng.Range(10, 290), y = rng.Range(10, 110), r = rng.Range(3, 9);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            Draw::SetColor(cr, {0.8, 1, 1}, 0.35);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.5);
            Draw::SetColor(cr, Draw::Grey(1), 0.8);
            cairo_stroke(cr);
        }
        TextStyle s = Pop({1, 0.8, 0.95}, {0.85, 0.2, 0.7});
        s.bounce = 7;
        Lettering::Draw(*c, kit.Say("SODA POP!"), 150, 60, 54, 290, s);
        kit.Save("Textures\\SodaPop", *c);
    }
    {
        // Warning sign: white art, the game tints it from red to yellow.
        auto c = kit.Begin("Textures\\SpeedWarning");
        TextStyle s;
        s.top = Draw::Grey(1);
        s.bottom = Draw::Grey(0.82);
        s.outlineWidth = 3;
        s.outline = Draw::Grey(0.05);
        s.embolden = 1.0;
        s.shadow = 0.4;
        s.shadowOffset = 2;
        s.bounce = 3;
        Lettering::Draw(*c, kit.Say("WARNING!"), 120, 24, 36, 232, s);
        kit.Save("Textures\\SpeedWarning", *c);
    }
}

void ModeTitles(TextureKit& kit)
{
    // The puzzle mode and the secret mode are names of the game's world.
    const char* titles[5] = {"VODA REZIRA", PaintedWords("ZEN GLOOB"), PaintedWords("CLASSIC GLOOB"),
                             PaintedWords("SPEED GLOOB"), "BEGLOOBED"};
    const Rgb tops[5] = {{0.85, 0.75, 1}, {0.75, 1, 0.85}, {0.7, 1, 1}, {1, 0.85, 0.6}, {1, 0.75, 0.95}};
    const Rgb bottoms[5] = {{0.6, 0.4, 1}, {0.25, 0.85, 0.5}, {0.2, 0.75, 1}, {1, 0.45, 0.15}, {0.95, 0.3, 0.6}};
    const ManifestEntry& e = kit.Entry("Textures\\gamemodetitle");
    auto strip = kit.Begin("Textures\\gamemodetitle");
    for (int f = 0; f < e.frames; ++f)
    {
        Canvas frame(e.FrameWidth(), e.height);
        TextStyle s = Caption(2.4);
        s.top = tops[f];
        s.bottom = bottoms[f];
        s.embolden = 0.8;
        Lettering::Draw(frame, kit.Say(titles[f]), e.FrameWidth() / 2.0, e.height / 2.0, 21, e.FrameWidth() - 12, s);
        strip->Stamp(frame, f * e.FrameWidth(), 0);
    }
    kit.Save("Textures\\gamemodetitle", *strip);
}

void Captions(TextureKit& kit)
{
    Word(kit, "Textures\\clicktocontinue", kit.Say("CLICK TO CONTINUE"), 18, Caption());
    Word(kit, "Textures\\matchthis", kit.Say("MATCH THIS!"), 15, Heading());
    {
        // Title screen words: light art (the play word is tinted yellow on hover).
        TextStyle s = Caption(3.5);
        s.top = Draw::Grey(1);
        s.bottom = {0.9, 0.9, 0.95};
        s.embolden = 1.2;
        s.sticker = 0;
        s.shadow = 0.55;
        s.shadowOffset = 3;
        Word(kit, "Textures\\TitleScreen_Loading", kit.Say("LOADING..."), 30, s);
        s.bounce = 6;
        s.glow = 0.45;
        s.glowColor = {1, 0.9, 1};
        Word(kit, "Textures\\TitleScreen_Play", kit.Say("PLAY!"), 54, s);
    }
    {
        auto c = kit.Begin("Textures\\mindbendersolvedsmall");
        auto pill = [](cairo_t* k) { Draw::RoundedRect(k, 2, 2, 76, 20, 10); };
        Draw::Jelly j{{0.7, 1, 0.5}, {0.1, 0.58, 0.15}};
        j.outlineWidth = 1.8;
        Draw::JellyShape(c->Cr(), pill, 2, 2, 76, 20, j);
        TextStyle s = Caption(1.4);
        s.embolden = 0.3;
        s.shadow = 0;
        Lettering::Draw(*c, kit.Say("SOLVED!"), 40, 12, 12, 70, s);
        kit.Save("Textures\\mindbendersolvedsmall", *c);
    }
    {
        auto c = kit.Begin("Textures\\ChangeProfile");
        auto pill = [](cairo_t* k) { Draw::RoundedRect(k, 3, 3, 124, 36, 18); };
        Draw::Jelly j{{0.72, 0.6, 1}, {0.25, 0.13, 0.45}};
        j.outlineWidth = 2.2;
        Draw::Shadow(*c, pill, 0, 2, 2, Palette::ink, 0.4);
        Draw::JellyShape(c->Cr(), pill, 3, 3, 124, 36, j);
        TextStyle s = Caption(1.6);
        s.embolden = 0.4;
        Lettering::Draw(*c, kit.Say("CHANGE"), 65, 14.5, 11, 110, s);
        Lettering::Draw(*c, kit.Say("PROFILE"), 65, 28, 11, 110, s);
        kit.Save("Textures\\ChangeProfile", *c);
    }
    // Drag markers of the hint: little tags.
    for (const auto& [name, word, top, bottom] :
         {std::tuple{"Textures\\dragfrom", PaintedWords("DRAG"), Rgb{0.55, 0.95, 0.95}, Rgb{0.04, 0.5, 0.62}},
          std::tuple{"Textures\\dragto", PaintedWords("HERE"), Rgb{1, 0.96, 0.62}, Rgb{0.88, 0.48, 0.04}}})
    {
        auto c = kit.Begin(name);
        auto tag = [](cairo_t* k) { Draw::RoundedRect(k, 4, 5, 88, 30, 15); };
        Draw::Shadow(*c, tag, 0, 2, 2, Palette::ink, 0.45);
        Draw::Jelly j{top, bottom};
        j.outlineWidth = 2.2;
        Draw::JellyShape(c->Cr(), tag, 4, 5, 88, 30, j);
        Lettering::Draw(*c, kit.Say(word), 48, 20, 17, 80, Caption(1.8));
        kit.Save(name, *c);
    }
}

// Tall, narrow digits: the cell is stretched vertically about its middle.
void Condense(Canvas& cell)
{
    cairo_t* cr = cell.Cr();
    cairo_translate(cr, 0, cell.Height() / 2.0);
    cairo_scale(cr, 1, 1.45);
    cairo_translate(cr, 0, -cell.Height() / 2.0);
}

void Digits(TextureKit& kit)
{
    // Level digits: a colour strip drawn at full opacity over an outline strip at half opacity.
    TextStyle colour;
    colour.top = {1, 1, 0.7};
    colour.bottom = {1, 0.62, 0.12};
    colour.outlineWidth = 1.2;
    colour.embolden = 1.0;
    colour.shadow = 0;
    colour.gloss = 0.35;
    TextStyle outline = colour;
    outline.top = outline.bottom = Palette::ink;
    outline.outlineWidth = 4.5;
    outline.gloss = 0;
    // Digits are placed 20 pixels apart in 24-pixel cells: one size for all ten
    // (and for both strips, so that they line up) keeps every digit's ink within 18 pixels.
    double size = 40, widest = 0;
    for (int d = 0; d < 10; ++d)
        widest = std::max(widest, Lettering::Width(colour, std::to_string(d), size));
    size *= (18.0 - 2 * (colour.outlineWidth + colour.embolden)) / widest;
    kit.PaintFrames("Textures\\levelfont_color", [&](cairo_t* cr, int f, double fw, double fh) {
        Canvas cell(static_cast<int>(fw), static_cast<int>(fh));
        Condense(cell);
        Lettering::Draw(cell, std::to_string(f), fw / 2, fh / 2, size, 0, colour);
        cairo_set_source_surface(cr, cell.Surface(), 0, 0);
        cairo_paint(cr);
    });
    kit.PaintFrames("Textures\\levelfont_outline", [&](cairo_t* cr, int f, double fw, double fh) {
        Canvas cell(static_cast<int>(fw), static_cast<int>(fh));
        Condense(cell);
        Lettering::Draw(cell, std::to_string(f), fw / 2, fh / 2, size, 0, outline);
        cairo_set_source_surface(cr, cell.Surface(), 0, 0);
        cairo_paint(cr);
    });
    // Scramble counter: frame 0 a dash, frames 1..10 the digits 0..9.
    TextStyle counter = Heading();
    counter.top = Draw::Grey(1);
    counter.bottom = {1, 0.85, 0.4};
    counter.outlineWidth = 2.8;
    kit.PaintFrames("Textures\\scrambulator_font", [&](cairo_t* cr, int f, double fw, double fh) {
        Canvas cell(static_cast<int>(fw), static_cast<int>(fh));
        Lettering::Draw(cell, f == 0 ? "-" : std::to_string(f - 1), fw / 2, fh / 2, 38, fw - 2, counter);
        cairo_set_source_surface(cr, cell.Surface(), 0, 0);
        cairo_paint(cr);
    });
}
} // namespace

int main(int argc, char** argv)
{
    TextureKit kit("lettering", argc, argv);
    if (!kit.Ok())
        return 1;
    Headings(kit);
    Banners(kit);
    ModeTitles(kit);
    Captions(kit);
    Digits(kit);
    return kit.Finish();
}
