// HowToPlay: the commands its script gives. Each takes an exact number of
// number arguments; a wrong name, count or value is reported and the command
// ignored, so a damaged script can only make the demonstration stand still.
#include "screens/HowToPlay.h"
#include "core/Resources.h"

#include "effects/Animators.h"
#include "core/Draw.h"
#include "App.h"
#include "base/Random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace
{
// The largest number a command accepts at all; each command narrows it further.
constexpr double kLargest = 1e6;
// Where the pointer may go: the screen with a screen's margin round it.
constexpr double kPointerMinX = -800, kPointerMaxX = 1600, kPointerMinY = -600, kPointerMaxY = 1200;
// A drag may turn its line a few times round, no more.
constexpr int kLongestDrag = 10 * int(DemoBoard::kExtent);
// How far above the board a new gloob may start, in cells.
constexpr int kHighestStart = -40;

// A number literal as scripts write them: digits, a "-" in front and one ".".
bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && std::fabs(value) <= kLargest;
}

bool IsWhole(double v, int low, int high) { return v == std::floor(v) && v >= low && v <= high; }

// The centre of a cell on the screen.
Point CellCentre(int x, int y)
{
    return Point(DemoBoard::kLeft + DemoBoard::kCell * (float(x) + 0.5f), DemoBoard::kTop + DemoBoard::kCell * (float(y) + 0.5f));
}
} // namespace

std::string HowToPlay::Execute(const std::string& name, int count, const std::string* arguments)
{
    struct Command
    {
        const char* name;
        int count;
    };
    static const Command kCommands[] = {
        {"PositionMouse", 2}, {"MoveMouseTo", 2}, {"SetCursorShape", 1}, {"DragV", 2},   {"DragH", 2},
        {"Hilite", 2},        {"GoHilite", 3},    {"ClearHilite", 0},    {"PlayHiliteSound", 0},
        {"PlayPopSound", 0},  {"PopGloob", 2},    {"DropGloob", 3},      {"DropNewGloob", 4}, {"ResetBoard", 0},
    };
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (name == c.name) command = &c;
    if (!command)
    {
        Report("unknown command \"%.40s\"", name.c_str());
        return "0";
    }
    if (count != command->count)
    {
        Report("%s takes %d arguments, not %d", command->name, command->count, count);
        return "0";
    }
    double v[4] = {};
    for (int i = 0; i < count; i++)
    {
        if (!ParseNumber(arguments[i], v[i]))
        {
            Report("%s: argument %d (\"%.20s\") is not a number", command->name, i + 1, arguments[i].c_str());
            return "0";
        }
    }
    const int x = int(v[0]), y = int(v[1]);
    auto badCell = [&]() {
        if (IsWhole(v[0], 0, DemoBoard::kSize - 1) && IsWhole(v[1], 0, DemoBoard::kSize - 1)) return false;
        Report("%s: (%g, %g) is not a cell of the board", command->name, v[0], v[1]);
        return true;
    };
    auto badPointer = [&]() {
        if (v[0] >= kPointerMinX && v[0] <= kPointerMaxX && v[1] >= kPointerMinY && v[1] <= kPointerMaxY) return false;
        Report("%s: (%g, %g) lies too far off the screen", command->name, v[0], v[1]);
        return true;
    };
    const std::string_view which = command->name;

    if (which == "PositionMouse")
    {
        if (badPointer()) return "0";
        cursor = Point(float(v[0]), float(v[1]));
        if (cursorMoving)
        {
            // A move under way carries on from here.
            float dx = cursorTarget.x - cursor.x, dy = cursorTarget.y - cursor.y;
            float distance = std::sqrt(dx * dx + dy * dy);
            cursorTicks = int(std::ceil(distance));
            cursorVelocity = distance > 0 ? Point(dx / distance, dy / distance) : Point();
        }
    }
    else if (which == "MoveMouseTo")
    {
        if (badPointer()) return "0";
        cursorTarget = Point(float(v[0]), float(v[1]));
        float dx = cursorTarget.x - cursor.x, dy = cursorTarget.y - cursor.y;
        float distance = std::sqrt(dx * dx + dy * dy);
        cursorTicks = int(std::ceil(distance));
        cursorVelocity = distance > 0 ? Point(dx / distance, dy / distance) : Point();
        // A second move while one is under way only changes where it goes.
        if (!cursorMoving) StartWaiting();
        cursorMoving = true;
    }
    else if (which == "SetCursorShape")
    {
        if (!IsWhole(v[0], 0, 1)) Report("SetCursorShape: shape %g is neither 0 nor 1", v[0]);
        else cursorShape = x;
    }
    else if (which == "DragV" || which == "DragH")
    {
        if (!IsWhole(v[0], 0, DemoBoard::kSize - 1) || !IsWhole(v[1], -kLongestDrag, kLongestDrag))
            Report("%s: cannot drag line %g by %g pixels", command->name, v[0], v[1]);
        else if (board.IsDragging())
            Report("%s: a line is already being dragged", command->name);
        else
        {
            board.StartDrag(which == "DragV", x, y);
            StartWaiting();
        }
    }
    else if (which == "Hilite")
    {
        if (!badCell()) board.Hilite(x, y);
    }
    else if (which == "GoHilite")
    {
        auto unit = [](double c) { return float(std::clamp(c, 0.0, 1.0)); };
        board.GoHilite(Color(unit(v[0]), unit(v[1]), unit(v[2]), 1));
    }
    else if (which == "ClearHilite")
    {
        board.ClearHilite();
    }
    else if (which == "PlayHiliteSound")
    {
        if (app) Res().PlaySound("sounds\\Gloobled");
    }
    else if (which == "PlayPopSound")
    {
        if (app) Res().PlaySound("Sounds\\Pop");
    }
    else if (which == "PopGloob")
    {
        if (badCell()) return "0";
        int color = board.Pop(x, y);
        if (color < 0) Report("PopGloob: cell (%d, %d) is empty", x, y);
        else PopEffect(x, y, color);
    }
    else if (which == "DropGloob")
    {
        if (badCell()) return "0";
        if (!IsWhole(v[2], 0, DemoBoard::kSize - 1)) Report("DropGloob: row %g is not a row of the board", v[2]);
        else if (!board.Drop(x, y, int(v[2]))) Report("DropGloob: cell (%d, %d) is empty", x, y);
    }
    else if (which == "DropNewGloob")
    {
        if (!IsWhole(v[0], 0, DemoBoard::kSize - 1) || !IsWhole(v[1], kHighestStart, DemoBoard::kSize - 1) ||
            !IsWhole(v[2], 0, DemoBoard::kSize - 1) || !IsWhole(v[3], 0, 8))
            Report("DropNewGloob: cannot drop colour %g from (%g, %g) to row %g", v[3], v[0], v[1], v[2]);
        else
            board.DropNew(x, y, int(v[2]), int(v[3]));
    }
    else if (which == "ResetBoard")
    {
        if (!resetting)
        {
            resetting = true;
            resetFade = 0;
            StartWaiting();
        }
    }
    return "0";
}

void HowToPlay::PopEffect(int x, int y, int color)
{
    // The same burst as a pop on the real board, without the eye that flies to the bottle.
    Palette palette;
    palette.Build();
    const Color& base = palette.base[std::clamp(color, 0, 8)];
    const Point p = CellCentre(x, y);
    effects.Add(new Animator_Shockwave(p.x, p.y));
    if (app)
    {
        auto* splash = new Animator_SpriteStrip(Res().Strip("Textures\\Gloob-Splode"), p.x, p.y, 0.5f);
        splash->scale = 0.5f;
        splash->color = base;
        effects.Add(splash);
    }
    for (int i = 0; i < 5; i++)
    {
        Point jitter = gRandom.Jitter(50);
        effects.Add(new Animator_Fuzz(p.x + jitter.x, p.y + jitter.y, base));
    }
    for (int a = 0; a < 360; a += 30)
    {
        Point jitter = gRandom.Jitter(8);
        effects.Add(new Animator_Fuzz(p.x + Draw::SinDeg(float(a)) * 65 + jitter.x,
                                      p.y - Draw::CosDeg(float(a)) * 65 + jitter.y, base));
    }
    for (int i = 0; i < 2; i++)
    {
        Point jitter = gRandom.Jitter(30);
        effects.Add(new Animator_Star(p.x + jitter.x, p.y + jitter.y));
    }
}
