/*
 * Holds the icon PNG compiled into the program, decodes it into an Image and hands it to the
 * platform as a row-major array of Width times Height pixels.
 */
#include "app/WindowIcon.h"

#include "Platform.h"
#include "base/DiagnosticLog.h"
#include "render/Image.h"

const std::vector<uint8_t>& WindowIcon::PngBytes()
{
    static const std::vector<uint8_t> bytes = {
#include "WindowIconPng.inc"
    };
    return bytes;
}

bool WindowIcon::Decode(Image& out)
{
    out.Empty();
    if (PngBytes().empty()) return false;
    return out.DecodePNG(PngBytes()) && !out.IsEmpty();
}

bool WindowIcon::Install()
{
    Image icon;
    if (!Decode(icon))
    {
        // An empty asset means a build without the icon and is not logged; only bytes that fail to
        // decode are.
        if (!PngBytes().empty()) gLog.Write("The window icon built into the program does not decode");
        return false;
    }
    std::vector<uint32_t> argb(size_t(icon.Width()) * size_t(icon.Height()));
    for (int y = 0; y < icon.Height(); y++)
        for (int x = 0; x < icon.Width(); x++) argb[size_t(y) * size_t(icon.Width()) + size_t(x)] = icon.PixelAt(x, y);
    platform::SetMainWindowIcon(argb.data(), icon.Width(), icon.Height());
    return true;
}
