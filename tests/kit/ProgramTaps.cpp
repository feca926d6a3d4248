/*
 * Keeps what the tests set through testkit's setters and answers the program's weak tap functions
 * from it. Each tap returns false or null, or does nothing, when its value is unset, so the
 * calling module keeps its own path. Only the send tap and its context sit behind the mutex, taken
 * by the send tap, its setter and ProgramTapsAtRest. The two device taps fire a limited number of
 * times and then clear themselves. ProgramTapsAtRest reports whether every value is back to unset,
 * for the kit's state check.
 */
#include "tests/kit/ProgramTaps.h"

#include <mutex>

// The definitions the program's weak declarations bind to in a test executable. Each signature is
// the one its module declares (named there beside the declaration); a mismatch leaves the program's
// reference unbound, and the tests that set the tap fail.

namespace
{

std::mutex g_sendLock; // the loading screen's thread sends too
testkit::FrameTap g_sendTap = nullptr;
void* g_sendContext = nullptr;
testkit::ConnectTap g_connectTap = nullptr;
void* g_connectContext = nullptr;
std::function<void()> g_pumpPassHook;
bool g_inPumpPassHook = false;
std::function<int32_t(const char*, int32_t)> g_textWidth;
std::function<void(const SoundRequest&)> g_soundObserver;
ICharacterListLoader* g_listLoader = nullptr;
const GfxDevice* g_lossDevice = nullptr;
const GfxDevice* g_failResetDevice = nullptr;
uint32_t g_failResets = 0;
IWorldWater* g_worldWater = nullptr;

} // namespace

// net/CConnection.cpp
bool TollanNetSendTap(const uint8_t* frame, int32_t length)
{
    // The lock is held across the call, so SetSendTap cannot swap the tap or its context between
    // the null check and the call.
    std::lock_guard<std::mutex> lock(g_sendLock);
    if (!g_sendTap)
        return false;
    g_sendTap(g_sendContext, frame, length);
    return true;
}

// net/CConnection.cpp
bool TollanNetConnectTap(const char* address, uint16_t port, uint8_t& result)
{
    if (!g_connectTap)
        return false;
    result = g_connectTap(g_connectContext, address, port);
    return true;
}

// platform/window/Window.cpp
void PumpPassTap()
{
    if (!g_pumpPassHook || g_inPumpPassHook)
        return;
    // The flag makes a queue read from inside the hook return at once instead of running the hook
    // again.
    g_inPumpPassHook = true;
    std::function<void()> hook = g_pumpPassHook; // the hook may replace itself
    hook();
    g_inPumpPassHook = false;
}

// ui/framework/CStaticText.cpp
bool StaticTextWidthTap(const char* text, int32_t bytes, int32_t& width)
{
    if (!g_textWidth)
        return false;
    width = g_textWidth(text, bytes);
    return true;
}

// engine/CSoundManager.cpp
void SoundRequestTap(const SoundRequest& request)
{
    if (g_soundObserver)
        g_soundObserver(request);
}

// world/CharacterModelSets.cpp
ICharacterListLoader* CharacterListLoaderTap()
{
    return g_listLoader;
}

// platform/gfx/GfxDevice.cpp
bool GfxDeviceLossTap(const GfxDevice* device)
{
    // Only the named device is affected, and the request clears on the first match, so the loss is
    // reported once: after ForceDeviceLoss(d), the first check on d returns true and the next
    // returns false.
    if (!g_lossDevice || g_lossDevice != device)
        return false;
    g_lossDevice = nullptr;
    return true;
}

// platform/gfx/GfxDevice.cpp, platform/gfx/GLDevice.cpp
bool GfxDeviceResetFailureTap(const GfxDevice* device)
{
    // With FailNextResets(d, 2), the first reset of d counts 2 to 1, the second counts 1 to 0 and
    // drops the device, and the third returns false.
    if (g_failResets == 0 || g_failResetDevice != device)
        return false;
    if (--g_failResets == 0)
        g_failResetDevice = nullptr;
    return true;
}

// world/WorldRender.cpp
IWorldWater* WorldWaterTap()
{
    return g_worldWater;
}

namespace testkit
{

void SetSendTap(FrameTap tap, void* context)
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    g_sendTap = tap;
    g_sendContext = context;
}

void SetConnectTap(ConnectTap tap, void* context)
{
    g_connectTap = tap;
    g_connectContext = context;
}

void SetPumpPassHook(std::function<void()> hook)
{
    g_pumpPassHook = std::move(hook);
}

void SetTextWidth(std::function<int32_t(const char* text, int32_t bytes)> width)
{
    g_textWidth = std::move(width);
}

void SetSoundObserver(std::function<void(const SoundRequest&)> observer)
{
    g_soundObserver = std::move(observer);
}

void SetCharacterListLoader(ICharacterListLoader* loader)
{
    g_listLoader = loader;
}

void ForceDeviceLoss(const GfxDevice* device)
{
    g_lossDevice = device;
}

void FailNextResets(const GfxDevice* device, uint32_t count)
{
    // A count of 0 keeps no device, so this tap stays unset.
    g_failResetDevice = count ? device : nullptr;
    g_failResets = count;
}

void SetWorldWater(IWorldWater* water)
{
    g_worldWater = water;
}

IWorldWater* TappedWorldWater()
{
    return g_worldWater;
}

bool ProgramTapsAtRest()
{
    // The lock is needed only for the send tap, which the loading screen's thread may use.
    std::lock_guard<std::mutex> lock(g_sendLock);
    return !g_sendTap && !g_connectTap && !g_pumpPassHook && !g_textWidth && !g_soundObserver &&
           !g_listLoader && !g_lossDevice && g_failResets == 0 && !g_worldWater;
}

} // namespace testkit
