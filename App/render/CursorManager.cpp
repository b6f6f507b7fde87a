/*
 * Builds five system colour cursors from one picture of five equal frames side by side, loaded
 * from an image or drawn here from simple shape tests. SetImage falls back to the built-in art,
 * converting its one-byte codes to ARGB. Build then cuts the picture into frames and asks the
 * platform for one cursor per frame. Show works only while every cursor was made; Shutdown runs
 * before each Build and in the destructor.
 */
#include "render/CursorManager.h"

#include "base/DiagnosticLog.h"
#include "render/Image.h"
#include "Platform.h"

#include <algorithm>
#include <cstdlib>

namespace Sys
{
namespace
{
constexpr int kSide = 64;

// The area of each built-in shape, in frame pixels; the hot spot is (32, 29).
bool InArrow(int x, int y)
{
    // A left-leaning arrow whose tip is the hot spot, with a short tail.
    int dy = y - 29, dx = x - 32;
    // At dy 9 the triangle covers dx 0 to 6 (9 * 2 / 3); the tail is a band along dx - 3 = (dy -
    // 12) / 2, so at dy 22 only dx 6 and 7 fit.
    if (dy >= 0 && dy <= 17 && dx >= 0 && dx <= dy * 2 / 3) return true;
    return dy >= 12 && dy <= 22 && dx >= 3 && dx <= 7 && std::abs((dx - 3) - (dy - 12) / 2) <= 2;
}

bool InWait(int x, int y)
{
    // A ring round the hot spot.
    int dx = x - 32, dy = y - 29, d = dx * dx + dy * dy;
    // Squared distances avoid a square root: the ring lies 7 to 12 pixels from the hot spot, both
    // edges included.
    return d >= 7 * 7 && d <= 12 * 12;
}

bool InHand(int x, int y)
{
    // A pointing finger whose tip is the hot spot, on a palm.
    if (x >= 30 && x <= 35 && y >= 27 && y <= 42) return true;
    // The finger column overlaps the palm's top rows so the two join; the palm's two bottom
    // corners are cut off.
    return x >= 27 && x <= 45 && y >= 39 && y <= 53 && !(x == 27 && y == 53) && !(x == 45 && y == 53);
}

bool InIBeam(int x, int y)
{
    if (x >= 31 && x <= 33 && y >= 17 && y <= 41) return true;
    return x >= 27 && x <= 37 && ((y >= 17 && y <= 19) || (y >= 39 && y <= 41));
}

bool InGrab(int x, int y)
{
    // A closed hand: a rounded block round the hot spot.
    int dx = std::abs(x - 32), dy = std::abs(y - 31);
    // The dx + dy limit cuts the corners: (10, 9) sums to 19 and stays out, while (10, 7) is kept.
    return dx <= 10 && dy <= 9 && dx + dy <= 17;
}

bool Inside(int frame, int x, int y)
{
    // Points off the 64 x 64 frame count as outside, so a shape touching the border gets outline
    // pixels there; any frame above 3 draws the grab shape.
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return false;
    switch (frame)
    {
    case 0: return InArrow(x, y);
    case 1: return InWait(x, y);
    case 2: return InHand(x, y);
    case 3: return InIBeam(x, y);
    default: return InGrab(x, y);
    }
}
} // namespace

CursorManager::~CursorManager() { Shutdown(); }

std::vector<uint8_t> CursorManager::BuiltInPicture()
{
    std::vector<uint8_t> picture(size_t(kSide * kFrames) * kSide, 2);
    for (int f = 0; f < kFrames; f++)
        for (int y = 0; y < kSide; y++)
            for (int x = 0; x < kSide; x++)
            {
                if (!Inside(f, x, y)) continue;
                // White inside a one-pixel black outline, so it shows on any background.
                bool edge = false;
                // A shape pixel with any of its eight neighbours outside becomes black, e.g. the
                // ring's pixels at squared distance 49 or 144.
                for (int oy = -1; oy <= 1 && !edge; oy++)
                    for (int ox = -1; ox <= 1; ox++)
                        if (!Inside(f, x + ox, y + oy)) edge = true;
                // Rows are 320 bytes long, so frame f's pixel (x, y) sits at y * 320 + f * 64 + x.
                picture[size_t(y) * size_t(kSide * kFrames) + size_t(f * kSide + x)] = edge ? 0 : 1;
            }
    return picture;
}

void CursorManager::Start()
{
    for (const char* extension : {".png", ".jpg", ".gif"})
        if (platform::PathExists(std::string("Textures\\customcursors") + extension))
        {
            SetImage("Textures\\customcursors");
            return;
        }
    SetImage("");
}

void CursorManager::SetImage(const std::string& name)
{
    Image picture;
    if (!name.empty() && picture.Load(name) && picture.Width() >= kFrames && picture.Height() > 0)
    {
        SetPicture(picture);
        return;
    }
    if (!name.empty()) gLog.Write("CURSORS: [%s] could not be read -> using the built-in cursors", name.c_str());
    std::vector<uint8_t> codes = BuiltInPicture();
    std::vector<uint32_t> argb(codes.size());
    for (size_t i = 0; i < codes.size(); i++)
        argb[i] = codes[i] == 0 ? 0xFF000000u : codes[i] == 1 ? 0xFFFFFFFFu : 0u;
    Build(argb.data(), kSide * kFrames, kSide);
}

void CursorManager::SetPicture(const Image& picture) { Build(picture.Pixels(), picture.Width(), picture.Height()); }

void CursorManager::Build(const uint32_t* argb, int width, int height)
{
    Shutdown();
    // Columns beyond five whole frames go unused: a 322-pixel-wide picture gives 64-pixel frames
    // and drops its last two columns.
    frameWidth = width / kFrames;
    frameHeight = height;
    if (!argb || frameWidth <= 0 || frameHeight <= 0) return;
    bool all = true;
    for (int f = 0; f < kFrames; f++)
    {
        std::vector<uint32_t>& out = pixels[f];
        out.resize(size_t(frameWidth) * size_t(frameHeight));
        for (int y = 0; y < frameHeight; y++)
            std::copy_n(argb + size_t(y) * size_t(width) + size_t(f * frameWidth), frameWidth,
                        out.data() + size_t(y) * size_t(frameWidth));
        handles[f] = platform::CreateColorCursor(out.data(), frameWidth, frameHeight, HotX(), HotY());
        all = all && handles[f] != 0;
    }
    // One refused cursor leaves the manager not ready, so Show then fails for every frame.
    ready = all;
    if (!all) gLog.Write("CURSORS: the system refused a colour cursor -> using its own cursors");
}

void CursorManager::SetFrame(int index) { frame = std::clamp(index, 0, kFrames - 1); }

bool CursorManager::Show() { return ready && platform::ShowColorCursor(handles[frame]); }

void CursorManager::Shutdown()
{
    if (ready || handles[0]) platform::FreeColorCursors();
    for (int& h : handles) h = 0;
    ready = false;
}
} // namespace Sys
