#pragma once

// The OpenGL backend: an OpenGL 4.5 compatibility context through libepoxy on an SDL window.
// Fixed-function state is drawn by GLSL programs generated from the state and cached by it
// (FixedFunction.h). Every render target is a texture stored with its top row first, as the
// renderer addresses it, except the back buffer: it is stored bottom row first like the window.
// Its frame is normally drawn straight into the window (whose depth and stencil stand for the
// automatic depth surface); while another depth surface is used with it, the frame is drawn into
// its texture and copied to the window at Present. After Present the back buffer still holds the
// frame just presented, as a screenshot between frames expects: a frame drawn in the window is
// copied into the texture before the swap, and the first read or drawing that does not clear the
// whole back buffer starts from that copy. Present keeps at most GfxDevice::MaxFramesInFlight
// frames queued, with a fence per frame.

#include <memory>
#include <string>

#include "platform/gfx/GfxDevice.h"

// Sets the SDL OpenGL attributes the device needs. A window that will carry the device must be
// created with the SDL OpenGL flag after this call.
void GfxPrepareWindowAttributes();

// Creates a window for the device (the device's own hidden window when it is given none, and
// tools; the game's window comes from platform/window). `hidden` keeps it off the screen. Returns
// the SDL window or null.
void* GfxCreateWindow(const char* title, int width, int height, bool hidden);
void GfxDestroyWindow(void* window);
// For tools without the game's window layer: handles pending window events; false once the
// user asked to close the window.
bool GfxPumpToolEvents();
// Changes a window's size (tools and tests: the device notices at its next Present).
void GfxSetWindowSize(void* window, int width, int height);

// Creates the OpenGL device on the given SDL window, or on a hidden window of its own (which it
// destroys with itself) when `window` is null. Null on failure, with the reason in `error`.
std::unique_ptr<GfxDevice> GfxCreateGLDevice(void* window, const GfxPresentParams& params,
                                             std::string* error);

// Puts the display's gamma ramp back as it was before the first SetDisplayGammaRamp of any
// device. Runs by itself at normal exit and on std::terminate; a crash handler may call it too.
void GfxRestoreDisplayGamma();
