#pragma once

#include <SDL.h>

// The GL driver stays loaded for the rest of the test program: SDL unloads it with the last GL
// window, and what the driver still holds would then show up in the leak checker as ours.
inline void KeepGlDriverLoaded()
{
    static bool kept = false;
    if (kept)
    {
        return;
    }
    kept = true;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        SDL_GL_LoadLibrary(nullptr);
    }
}
