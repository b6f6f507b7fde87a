// Starts SDL2 on the dummy video driver (or whatever SDL_VIDEODRIVER names),
// makes a window, pumps its events and reports what it saw. SDL2 is a plain
// library here (cmake/GloobWindows.cmake): this main() is the program's own.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

int main()
{
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
    {
        std::printf("FAIL SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_version linked;
    SDL_GetVersion(&linked);
    std::printf("SDL %d.%d.%d, video driver %s, platform %s\n", linked.major, linked.minor, linked.patch,
                SDL_GetCurrentVideoDriver(), SDL_GetPlatform());
    SDL_Window* window = SDL_CreateWindow("smoke", 10, 10, 320, 200, 0);
    if (!window)
    {
        std::printf("FAIL SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event pushed{};
    pushed.type = SDL_USEREVENT;
    pushed.user.code = 42;
    SDL_PushEvent(&pushed);
    bool seen = false;
    SDL_Event e;
    Uint32 until = SDL_GetTicks() + 500;
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), until))
    {
        while (SDL_PollEvent(&e))
            if (e.type == SDL_USEREVENT && e.user.code == 42) seen = true;
        SDL_Delay(10);
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    std::printf("window %dx%d, own event %s\n", w, h, seen ? "seen" : "LOST");
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::printf(seen && w == 320 && h == 200 ? "PASS sdl_smoke\n" : "FAIL sdl_smoke\n");
    return seen && w == 320 && h == 200 ? 0 : 1;
}
