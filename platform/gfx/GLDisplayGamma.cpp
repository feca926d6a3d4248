/*
 * Keeps one saved gamma ramp and its window in process-wide state. The first successful save
 * records it and, once per process, hooks exit and terminate so it gets restored. Forgetting that
 * window restores the ramp and clears the record.
 */
#include "platform/gfx/GLDisplayGamma.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <exception>

#include "platform/gfx/GLDevice.h"

namespace
{

SDL_Window* g_gammaWindow = nullptr;
bool g_gammaSaved = false;
Uint16 g_savedRamp[3][256];
std::terminate_handler g_previousTerminate = nullptr;

void RestoreGammaAtTerminate()
{
    GfxRestoreDisplayGamma();
    if (g_previousTerminate)
        g_previousTerminate();
    // A terminate handler must not return, so the process aborts here when there was no earlier
    // handler or it returned.
    std::abort();
}

} // namespace

void GLSaveDisplayGamma(SDL_Window* window)
{
    if (g_gammaSaved)
        return;
    // When the ramp cannot be read, nothing is recorded, so a later call tries again.
    if (SDL_GetWindowGammaRamp(window, g_savedRamp[0], g_savedRamp[1], g_savedRamp[2]) != 0)
        return;
    g_gammaSaved = true;
    g_gammaWindow = window;
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        std::atexit(GfxRestoreDisplayGamma);
        g_previousTerminate = std::set_terminate(RestoreGammaAtTerminate);
    }
}

void GLForgetDisplayGamma(SDL_Window* window)
{
    if (!g_gammaWindow || g_gammaWindow != window)
        return;
    GfxRestoreDisplayGamma();
    g_gammaWindow = nullptr;
    g_gammaSaved = false;
}

void GfxRestoreDisplayGamma()
{
    if (g_gammaSaved && g_gammaWindow)
        SDL_SetWindowGammaRamp(g_gammaWindow, g_savedRamp[0], g_savedRamp[1], g_savedRamp[2]);
}
