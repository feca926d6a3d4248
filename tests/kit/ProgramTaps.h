#pragma once

// What the tests put in place of what the program reaches outside itself: the socket's connect and
// send, a pass of the message pump, the text measure of the static texts, the sound manager's
// effects, the loader of the character lists, the graphics device's losses and failed resets and
// the world render's reflective water.
//
// Each is a link-time seam: the program's module declares a weak function that no program library
// defines, so the program always takes its own path. Every test executable links ProgramTaps.cpp
// (the kit's state check reads it), whose definitions answer from what is set here; with nothing
// set they leave the program's path as it is. A fuzz target links the `testkit_taps` library.

#include <cstdint>
#include <functional>

struct SoundRequest;
class ICharacterListLoader;
class GfxDevice;
class IWorldWater;

namespace testkit
{

// While a send tap is set, every frame the send path would write to the socket (length field and
// payload, enciphered when sending is enabled) goes to the tap instead, socket or not. Null removes
// it. The tap may be called from the loading screen's thread.
using FrameTap = void (*)(void* context, const uint8_t* frame, int32_t length);
void SetSendTap(FrameTap tap, void* context);

// While a connect tap is set, TollanNet_Connect makes no socket and answers what the tap returns
// (0 for a connection, as TollanNet_Connect does). Null removes it.
using ConnectTap = uint8_t (*)(void* context, const char* address, uint16_t port);
void SetConnectTap(ConnectTap tap, void* context);

// A function run at the start of every queue read, i.e. on every pass of every message pump (the
// main loop's and the modal boxes'), from which a test injects input, reads a frame or answers a
// box. An empty function removes it. A queue read made inside the hook does not run it again.
void SetPumpPassHook(std::function<void()> hook);

// The measure of the static texts' wrap and runs: pixel width of `bytes` bytes of region text. An
// empty function restores the renderer's default font.
void SetTextWidth(std::function<int32_t(const char* text, int32_t bytes)> width);

// Sees every effect the sound manager is asked for that is in hearing range, before its file is
// looked up, so that a test hears what the game would play without the sample data's waves or a
// sound device. An empty function removes it.
void SetSoundObserver(std::function<void(const SoundRequest&)> observer);

// The loader the world's character lists use instead of the model files (null: the real one).
void SetCharacterListLoader(ICharacterListLoader* loader);

// The next Present of `device` reports the device lost, as a change of the window's size does; a
// successful Reset before that Present drops the request.
void ForceDeviceLoss(const GfxDevice* device);
// The next `count` calls of Reset on `device` fail (GFX_DEVICE_LOST) and change nothing.
void FailNextResets(const GfxDevice* device, uint32_t count);
// The water whose passes the world render runs instead of the world's own (null: the world's own),
// and the one set now.
void SetWorldWater(IWorldWater* water);
IWorldWater* TappedWorldWater();

// True when none of the above is set (the kit's state check).
bool ProgramTapsAtRest();

} // namespace testkit
