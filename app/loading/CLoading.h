#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "render/CImageQuad.h"
#include "shell/ILoadProgress.h"

// The loading screen shown while a zone loads: a full-screen image, a progress bar and a changing
// tip. The loaders report progress through SetProgress, which draws one frame on the main thread.
// A worker thread runs beside the load and sends the keep-alive every 120 seconds so that a long
// load does not end the connection; it does not draw (only the main thread uses the graphics
// device).
class CLoading : public ILoadProgress
{
public:
    static constexpr int kMaxTips = 100;
    static constexpr int kTipBytes = 260;
    static constexpr uint32_t kWorkerPeriodMs = 5000;
    static constexpr uint32_t kKeepAliveMs = 120000;

    CLoading();
    ~CLoading() override;
    CLoading(const CLoading&) = delete;
    CLoading& operator=(const CLoading&) = delete;

    void SetProgress(float progress) override;
    void SetKeepAliveTime(uint32_t time);
    uint32_t GetKeepAliveTime() const;
    void StartThread();
    // Stops the worker and waits for it; nothing to wait for when it never started.
    void StopThread();
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // Reads the tips of a text file (one per line, at most 255 bytes a line, tabs and line feeds
    // removed, at most kMaxTips). Returns the count.
    int32_t LoadTips(const char* path);
    int32_t GetTipCount() const { return m_tipCount; }
    const char* GetTip(int32_t index) const;
    float GetProgress() const { return m_progress; }
    // The bar origin for the screen size.
    static void BarPosition(int32_t screenWidth, int32_t screenHeight, int32_t& x, int32_t& y);
    // The background image file for the region, map and screen size.
    static std::string BackgroundImage(uint16_t mapId, int32_t screenWidth, int32_t screenHeight);
    // One pass of the worker (after its sleep): the keep-alive when due.
    void WorkerPass();

private:
    void LoadImages();
    void DrawFrame();
    void DrawTip();
    void ThreadProc();

    std::atomic<int32_t> m_stop{0};
    // Millisecond clock of the last keep-alive sent (handed over from and back to the screen
    // machine's keep-alive clock around a load); the worker thread reads and writes it.
    std::atomic<uint32_t> m_keepAliveTime{0};
    // The tip shown, and the clock of its last change.
    uint32_t m_tipChangeTime = 0;
    int32_t m_currentTip = 0;
    CImageQuad m_background, m_barLight, m_barFrame, m_barFill;
    float m_progress = 0.0f;
    int32_t m_unused = 0;
    int32_t m_tipCount = 0;
    char m_tips[kMaxTips][kTipBytes] = {};
    int32_t m_barX = 0, m_barY = 0;
    std::recursive_mutex m_lock;
    std::thread m_thread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
};
