// The crash reporter's report window: a plain SDL window with a software
// renderer, so that it does not depend on the game's graphics device. The
// same on every system.
#include "Platform.h"
#include "PlatformCrash.h"
#include "PlatformInternal.h"

#include <SDL.h>

namespace platform
{

// ---- Report window ----

namespace
{
// Shared by every report-window call: OpenReportWindow sets them and CloseReportWindow clears
// them, so one report window exists at a time.
SDL_Window* reportWindow = nullptr;
SDL_Renderer* reportRenderer = nullptr;
SDL_Texture* reportTexture = nullptr;
// The size given at opening; PresentReportWindow takes its row pitch from the width, so every
// frame must be exactly width x height.
int reportWidth = 0, reportHeight = 0;
} // namespace

bool OpenReportWindow(const std::string& caption, int width, int height)
{
    internal::NameTheApplication();
    // A video driver that shows no window to the player is refused, and video is shut down again
    // before returning false.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // A report window nobody can see would wait for a click forever.
    if (!internal::AcceptVideoDriver(SDL_GetCurrentVideoDriver()))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    reportWindow = SDL_CreateWindow(Latin1ToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_SHOWN);
    if (!reportWindow) return false;
    // The software renderer keeps the window off the game's graphics device; ARGB8888 matches the
    // 0xAARRGGBB pixel layout.
    reportRenderer = SDL_CreateRenderer(reportWindow, -1, SDL_RENDERER_SOFTWARE);
    if (reportRenderer)
        reportTexture = SDL_CreateTexture(reportRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                          height);
    // Covers a failed renderer too, since the texture stays null then; CloseReportWindow frees
    // whatever was already made.
    if (!reportTexture)
    {
        CloseReportWindow();
        return false;
    }
    reportWidth = width;
    reportHeight = height;
    // Without text input SDL sends no SDL_TEXTINPUT events, so no Text event would ever arrive.
    SDL_StartTextInput();
    return true;
}

void PresentReportWindow(const uint32_t* pixels)
{
    if (!reportTexture) return;
    // Pitch in bytes is width x 4; RenderCopy with null rectangles stretches the texture over the
    // whole window.
    SDL_UpdateTexture(reportTexture, nullptr, pixels, reportWidth * 4);
    SDL_RenderClear(reportRenderer);
    SDL_RenderCopy(reportRenderer, reportTexture, nullptr, nullptr);
    SDL_RenderPresent(reportRenderer);
}

void CloseReportWindow()
{
    if (reportTexture) SDL_DestroyTexture(reportTexture);
    if (reportRenderer) SDL_DestroyRenderer(reportRenderer);
    if (reportWindow) SDL_DestroyWindow(reportWindow);
    // Nulling makes PresentReportWindow a no-op after closing and lets the window be opened again.
    reportTexture = nullptr;
    reportRenderer = nullptr;
    reportWindow = nullptr;
}

bool NextReportEvent(ReportEvent& event, int timeoutMs)
{
    SDL_Event e;
    // False on timeout or error, leaving `event` untouched.
    if (!SDL_WaitEventTimeout(&e, timeoutMs)) return false;
    // Reset first so no field of an earlier event carries over.
    event = ReportEvent();
    switch (e.type)
    {
    case SDL_QUIT: event.kind = ReportEvent::Quit; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) event.kind = ReportEvent::Quit;
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            event.kind = ReportEvent::Redraw;
        break;
    case SDL_MOUSEMOTION:
        event.kind = ReportEvent::MouseMove;
        event.x = e.motion.x;
        event.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Other buttons still return true, with kind None.
        if (e.button.button != SDL_BUTTON_LEFT) break;
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? ReportEvent::MouseDown : ReportEvent::MouseUp;
        event.x = e.button.x;
        event.y = e.button.y;
        break;
    case SDL_MOUSEWHEEL:
        event.kind = ReportEvent::Wheel;
        event.y = e.wheel.y;
        break;
    case SDL_TEXTINPUT:
        event.kind = ReportEvent::Text;
        event.text = Utf8ToLatin1(e.text.text);
        break;
    case SDL_KEYDOWN:
        event.kind = ReportEvent::Key;
        // Unlisted keys give None; typed characters arrive separately as Text events.
        switch (e.key.keysym.sym)
        {
        case SDLK_BACKSPACE: event.key = 8; break;
        case SDLK_TAB: event.key = 9; break;
        case SDLK_RETURN: event.key = 13; break;
        case SDLK_ESCAPE: event.key = 27; break;
        case SDLK_UP: event.key = 0x26; break;
        case SDLK_DOWN: event.key = 0x28; break;
        default: event.kind = ReportEvent::None; break;
        }
        break;
    default: break;
    }
    // True for any event received, even one left as None, so callers must check the kind.
    return true;
}

} // namespace platform
