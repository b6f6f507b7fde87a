// contact_sheet: draws review sheets of the whole generated texture kit.
//
// Input:  the texture manifest and the program folder holding the generated PNGs.
// Output: into the given output folder, sheet-<kit>-<n>.png pages showing every
//         texture of each kit over a checkerboard (strips frame by frame, with
//         frame numbers and names), and mock-*.png screens that put the pieces
//         together at their game positions (in-game board, title, main menu,
//         a dialog, level-up, Voda Rezira, high scores, trophy room).
// Limits: a review aid only, not part of the game build; missing or unreadable
//         images are reported and shown as a red box.

#include "Canvas.h"
#include "Draw.h"
#include "Manifest.h"
#include "Palette.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Page width. Items wrap to a new row before they cross this width less a 10 pixel margin.
constexpr int kSheetWidth = 1800;
// Height at which a page is closed and a new one started. Flush crops each page to the part it
// used.
constexpr int kSheetMaxHeight = 2200;

// State shared by Image, Sprite and main. main must load the manifest and set the folder before
// any image is read.
std::string programDir;
std::map<std::string, std::unique_ptr<Canvas>> cache;
Manifest manifest;

// Loads each name once. A failed load is cached as null, so a missing image is reported only once
// and drawn as nothing or as a red box after that. The returned pointer stays valid because map
// entries keep their place.
const Canvas* Image(const std::string& name)
{
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second.get();
    const ManifestEntry* e = manifest.Find(name);
    std::unique_ptr<Canvas> c;
    if (e)
        c = Canvas::LoadPng((std::filesystem::path(programDir) / e->path).string());
    if (!c)
        std::fprintf(stderr, "contact_sheet: cannot read %s\n", name.c_str());
    return (cache[name] = std::move(c)).get();
}

// Grey 8 pixel squares in two shades. The clip cuts the last row and column: a width of 20 takes
// three squares, and the third shows only 4 pixels.
void Checker(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    const int cell = 8;
    for (int j = 0; j * cell < h; ++j)
        for (int i = 0; i * cell < w; ++i)
        {
            const double v = ((i + j) % 2) ? 0.62 : 0.78;
            cairo_rectangle(cr, x + i * cell, y + j * cell, cell, cell);
            cairo_set_source_rgb(cr, v, v, v);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// y is the text baseline, not its top.
void Label(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb color)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    Draw::SetColor(cr, color);
    cairo_show_text(cr, text.c_str());
}

// A 1 by 1 scratch surface gives a cairo context for measuring text without a page. x_advance is
// how far the pen moves, which is used as the label's width.
double LabelWidth(const std::string& text, double size)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return ext.x_advance;
}

// Draws frame f of an image (strip of `frames`) with its top-left at (x, y), scaled.
void Frame(cairo_t* cr, const Canvas& img, int frames, int f, double x, double y, double scale, double alpha = 1)
{
    // fw is a double so strips whose width does not divide evenly still step correctly. With a 320
    // wide strip of 10 frames, fw is 32, and frame 3 is shifted by -96 so it sits at the origin
    // inside the 32 wide clip.
    const double fw = static_cast<double>(img.Width()) / frames;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The scale comes before the clip, so the clip rectangle is in image pixels and grows or
    // shrinks with the image.
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, 0, 0, fw, img.Height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, img.Surface(), -fw * f, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Draws a named texture frame at (x, y) (top-left) or centred, tinted by a colour.
void Sprite(Canvas& dst, const std::string& name, int f, double x, double y, bool centred = false,
            Rgb tint = {1, 1, 1}, double alpha = 1, double scale = 1)
{
    // Draws nothing when the image or its entry is missing; Image has already reported it.
    const Canvas* img = Image(name);
    const ManifestEntry* e = manifest.Find(name);
    if (!img || !e)
        return;
    // Centring uses the scaled frame size, so (x, y) stays the frame's centre at any scale.
    const double fw = e->FrameWidth() * scale, fh = e->height * scale;
    if (centred)
    {
        x -= fw / 2;
        y -= fh / 2;
    }
    // Pure white means no tint, and the cached image is drawn directly.
    if (tint.r == 1 && tint.g == 1 && tint.b == 1)
    {
        Frame(dst.Cr(), *img, e->frames, f, x, y, scale, alpha);
        return;
    }
    // The tint goes onto a fresh copy of the whole strip on each call, so the cached image keeps
    // its colours for later sprites.
    Canvas tinted(img->Width(), img->Height());
    tinted.Stamp(*img, 0, 0);
    tinted.Tint(tint.r, tint.g, tint.b);
    Frame(dst.Cr(), tinted, e->frames, f, x, y, scale, alpha);
}

// The page being filled, with the cursor where the next item's top-left corner goes and the height
// of the tallest item in the current row.
struct Sheet
{
    std::unique_ptr<Canvas> canvas;
    double x = 0, y = 0, rowHeight = 0;
};

class SheetWriter final
{
public:
    // The first page is started at construction, and the last page is written by the destructor,
    // so a writer's pages are all saved once it goes out of scope.
    SheetWriter(std::string outDir, std::string kit) : dir(std::move(outDir)), kitName(std::move(kit)) { Start(); }
    ~SheetWriter() { Flush(); }

    void Add(const ManifestEntry& e, const Canvas* img)
    {
        // The scale is the smallest of 1, 300 over the height and 420 over the frame width: a
        // single 600 by 400 frame gets min(1, 0.75, 0.7) = 0.7. Textures of 24 pixels or less on
        // both sides are doubled instead.
        const int fw = e.FrameWidth();
        // Big images are shown smaller; strips wrap after a number of frames.
        double scale = std::min({1.0, 300.0 / e.height, 420.0 / fw});
        if (e.height <= 24 && fw <= 24)
            scale = 2.0;
        // Each cell adds 6 pixels of gap to the frame width and 18 pixels of height for the frame
        // number.
        const double cw = fw * scale + 6, ch = e.height * scale + 18;
        // For frames 64 wide at scale 1, cw is 70 and (1800 - 20) / 70 gives 25 per row, capped at
        // the 20 frames of the strip, so rows is 1. The outer max keeps at least one per row when
        // a cell is wider than the page.
        const int perRow = std::max(1, std::min(e.frames, static_cast<int>((kSheetWidth - 20) / cw)));
        const int rows = (e.frames + perRow - 1) / perRow;
        char title[256];
        // The temporary frame-count string lives until the end of this statement, so its c_str
        // stays valid inside snprintf. Titles longer than 255 characters are cut.
        std::snprintf(title, sizeof title, "%s  %dx%d%s%s", e.name.c_str(), e.width, e.height,
                      e.frames > 1 ? ("  " + std::to_string(e.frames) + " frames").c_str() : "",
                      e.tinted ? "  (tinted)" : "");
        // An item is as wide as its frames or its title, whichever is wider, and 22 pixels taller
        // than its frames to make room for the title.
        const double itemW = std::max(perRow * cw, LabelWidth(title, 12)), itemH = rows * ch + 22;
        // The row wraps before the page check, so the page check sees the y of the new row.
        if (sheet.x + itemW > kSheetWidth - 10)
            NewRow();
        if (sheet.y + itemH > kSheetMaxHeight - 10)
        {
            Flush();
            Start();
        }
        cairo_t* cr = sheet.canvas->Cr();
        // The title's baseline is 13 pixels below the item top; frames start 20 pixels below it.
        Label(cr, title, sheet.x, sheet.y + 13, 12, {1, 1, 0.7});
        for (int f = 0; f < e.frames; ++f)
        {
            const double fx = sheet.x + (f % perRow) * cw, fy = sheet.y + 20 + (f / perRow) * ch;
            Checker(cr, fx, fy, fw * scale, e.height * scale);
            if (img)
                Frame(cr, *img, e.frames, f, fx, fy, scale);
            else
            {
                cairo_rectangle(cr, fx, fy, fw * scale, e.height * scale);
                cairo_set_source_rgb(cr, 0.8, 0, 0);
                cairo_fill(cr);
            }
            // Frame numbers appear only under strips, in the 18 pixel band reserved in ch.
            if (e.frames > 1)
                Label(cr, std::to_string(f), fx + 1, fy + e.height * scale + 11, 10, {0.7, 0.9, 1});
        }
        // 16 pixels of space between items in a row.
        sheet.x += itemW + 16;
        sheet.rowHeight = std::max(sheet.rowHeight, itemH);
    }

private:
    // Moves down past the tallest item of the row plus 10 pixels.
    void NewRow()
    {
        sheet.x = 10;
        sheet.y += sheet.rowHeight + 10;
        sheet.rowHeight = 0;
    }
    void Start()
    {
        // Each page starts at the full maximum height; Flush crops it.
        sheet.canvas = std::make_unique<Canvas>(kSheetWidth, kSheetMaxHeight);
        cairo_t* cr = sheet.canvas->Cr();
        cairo_set_source_rgb(cr, 0.16, 0.15, 0.2);
        cairo_paint(cr);
        sheet.x = 10;
        sheet.y = 10;
        sheet.rowHeight = 0;
        Label(cr, "kit: " + kitName + "  page " + std::to_string(page + 1), 10, 24, 18, {1, 1, 1});
        // Items begin under the header line, below the 10 set above.
        sheet.y = 36;
    }
    // Also called by the destructor; the null check stops it from saving when no page is open.
    void Flush()
    {
        if (!sheet.canvas)
            return;
        // Crop to the used height.
        const int used = std::min(kSheetMaxHeight, static_cast<int>(sheet.y + sheet.rowHeight + 14));
        Canvas out(kSheetWidth, used);
        out.Stamp(*sheet.canvas, 0, 0);
        // page counts the saved pages, so file numbers start at 1 and match the "page n" header
        // that Start drew from page + 1.
        const std::string file = dir + "/sheet-" + kitName + "-" + std::to_string(++page) + ".png";
        if (!out.SavePng(file))
            std::fprintf(stderr, "contact_sheet: cannot write %s\n", file.c_str());
        sheet.canvas.reset();
    }

    std::string dir;
    std::string kitName;
    Sheet sheet;
    int page = 0;
};

// --- mock screens ------------------------------------------------------------

struct Cell
{
    // Index into the palettes; 8 selects the rainbow sprite instead.
    int colour;
    int frame;
    // Frame of the eyes strip and row of the pupil offsets table in Gloob, so it must be 0 to 3.
    int eyes;
    int pupils;
    // Direction of the pupils in degrees.
    double look;
};

// Draws one board cell with its top-left corner at (x, y): body, then eyes, then two pupils, each
// layer on top of the one before.
void Gloob(Canvas& s, double x, double y, const Cell& c)
{
    if (c.colour == 8)
        Sprite(s, "Textures\\rainbowgloob", c.frame, x, y + 1);
    else
    {
        Sprite(s, "Textures\\Gloob-Base", c.frame, x, y + 1, false, Palette::base[c.colour]);
        Sprite(s, "Textures\\Gloob-Hilite", c.frame, x, y + 1, false, Palette::highlight[c.colour]);
    }
    const double ex = x, ey = y + 1;
    Sprite(s, "Textures\\eyes", c.eyes, ex - 2, ey - 4);
    // For each eye frame, the first four numbers place the two pupils relative to the eyes sprite,
    // and the last two are how far a pupil moves along x and along y.
    static const double centres[4][6] = {
        {34, 60, 53, 62, 4, 5}, {33, 62, 53, 63, 5, 4}, {34, 63, 52, 62, 4, 4}, {35, 62, 54, 62, 5, 4}};
    const auto& e = centres[c.eyes];
    // Degrees to radians. y grows downward in cairo, so 90 degrees moves each pupil down by e[5]
    // and not at all sideways.
    const double a = c.look * M_PI / 180;
    for (int k = 0; k < 2; ++k)
        Sprite(s, "Textures\\pupils", c.pupils, ex - 2 + e[k * 2] + std::cos(a) * e[4],
               ey - 4 + e[k * 2 + 1] + std::sin(a) * e[5], true);
}

// speed picks the backdrop, the title frame and the speed bar. Everything is drawn in order, so
// later sprites cover earlier ones.
void MockGame(const std::string& dir, bool speed)
{
    Canvas s(800, 600);
    Sprite(s, speed ? "Textures\\Backdrops\\bkg3" : "Textures\\Backdrops\\bkg1", 0, 0, 0);
    Sprite(s, "Textures\\hintbutton_halo", 0, 115, 272, true, {1, 1, 1}, 0.5);
    Sprite(s, "Textures\\HintButton", 0, 75, 232);
    Sprite(s, "Textures\\Marquee", 0, 0, 0);
    Sprite(s, "Textures\\gamemodetitle", speed ? 3 : 2, 116, 183, true);
    // Score digits stand-in: the score font belongs to the font kit.
    Label(s.Cr(), "128,450", 98, 142, 26, {1, 0.55, 0.55});
    if (speed)
    {
        const Canvas* bar = Image("Textures\\SpeedBar");
        if (bar)
        {
            cairo_save(s.Cr());
            // The bar is cut to 0.72 of 354, about 255 pixels, to show it partly full.
            cairo_rectangle(s.Cr(), 256, 557, 354 * 0.72, 30);
            cairo_clip(s.Cr());
            s.Stamp(*bar, 243, 552);
            cairo_restore(s.Cr());
        }
        Sprite(s, "Textures\\SpeedBarOverlay", 0, 255, 556);
    }
    // Bottle with a 60% fill.
    Sprite(s, "Textures\\bottle", 0, 7, 312);
    if (const Canvas* fill = Image("Textures\\BottleFill"))
    {
        // Shows 0.45 of the fill's height, kept from the bottom: for a fill 200 high, h is 90 and
        // the clip starts at 323 + 110 = 433.
        const double ratio = 0.6 * 0.75;
        const double h = fill->Height() * ratio;
        cairo_save(s.Cr());
        cairo_rectangle(s.Cr(), 33, 323 + fill->Height() - h, fill->Width(), h);
        cairo_clip(s.Cr());
        s.Stamp(*fill, 33, 323);
        cairo_restore(s.Cr());
    }
    Sprite(s, "Textures\\fizzystar", 0, 80, 470, true, {1, 0.6, 1});
    Sprite(s, "Textures\\fizzystar", 0, 140, 420, true, {0.6, 1, 1});
    // Board.
    const int colours[6][6] = {{0, 1, 2, 3, 4, 5}, {6, 7, 0, 1, 2, 3}, {4, 5, 6, 7, 8, 1},
                               {2, 3, 4, 5, 6, 7}, {0, 2, 1, 3, 5, 4}, {7, 6, 5, 4, 3, 2}};
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
        {
            if (c == 3 && r == 3)
                continue; // the fat gloob below covers (2..3, 2..3)
            if ((c == 2 || c == 3) && (r == 2 || r == 3))
                continue;
            // k gives each cell its own look: c 1 and r 2 give k = 56, so frame 16, eyes 0, pupils
            // 2 and look 272 degrees.
            const int k = (c * 6 + r) * 7;
            Gloob(s, 255 + c * 80, 57 + r * 80, {colours[r][c], k % 20, k % 4, (k / 4) % 6, double(k * 37 % 360)});
        }
    // A fat gloob in the middle.
    Sprite(s, "Textures\\GloobHuge-Base", 3, 255 + 160 + 80, 57 + 160 + 81, true, Palette::base[7]);
    Sprite(s, "Textures\\GloobHuge-Hilite", 3, 255 + 160 + 80, 57 + 160 + 81, true, Palette::fatHighlight[7]);
    Sprite(s, "Textures\\eyes", 1, 255 + 160 + 44 - 2, 57 + 160 + 71 - 4);
    // These pupil offsets are the same as the table row that Gloob uses for eye frame 1, with no
    // look offset added.
    Sprite(s, "Textures\\pupils", 3, 255 + 160 + 44 - 2 + 33, 57 + 160 + 71 - 4 + 62, true);
    Sprite(s, "Textures\\pupils", 3, 255 + 160 + 44 - 2 + 53, 57 + 160 + 71 - 4 + 63, true);
    // A locked gloob and a squashed one.
    Sprite(s, "Textures\\Lock", 0, 255 + 80 * 5 + 40, 57 + 80 * 0 + 40, true);
    Sprite(s, "Textures\\sleepyeyes", 0, 255 + 80 * 1 - 2, 57 + 80 * 5 + 1 - 4, false, Palette::base[6]);
    Sprite(s, "Textures\\HintCircle", 0, 255 + 40, 57 + 40 + 80, true);
    Sprite(s, "Textures\\HintArrow", 0, 255 + 80, 57 + 40 + 80, true);
    Sprite(s, "Textures\\border", 0, 229, 29);
    Sprite(s, "Textures\\Scrambles", 0, 497, 0);
    Sprite(s, "Textures\\ScrambleStar", 0, 675, 0);
    Sprite(s, "Textures\\ScrambleStar", 0, 711, 0);
    Sprite(s, "Textures\\LevelStar", 0, 627, 535);
    // Level badge: digits "12" from the digit strips (outline at half opacity under colour).
    for (int d = 0; d < 2; ++d)
    {
        const int digit = d == 0 ? 1 : 2;
        // x works out to 711 for the first digit and 731 for the second, with y at 551; both are
        // drawn 2 pixels further left.
        const double x = 731 - 45 + 45 - 2 * 10 + d * 20, y = 573 - 22;
        // The half-opacity outline goes first so the coloured digit lies over it.
        Sprite(s, "Textures\\levelfont_outline", digit, x - 2, y, false, {1, 1, 1}, 0.5);
        Sprite(s, "Textures\\levelfont_color", digit, x - 2, y);
    }
    Sprite(s, "Textures\\MainMenuButton", 0, 0, 550);
    Sprite(s, "Textures\\Combo", 0, 500, 200, true);
    s.SavePng(dir + (speed ? "/mock-speed.png" : "/mock-game.png"));
}

// Writes two title screens: one while loading, with a half-filled bar and the loading text, and
// one ready to play, with the full bar and the play text.
void MockTitle(const std::string& dir)
{
    Canvas s(800, 600);
    Sprite(s, "Textures\\Title", 0, 0, 0);
    Sprite(s, "Textures\\GloobOutline", 0, 398, 209, true, {1, 0.7, 0.9}, 0.35, 1.06);
    if (const Canvas* bar = Image("Textures\\TitleScreen_Loadbar2"))
    {
        // The whole bar is stamped with the extra 0.25 argument, then again at full strength
        // clipped to 65% of its width to show progress.
        s.Stamp(*bar, 151, 339, 0.25);
        cairo_save(s.Cr());
        cairo_rectangle(s.Cr(), 151, 339, bar->Width() * 0.65, bar->Height());
        cairo_clip(s.Cr());
        s.Stamp(*bar, 151, 339);
        cairo_restore(s.Cr());
    }
    Sprite(s, "Textures\\TitleScreen_Loading", 0, 400, 480, true);
    Sprite(s, "Textures\\Title_Gloob", 0, 69, 78);
    s.SavePng(dir + "/mock-title.png");
    Canvas p(800, 600);
    Sprite(p, "Textures\\Title", 0, 0, 0);
    if (const Canvas* bar = Image("Textures\\TitleScreen_Loadbar2"))
        p.Stamp(*bar, 151, 339);
    Sprite(p, "Textures\\TitleScreen_Play", 0, 400, 480, true, {1, 1, 0.5});
    Sprite(p, "Textures\\Title_Gloob", 0, 69, 78);
    p.SavePng(dir + "/mock-title-play.png");
}

void MockMenu(const std::string& dir)
{
    Canvas s(800, 600);
    Sprite(s, "Textures\\MainMenuBackground", 0, 0, 0);
    const double plates[4][2] = {{43, 203}, {557, 203}, {195, 361}, {408, 361}};
    const char* icons[4] = {"Textures\\classicgloob_menu", "Textures\\mindbender_menu", "Textures\\speedgloob_menu",
                            "Textures\\zengloob_menu"};
    // All the glares are drawn before any plate, so no glare covers a neighbouring plate.
    for (int i = 0; i < 4; ++i)
        Sprite(s, "Textures\\wonderglare", 0, plates[i][0] + 100, plates[i][1] + 75, true, {1, 1, 1}, 0.5, 0.9);
    for (int i = 0; i < 4; ++i)
    {
        // Plate 2 shows frame 1 of the button strip, the others frame 0.
        Sprite(s, "Textures\\GameButton", i == 2 ? 1 : 0, plates[i][0], plates[i][1]);
        Sprite(s, icons[i], 0, plates[i][0] + 100, plates[i][1] + 75, true);
    }
    Sprite(s, "Textures\\mainmenuwelcomeback", 0, 403, 175, true);
    Label(s.Cr(), "Player One", 350, 218, 20, {1, 1, 1});
    Sprite(s, "Textures\\bonus\\secretswirl", 0, 405, 245, true, {1, 1, 1}, 0.6);
    Sprite(s, "Textures\\ChangeProfile", 0, 405, 315, true);
    Sprite(s, "Textures\\OptionsButton", 0, 10, 420);
    Sprite(s, "Textures\\QuitButton", 0, 673, 420);
    Sprite(s, "Textures\\HighScoresButton", 0, 105, 512);
    Sprite(s, "Textures\\TrophyRoomButton", 1, 614, 512);
    Sprite(s, "Textures\\bonus\\secretbutton", 0, 369, 537);
    s.SavePng(dir + "/mock-menu.png");
}

// Writes three dialog screens. Each one darkens its background with a translucent dark blue over
// the whole canvas before the dialog is drawn, so the dialog itself stays undimmed.
void MockDialogs(const std::string& dir)
{
    Canvas s(800, 600);
    Sprite(s, "Textures\\Backdrops\\bkg2", 0, 0, 0);
    Sprite(s, "Textures\\border", 0, 229, 29);
    cairo_rectangle(s.Cr(), 0, 0, 800, 600);
    cairo_set_source_rgba(s.Cr(), 0, 0, 0.25, 0.76);
    cairo_fill(s.Cr());
    Sprite(s, "Textures\\DialogBox", 0, 400, 30 + 230, true);
    Sprite(s, "Textures\\AreYouSure", 0, 400, 200, true);
    Label(s.Cr(), "Do you really want to", 300, 270, 16, {1, 1, 1});
    Label(s.Cr(), "delete this profile?", 310, 292, 16, {1, 1, 1});
    Sprite(s, "Textures\\YesButton", 0, 289, 369);
    Sprite(s, "Textures\\NoButton", 1, 443, 370);
    s.SavePng(dir + "/mock-dialog.png");

    Canvas o(800, 600);
    Sprite(o, "Textures\\MainMenuBackground", 0, 0, 0);
    cairo_rectangle(o.Cr(), 0, 0, 800, 600);
    cairo_set_source_rgba(o.Cr(), 0, 0, 0.25, 0.76);
    cairo_fill(o.Cr());
    // The options dialog box is drawn at 1.25 times its size.
    Sprite(o, "Textures\\DialogBox", 0, 400, 30 + 230, true, {1, 1, 1}, 1, 1.25);
    Sprite(o, "Textures\\GameOptions", 0, 400, 170, true);
    Label(o.Cr(), "FX Volume:", 250, 238, 16, {1, 1, 1});
    Label(o.Cr(), "Music Volume:", 250, 263, 16, {1, 1, 1});
    for (int k = 0; k < 2; ++k)
    {
        Sprite(o, "Textures\\OptionSliderbar", 0, 380, 223 + 25 * k);
        // The thumbs sit at x 447.5 and 547.5, at different points along the two bars.
        Sprite(o, "Textures\\SliderThumb", 0, 380 + 17.5 + 100 * (k + 0.5), 223 + 25 * k + 9, true);
    }
    const char* labels[4] = {"Windowed Mode", "Custom Cursors", "HW Acceleration", "Colorblind Mode"};
    for (int k = 0; k < 4; ++k)
    {
        // Frames 0 and 1 take turns down the list of checkboxes.
        Sprite(o, "Textures\\OptionCheckbox", k % 2, 228, 281 + 30 * k);
        Label(o.Cr(), labels[k], 261, 300 + 29.5 * k, 15, {1, 1, 1});
    }
    Sprite(o, "Textures\\OptionDisplayBox", 0, 430, 278);
    const char* modes[4] = {"640 X 480", "800 X 600", "1024 X 768", "1280 X 1024"};
    for (int k = 0; k < 4; ++k)
        Label(o.Cr(), modes[k], 446, 314 + 20 * k, 14, k == 1 ? Rgb{1, 1, 0} : Rgb{1, 1, 1});
    Sprite(o, "Textures\\Options_Credits", 0, 245, 411);
    Sprite(o, "Textures\\Options_Update", 1, 351, 411);
    Sprite(o, "Textures\\Options_Help", 0, 457, 411);
    Sprite(o, "Textures\\Options_Done", 0, 293, 453);
    o.SavePng(dir + "/mock-options.png");

    Canvas g(800, 600);
    Sprite(g, "Textures\\Backdrops\\bkg4", 0, 0, 0);
    Sprite(g, "Textures\\border", 0, 229, 29);
    cairo_rectangle(g.Cr(), 0, 0, 800, 600);
    cairo_set_source_rgba(g.Cr(), 0, 0, 0.25, 0.76);
    cairo_fill(g.Cr());
    Sprite(g, "Textures\\DialogBox", 0, 400, 30 + 230, true);
    Sprite(g, "Textures\\Menu", 0, 400, 195, true);
    Sprite(g, "Textures\\GM_ReturnToGame", 0, 267, 247);
    Sprite(g, "Textures\\GM_Options", 1, 267, 319);
    Sprite(g, "Textures\\GM_MainMenu", 2, 267, 389);
    g.SavePng(dir + "/mock-gamemenu.png");
}

void MockLevelUp(const std::string& dir)
{
    Canvas s(800, 600);
    Sprite(s, "Textures\\Backdrops\\bkg6", 0, 0, 0);
    Sprite(s, "Textures\\HintButton", 0, 75, 232);
    Sprite(s, "Textures\\Marquee", 0, 0, 0);
    Sprite(s, "Textures\\gamemodetitle", 2, 116, 183, true);
    Sprite(s, "Textures\\bottle", 0, 7, 312);
    Sprite(s, "Textures\\BottleFill", 0, 33, 323);
    Sprite(s, "Textures\\Cork", 0, 115, 317, true);
    // Doors half shut.
    const double dp = 60;
    // The doors are each moved 60 pixels away from the board: the top one up and the bottom one
    // down.
    Sprite(s, "Textures\\LevelupDoors", 0, 255 - 8, 57 - 7 - dp);
    Sprite(s, "Textures\\LevelupDoors", 1, 255 - 8, 57 + dp + 247);
    Sprite(s, "Textures\\border", 0, 229, 29);
    Sprite(s, "Textures\\GameOverCircle", 0, 499, 300, true, {1, 1, 1}, 0.9);
    Sprite(s, "Textures\\LevelupDisplay", 0, 480, 240, true);
    Sprite(s, "Textures\\LevelupBonus", 0, 482, 320, true);
    Sprite(s, "Textures\\Ready", 0, 497, 420, true);
    cairo_save(s.Cr());
    // Only the top 314 rows receive the rainbow and the bottle art.
    cairo_rectangle(s.Cr(), 0, 0, 800, 314);
    cairo_clip(s.Cr());
    // Three copies 512 apart, at x -382, 130 and 642.
    for (int k = -1; k < 2; ++k)
        Sprite(s, "Textures\\ReleaseRainbow", 0, k * 512 + 130, 81, false, {1, 1, 1}, 0.5);
    Sprite(s, "Textures\\SodaPop", 0, 52, 45);
    cairo_restore(s.Cr());
    s.SavePng(dir + "/mock-levelup.png");

    Canvas n(800, 600);
    Sprite(n, "Textures\\Backdrops\\bkg7", 0, 0, 0);
    Sprite(n, "Textures\\border", 0, 229, 29);
    Sprite(n, "Textures\\scrambulatordot", 0, 365, 210);
    Sprite(n, "Textures\\scrambulator_font", 3, 365 + 82, 210 + 52);
    Sprite(n, "Textures\\scrambulatorbuttonbg", 0, 495 - 120, 110);
    Sprite(n, "Textures\\scrambulator_button", 1, 495 - 80, 120);
    Sprite(n, "Textures\\scrambulator_arrow", 0, 495 - 80 - 120 + 16, 126);
    Sprite(n, "Textures\\GameOver", 0, 495, 470, true);
    Sprite(n, "Textures\\HighScore", 0, 495, 540, true);
    n.SavePng(dir + "/mock-nomoves.png");
}

void MockOthers(const std::string& dir)
{
    // Voda Rezira.
    Canvas v(800, 600);
    Sprite(v, "Textures\\Backdrops\\bkg8", 0, 0, 0);
    Sprite(v, "Textures\\mindbendermarquee", 0, 0, 0);
    // The panel as the game lays it out: left of x 226, centred on x 113.
    Sprite(v, "Textures\\mindbendergadget", 0, 0, 152);
    // A 6 by 6 grid of 18 pixel cells. Gloob frames cycle by (r + c) % 8 and symbols by (r + c) %
    // 7.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
        {
            Sprite(v, "Textures\\MiniGloobs", (r + c) % 8, 59 + c * 18, 202 + r * 18);
            Sprite(v, "Textures\\ColorblindSymbolsSmall", (r + c) % 7, 63 + c * 18, 203 + r * 18);
        }
    const double buttons[5][2] = {{13, 322}, {53, 351}, {93, 359}, {133, 350}, {173, 326}};
    for (int b = 0; b < 5; ++b)
    {
        // Button 1 shows frame 1, buttons 0 and 1 get a check mark, and button 2 gets the
        // selection ring.
        Sprite(v, "Textures\\mindbendermini", b == 1 ? 1 : 0, buttons[b][0], buttons[b][1]);
        if (b < 2)
            Sprite(v, "Textures\\mindbendermini_check", 0, buttons[b][0], buttons[b][1]);
    }
    Sprite(v, "Textures\\mindbendermini_select", 0, buttons[2][0], buttons[2][1]);
    Sprite(v, "Textures\\mindbendersmallstarleft", 0, 0, 158);
    Sprite(v, "Textures\\mindbendersmallstarright", 0, 174, 158);
    Sprite(v, "Textures\\mindbendersolvedsmall", 0, 113, 314, true);
    Sprite(v, "Textures\\matched", 0, 113, 500, true, {1, 1, 1}, 1, 0.86);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            Gloob(v, 255 + c * 80, 57 + r * 80, {(c + r) % 8, (c * 3 + r) % 20, (c + r) % 4, c % 6, 90});
    Sprite(v, "Textures\\border", 0, 229, 29);
    Sprite(v, "Textures\\MainMenuButton", 0, 0, 550);
    v.SavePng(dir + "/mock-vodarezira.png");

    // High scores.
    Canvas h(800, 600);
    Sprite(h, "Textures\\HighScoreScreenBottom", 0, 0, 0);
    for (int k = 0; k < 9; ++k)
        Sprite(h, "Textures\\star", 0, 400 + 300 * std::cos(M_PI * (1 + k / 8.0)), 170 + 90 * std::sin(M_PI * (1 + k / 8.0)),
               true, {1, 1, 0});
    // The top layer goes over the stars, so they show only where it lets them through.
    Sprite(h, "Textures\\HighScoreScreenTop", 0, 0, 0);
    Label(h.Cr(), "- Classic Gloob -", 320, 202, 18, {1, 1, 1});
    Label(h.Cr(), "- Speed Gloob -", 330, 369, 18, {1, 1, 1});
    for (int r = 0; r < 5; ++r)
    {
        Label(h.Cr(), "Player", 355, 236 + 23 * r, 16, {1, 1, 0.8});
        Label(h.Cr(), std::to_string(90000 - r * 12345), 420, 236 + 23 * r, 16, {1, 1, 1});
        Label(h.Cr(), "Player", 355, 403 + 23 * r, 16, {1, 1, 0.8});
        Label(h.Cr(), std::to_string(70000 - r * 9345), 420, 403 + 23 * r, 16, {1, 1, 1});
    }
    Sprite(h, "Textures\\GM_MainMenu", 0, 267, 530);
    h.SavePng(dir + "/mock-highscores.png");

    // Trophy room.
    Canvas t(800, 600);
    Sprite(t, "Textures\\TrophyRoomBG", 0, 0, 0);
    const double pos[26][2] = {{-19, 75},  {62, 39},   {56, 121},  {98, 303},  {100, 209}, {218, 220}, {-28, 284},
                               {657, 129}, {371, 412}, {288, 409}, {451, 371}, {560, 163}, {447, 225}, {-19, 179},
                               {471, 103}, {20, 375},  {131, 406}, {218, 355}, {332, 299}, {175, 100}, {541, 299},
                               {645, 356}, {545, 392}, {630, 245}, {328, 128}, {579, 60}};
    // Each trophy at its place's centre (pushed in from the left edge) at the
    // room's scale, standing on its shelf; every third one not won yet.
    constexpr double kTrophyScale = 0.62;
    for (int k = 0; k < 26; ++k)
        Sprite(t, "Textures\\trophies\\trophy-strip", k, std::max(pos[k][0] + 55, 6 + 55 * kTrophyScale), pos[k][1] + 55,
               true, k % 3 == 2 ? Rgb{0.05, 0.02, 0.08} : Rgb{1, 1, 1}, 1, kTrophyScale);
    Sprite(t, "Textures\\MainMenuButton", 0, 0, 550);
    t.SavePng(dir + "/mock-trophyroom.png");

    // Trophy award.
    Canvas a(800, 600);
    Sprite(a, "Textures\\Backdrops\\bkg9", 0, 0, 0);
    cairo_rectangle(a.Cr(), 0, 0, 800, 600);
    cairo_set_source_rgba(a.Cr(), 0, 0, 0.25, 0.75);
    cairo_fill(a.Cr());
    Sprite(a, "Textures\\trophies\\newtrophy", 0, 300, 300, true);
    // The glare is centred on the same point as the trophy drawn after it.
    Sprite(a, "Textures\\wonderglare", 0, 300, 405 - 60, true, {1, 1, 1}, 0.5);
    Sprite(a, "Textures\\trophies\\t09", 0, 300, 345, true);
    Sprite(a, "Textures\\clicktocontinue", 0, 300, 500, true);
    a.SavePng(dir + "/mock-trophyaward.png");

    // Tutorial and sad quit screen.
    Canvas u(800, 600);
    Sprite(u, "Textures\\howtoplaybg", 0, 0, 0);
    // A 4 by 4 board with every gloob looking at 45 degrees.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            Gloob(u, 280 + c * 80, 144 + r * 80, {(c * 2 + r * 3) % 8, (c + r) % 20, c % 4, r % 6, 45});
    Sprite(u, "Textures\\demoborder", 0, 0, 0);
    Sprite(u, "Textures\\cursors", 0, 420 - 32, 300 - 15);
    Sprite(u, "Textures\\clickheretoplay", 0, 540, 410, true);
    Sprite(u, "Textures\\dontshowthisagain", 0, 540 - 100, 184);
    u.SavePng(dir + "/mock-tutorial.png");

    Canvas q(800, 600);
    Sprite(q, "Textures\\MainMenuBackground", 0, 0, 0);
    cairo_rectangle(q.Cr(), 0, 0, 800, 600);
    cairo_set_source_rgba(q.Cr(), 0, 0, 0.25, 0.76);
    cairo_fill(q.Cr());
    Sprite(q, "Textures\\sadsadgloob", 0, 400 - 180, -50);
    Sprite(q, "Textures\\sadsadtears", 0, 400, 295, true);
    Sprite(q, "Textures\\reallyquit", 0, 400, 190 + 200, true);
    Sprite(q, "Textures\\YesButton", 0, 289, 440);
    Sprite(q, "Textures\\NoButton", 0, 443, 440);
    Sprite(q, "Textures\\sadsadblink", 0, 560, 530, true);
    q.SavePng(dir + "/mock-quit.png");
}
} // namespace

// Expects exactly three arguments. The manifest must be loaded before anything else, since Image
// and Sprite read it.
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <manifest> <program folder> <output folder>\n", argv[0]);
        return 1;
    }
    std::string error;
    if (!manifest.Load(argv[1], error))
    {
        std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
        return 1;
    }
    programDir = argv[2];
    const std::string out = argv[3];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::vector<std::string> kits;
    // The kits are listed in the order they first appear in the manifest, each once.
    for (const auto& e : manifest.Entries())
        if (std::find(kits.begin(), kits.end(), e.kit) == kits.end())
            kits.push_back(e.kit);
    for (const auto& kit : kits)
    {
        // The writer lives for one loop pass, so each kit's last page is saved before the next kit
        // starts.
        SheetWriter writer(out, kit);
        for (const auto& e : manifest.Entries())
            if (e.kit == kit)
                writer.Add(e, Image(e.name));
    }
    // The mock screens read through the same cache, so images already loaded for the sheets are
    // not read again.
    MockGame(out, false);
    MockGame(out, true);
    MockTitle(out);
    MockMenu(out);
    MockDialogs(out);
    MockLevelUp(out);
    MockOthers(out);
    std::printf("contact_sheet: sheets written to %s\n", out.c_str());
    // Returns 0 even when some images were missing; those are only reported and drawn as red boxes
    // or left out.
    return 0;
}
