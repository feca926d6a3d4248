/*
 * Draws the loading screen and runs its keep-alive worker. The constructor loads the images and
 * tips; each SetProgress call takes m_lock, stores the fraction and draws one full frame, tip
 * included. StartThread starts ThreadProc, which wakes every kWorkerPeriodMs and lets WorkerPass
 * send the keep-alive when kKeepAliveMs have passed since m_keepAliveTime. StopThread, which the
 * destructor calls first, wakes the worker and joins it.
 */
#include "app/loading/CLoading.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "render/CRenderer.h"
#include "render/CTextTextureBuilder.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"

namespace
{

constexpr float kBarCentringWidth = 552.0f;
constexpr int32_t kBarAboveBottom = 110;
constexpr int32_t kFillOffsetX = 57, kFillOffsetY = 30;
constexpr float kFillLength = 430.0f;
constexpr float kFillTextureWidth = 1024.0f;
constexpr float kFillHeight = 32.0f;
constexpr int32_t kLightOffsetX = 42, kLightOffsetY = 15;

} // namespace

CLoading::CLoading()
{
    LoadImages();
    m_progress = 0.0f;
    LoadTips("tip.txt");
    m_stop.store(0);
}

CLoading::~CLoading()
{
    // The worker is joined before anything else goes, since destroying a joinable std::thread ends
    // the program.
    StopThread();
    m_background.Release();
    m_barLight.Release();
    m_barFrame.Release();
    m_barFill.Release();
}

void CLoading::BarPosition(int32_t screenWidth, int32_t screenHeight, int32_t& x, int32_t& y)
{
    x = static_cast<int32_t>((static_cast<float>(screenWidth) - kBarCentringWidth) * 0.5f);
    // For 1024 x 768, x = (1024 - 552) / 2 = 236 and y = 768 - 64 - 110 = 594, so the bar sits
    // higher above the bottom on taller screens.
    y = screenHeight - screenHeight / 12 - kBarAboveBottom;
}

std::string CLoading::BackgroundImage(uint16_t mapId, int32_t screenWidth, int32_t screenHeight)
{
    if (FeatureDefined(Feature::MapLoadingImages))
    {
        if (mapId == 64)
            return "loading64.jpg";
        // n is 0 to 9: 0 picks the plain image, and 1 to 9 name random_loading01.jpg to
        // random_loading09.jpg; map 64 always has its own image.
        int32_t n = RandomInt(0, 9);
        if (n == 0)
            return "loading.jpg";
        char name[32];
        std::snprintf(name, sizeof(name), "random_loading%02d.jpg", int(n));
        return name;
    }
    if (ServiceRegion == 3 && screenWidth == 1920 && screenHeight == 1200)
        return "loading_1920x1200.jpg";
    if (ServiceRegion == 3 && screenWidth == 1280 && screenHeight == 1024)
        return "loading_1280x1024.jpg";
    return "loading.jpg";
}

void CLoading::LoadImages()
{
    uint16_t mapId = ThePlayerData->MapId;
    std::string background = BackgroundImage(mapId, ScreenWidth, ScreenHeight);
    m_background.Load("data/interface", background.c_str(), float(ScreenWidth), float(ScreenHeight));
    m_barLight.Load("data/interface", "loadbar_light.tga", 64.0f, 64.0f);
    m_barFrame.Load("data/interface", "loadbar_bg.tga", 1024.0f, 256.0f);
    m_barFill.Load("data/interface", "loadbar.tga", 512.0f, 32.0f);
    BarPosition(ScreenWidth, ScreenHeight, m_barX, m_barY);
}

int32_t CLoading::LoadTips(const char* path)
{
    m_tipChangeTime = platform::GetTickCount();
    m_currentTip = 0;
    m_tipCount = 0;
    std::FILE* file = std::fopen(path, "rbe");
    if (!file)
        return 0;
    char line[256];
    // A tip file of more than kMaxTips lines keeps the first kMaxTips.
    while (m_tipCount < kMaxTips && std::fgets(line, sizeof(line), file))
    {
        char* out = m_tips[m_tipCount];
        size_t n = 0;
        // kTipBytes is above the fgets buffer, so a line is never cut in copying; a line longer
        // than 255 bytes is read in pieces, each kept as a tip of its own.
        for (const char* p = line; *p && n + 1 < size_t(kTipBytes); ++p)
            if (*p != '\t' && *p != '\n' && *p != '\r')
                out[n++] = *p;
        out[n] = '\0';
        ++m_tipCount;
    }
    std::fclose(file);
    if (m_tipCount > 0)
        m_currentTip = platform::Rand() % m_tipCount;
    return m_tipCount;
}

const char* CLoading::GetTip(int32_t index) const
{
    if (index < 0 || index >= m_tipCount)
        return "";
    return m_tips[index];
}

void CLoading::SetProgress(float progress)
{
    // This is the same recursive lock that Lock and Unlock take, so a thread holding Lock can
    // still report progress.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_progress = progress;
    DrawFrame();
}

void CLoading::DrawFrame()
{
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return;
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    TheRenderer.Begin2D();
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE2X);
    m_background.Draw(0.0f, 0.0f);
    m_barFrame.Draw(float(m_barX), float(m_barY));
    // At progress 0.5 the fill is 215 of 430 pixels and samples 215/1024 of the texture width, and
    // the light is drawn 42 pixels past its end.
    int32_t length = static_cast<int32_t>(m_progress * kFillLength);
    m_barFill.DrawPart(0xFFFFFFFF, float(m_barX + kFillOffsetX), float(m_barY + kFillOffsetY), float(length),
                       kFillHeight, 0.0f, float(length) / kFillTextureWidth, 0.0f, 1.0f);
    m_barLight.Draw(float(m_barX + length + kLightOffsetX), float(m_barY + kLightOffsetY));
    DrawTip();
    device->EndScene();
    device->Present();
}

void CLoading::DrawTip()
{
    uint32_t now = platform::GetTickCount();
    // Unsigned subtraction keeps the 2000 ms test right across the clock's wrap; the tip is drawn
    // black at four one-pixel offsets and then white on top, giving an outline.
    if (now - m_tipChangeTime > 2000)
    {
        m_tipChangeTime = now;
        if (m_tipCount > 0)
            m_currentTip = platform::Rand() % m_tipCount;
    }
    const char* tip = GetTip(m_currentTip);
    int32_t width = TheRenderer.textTextureBuilder ? TheRenderer.textTextureBuilder->GetTextWidth(tip) : 0;
    int32_t x = static_cast<int32_t>(float(ScreenWidth - width) * 0.5f);
    int32_t y = static_cast<int32_t>(float(ScreenHeight - 13) * 0.95f);
    TheRenderer.DrawTextF(x, y + 1, 0xFF000000, 0, "%s", tip);
    TheRenderer.DrawTextF(x, y - 1, 0xFF000000, 0, "%s", tip);
    TheRenderer.DrawTextF(x - 1, y, 0xFF000000, 0, "%s", tip);
    TheRenderer.DrawTextF(x + 1, y, 0xFF000000, 0, "%s", tip);
    TheRenderer.DrawTextF(x, y, 0xFFFFFFFF, 0, "%s", tip);
}

void CLoading::SetKeepAliveTime(uint32_t time)
{
    m_keepAliveTime.store(time);
}

uint32_t CLoading::GetKeepAliveTime() const
{
    return m_keepAliveTime.load();
}

void CLoading::StartThread()
{
    if (m_thread.joinable() || m_stop.load() != 0)
        return; // a loading screen runs its worker at most once
    m_thread = std::thread([this] { ThreadProc(); });
}

void CLoading::StopThread()
{
    {
        // m_stop is set under m_wakeLock so the worker cannot test it and then begin waiting after
        // the notify, which would cost it a full period.
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_stop.store(1);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CLoading::WorkerPass()
{
    uint32_t now = platform::GetTickCount();
    if (now - m_keepAliveTime.load() > kKeepAliveMs)
    {
        m_keepAliveTime.store(now);
        SendConn_KeepAlive();
    }
}

void CLoading::ThreadProc()
{
    while (m_stop.load() == 0)
    {
        {
            // The period between passes; a stop ends the wait at once.
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait_for(lock, std::chrono::milliseconds(kWorkerPeriodMs),
                            [this] { return m_stop.load() != 0; });
        }
        // A stop seen after the wait ends the loop before any keep-alive is sent.
        if (m_stop.load() != 0)
            break;
        WorkerPass();
    }
}
