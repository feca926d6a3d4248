#include "engine/SMusic.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SSoundDevice.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

// The streams whose worker runs, linked through m_nextWorker, for StopAllWorkers; plain pointers
// with no destructor, so that a stream that ends during the program's static teardown finds the
// list whole. The lock is also held while a worker starts or is joined, so that a worker is never
// joined twice nor while it is being replaced. It is held only inside Play, StopWorker and
// StopAllWorkers, which never end the process, so exit() never comes from a thread that holds it.
std::mutex g_workersLock;
SMusic* g_firstWorker = nullptr;

} // namespace

SMusic::SMusic(int32_t ringSize) : m_ringSize(ringSize) {}

SMusic::~SMusic()
{
    // The owner has ended the worker; a worker that ended by itself is still joined here.
    StopWorker();
    if (m_buffer)
    {
        m_buffer->Stop();
        m_buffer.reset();
    }
    m_wave.Close();
}

std::unique_ptr<SMusic> SMusic::CreateStream(const char* folder, const char* file)
{
    char path[2048];
    std::snprintf(path, sizeof(path), "%s/%s", folder ? folder : "", file ? file : "");
    auto music = std::make_unique<SMusic>(kRingSize);
    if (!music->Open(path))
    {
        // A file that failed before was reported then.
        if (music->m_wave.FailedBefore())
            return nullptr;
        DefaultLogger.PrintReport(TQLOG_ERROR, "SMusic::CreateStream", __FILE__, __LINE__,
                                  "Open Music Failed! [%s]", path);
        return nullptr;
    }
    return music;
}

bool SMusic::Open(const char* path)
{
    if (!m_wave.Open(path, true))
        return false;
    m_dataSize = m_wave.GetDataSize();
    m_buffer = GetSoundDevice().CreateBuffer(static_cast<uint32_t>(m_ringSize), m_wave.GetPcmFormat(),
                                             SoundCapsVolume | SoundCapsStreaming, Sound3DAlgorithm::Default);
    return m_buffer != nullptr;
}

void SMusic::StopWorker()
{
    std::lock_guard<std::mutex> g(g_workersLock);
    m_stop.store(1);
    JoinWorker();
    UnlinkWorker();
}

// Caller holds g_workersLock.
void SMusic::UnlinkWorker()
{
    for (SMusic** at = &g_firstWorker; *at; at = &(*at)->m_nextWorker)
    {
        if (*at == this)
        {
            *at = m_nextWorker;
            break;
        }
    }
    m_nextWorker = nullptr;
}

// Caller holds g_workersLock and has asked the worker to end.
void SMusic::JoinWorker()
{
    // exit() from the worker itself: it never comes back to the device.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(false);
}

void SMusic::StopAllWorkers()
{
    std::lock_guard<std::mutex> g(g_workersLock);
    // Every worker is told first: each one sleeps between its updates, and they end side by side.
    for (SMusic* music = g_firstWorker; music; music = music->m_nextWorker)
        music->m_stop.store(1);
    for (SMusic* music = g_firstWorker; music; music = music->m_nextWorker)
        music->JoinWorker();
    while (g_firstWorker)
        g_firstWorker->UnlinkWorker();
}

void SMusic::Play()
{
    if (!m_buffer)
        return;
    StopWorker();
    m_writePos = 0;
    m_dataBase = 0;
    m_lastPlayPos = 0;
    m_playBase = 0;
    m_wave.ResetFile();
    Fill(m_ringSize);
    m_buffer->SetCurrentPosition(0);
    m_buffer->Play(SoundPlayLooping);
    std::lock_guard<std::mutex> g(g_workersLock);
    m_stop.store(0);
    m_running.store(true);
    m_thread = std::thread([this] { StreamThread(); });
    m_nextWorker = g_firstWorker;
    g_firstWorker = this;
}

void SMusic::Stop()
{
    if (m_buffer)
        m_buffer->Stop();
}

void SMusic::SetVolume(int32_t hundredthsDb)
{
    if (m_buffer)
        m_buffer->SetVolume(std::max(SoundVolumeMin, std::min(SoundVolumeMax, hundredthsDb)));
}

int32_t SMusic::GetVolume()
{
    int32_t v = SoundVolumeMin;
    if (m_buffer)
        m_buffer->GetVolume(v);
    return v;
}

bool SMusic::IsPlaying()
{
    uint32_t status = 0;
    return m_buffer && m_buffer->GetStatus(status) == SoundOk && (status & SoundStatusPlaying);
}

void SMusic::StreamThread()
{
    do
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(63));
    } while (UpdateStream() == 0 && m_stop.load() == 0);
    m_running.store(false);
}

int SMusic::UpdateStream()
{
    uint32_t status = 0;
    if (m_buffer->GetStatus(status) != SoundOk || !(status & SoundStatusPlaying) ||
        (status & SoundStatusBufferLost))
        return 1;
    uint32_t p = 0;
    m_buffer->GetCurrentPosition(&p, nullptr);
    if (m_playBase + p < m_lastPlayPos)
        m_playBase += m_ringSize;
    m_lastPlayPos = m_playBase + p;
    int64_t free = m_ringSize - (m_writePos - m_lastPlayPos);
    if (free > 1024)
        Fill(free - 256);
    if (m_loopMode == 1 && m_playBase >= m_dataSize)
    {
        Stop();
        return 1;
    }
    return 0;
}

void SMusic::Fill(int64_t n)
{
    while (n > 0)
    {
        if (m_writePos - m_dataBase + n > m_dataSize)
        {
            // The request runs past the end of the file: write up to the end, rewind, go on.
            int64_t k = m_dataSize - (m_writePos - m_dataBase);
            if (k > 0)
                Fill(k);
            m_wave.ResetFile();
            m_dataBase += m_dataSize;
            n -= k;
            if (n <= 0)
                return;
            n &= ~int64_t(7);
            continue;
        }
        int32_t r = static_cast<int32_t>(m_writePos % m_ringSize);
        if (r + n > m_ringSize)
        {
            int32_t first = m_ringSize - r;
            WriteBlock(r, first);
            m_writePos += first;
            n -= first;
            continue;
        }
        WriteBlock(r, static_cast<int32_t>(n));
        m_writePos += n;
        return;
    }
}

void SMusic::WriteBlock(int32_t ringOffset, int32_t n)
{
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (m_buffer->Lock(static_cast<uint32_t>(ringOffset), static_cast<uint32_t>(n), &p1, &n1, &p2, &n2) !=
        SoundOk)
        return;
    if (m_loopMode == 1 && m_writePos >= m_dataSize)
    {
        std::memset(p1, m_wave.GetBitsPerSample() == 8 ? 0x80 : 0x00, n1);
        if (p2)
            std::memset(p2, m_wave.GetBitsPerSample() == 8 ? 0x80 : 0x00, n2);
    }
    else
    {
        // A file that ends early leaves the rest of the block as it was.
        m_wave.Read(p1, n1);
        if (p2)
            m_wave.Read(p2, n2);
    }
    m_buffer->Unlock(p1, n1, p2, n2);
}
