// Questions that only the window system can answer truthfully. SDL keeps its
// own record of a window's size and position, which is what it asked for, not
// always what happened: without a window manager a fullscreen request leaves
// the window where it was while SDL reports the display's size. On X11 the
// server is asked directly; elsewhere SDL's record is the best there is.
#include "PlatformInternal.h"

#include <SDL_syswm.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace platform::internal
{

bool QueryWindowPicture(SDL_Window* window, int& width, int& height, std::vector<uint32_t>& pixels)
{
    width = height = 0;
    pixels.clear();
    if (!window) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* display = info.info.x11.display;
    ::Window handle = info.info.x11.window;
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, handle, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, handle, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (!image) return false;
    width = attributes.width;
    height = attributes.height;
    pixels.resize(size_t(width) * size_t(height));
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            uint32_t value = 0;
            if (direct) std::memcpy(&value, image->data + size_t(y) * size_t(image->bytes_per_line) + size_t(x) * 4, 4);
            else value = uint32_t(XGetPixel(image, x, y));
            pixels[size_t(y) * size_t(width) + size_t(x)] = value & 0xFFFFFFu;
        }
    XDestroyImage(image);
    return true;
#else
    (void)window;
    return false;
#endif
}

bool QueryWindowGeometry(SDL_Window* window, int& x, int& y, int& width, int& height, bool& mapped)
{
    if (!window) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    {
        ::Display* display = info.info.x11.display;
        ::Window handle = info.info.x11.window;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, handle, &attributes))
        {
            ::Window child = 0;
            int rootX = 0, rootY = 0;
            XTranslateCoordinates(display, handle, attributes.root, 0, 0, &rootX, &rootY, &child);
            x = rootX;
            y = rootY;
            width = attributes.width;
            height = attributes.height;
            mapped = attributes.map_state == IsViewable;
            return true;
        }
    }
#endif
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    uint32_t flags = SDL_GetWindowFlags(window);
    mapped = (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    return true;
}

} // namespace platform::internal
