/*
 * Streams a wave file through a sound buffer that plays as a ring and loops. Play rewinds the
 * file, fills the whole ring, starts the buffer and then starts a worker that calls UpdateStream
 * about every 63 ms. UpdateStream turns the ring play cursor into an absolute byte count and
 * refills the free space ahead of it through Fill. Fill splits each request at the end of the
 * file, where it rewinds, and at the end of the ring. WriteBlock locks one region and copies file
 * data or silence into it. The worker and Play share the position fields, so Play joins any
 * running worker before it resets them.
 */
#include "engine/SMusic.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SSoundDevice.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

SMusic::SMusic(int32_t ringSize) : m_ringSize(ringSize) {}

SMusic::~SMusic()
{
    // The owner has ended the worker; a worker that ended by itself is still joined here.
    StopWorker();
    // The worker is joined before the buffer goes, because UpdateStream uses m_buffer with no null
    // check.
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
    // A null folder or file counts as empty, so folder "music" with file "a.wav" gives
    // "music/a.wav". A longer path is cut to 2047 characters.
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
    // If the file opens but the buffer is not created, the file stays open until destruction.
    return m_buffer != nullptr;
}

void SMusic::StopWorker()
{
    m_worker.Stop();
    // m_running is cleared only after the join, so IsRunning stays true until the worker has
    // ended.
    m_running.store(false);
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
    // The first full ring is written before playback starts; a file shorter than the ring already
    // wraps inside this call.
    Fill(m_ringSize);
    m_buffer->SetCurrentPosition(0);
    m_buffer->Play(SoundPlayLooping);
    m_running.store(true);
    m_worker.Start([this] { StreamThread(); });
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
    // Without a buffer, the minimum volume is returned.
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
        // Sleeps first, then updates. A nonzero result ends the loop, and so does a stop request.
        std::this_thread::sleep_for(std::chrono::milliseconds(63));
    } while (UpdateStream() == 0 && !m_worker.StopAsked());
    m_running.store(false);
}

int SMusic::UpdateStream()
{
    uint32_t status = 0;
    // Returning 1 ends the worker. That happens when the status read fails, when the buffer has
    // stopped (for example after Stop), or when the buffer is lost.
    if (m_buffer->GetStatus(status) != SoundOk || !(status & SoundStatusPlaying) ||
        (status & SoundStatusBufferLost))
        return 1;
    uint32_t p = 0;
    m_buffer->GetCurrentPosition(&p, nullptr);
    // A cursor smaller than the last one means it wrapped. With a ring of 262144, a last position
    // of 262000 and p = 1000, m_playBase grows by 262144 and the position becomes 263144. Only one
    // wrap is counted per update.
    if (m_playBase + p < m_lastPlayPos)
        m_playBase += m_ringSize;
    m_lastPlayPos = m_playBase + p;
    // Free space is the ring size minus the bytes written but not yet played. For example, write
    // 300000 and play 100000 give 62144, so Fill writes 61888 bytes and leaves a 256-byte gap in
    // front of the cursor.
    int64_t free = m_ringSize - (m_writePos - m_lastPlayPos);
    if (free > 1024)
        Fill(free - 256);
    // Mode 1 (not looping) stops once playback has passed one whole pass of the data. The silence
    // written after the data covers the time until then.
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
        // m_writePos - m_dataBase is the offset within the current pass of the file. With a data
        // size of 100000, an offset of 90000 and n = 20000, the first 10000 bytes go out, the file
        // rewinds and the remaining 10000 follow.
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
            // The remainder is rounded down to a multiple of 8 bytes.
            n &= ~int64_t(7);
            continue;
        }
        int32_t r = static_cast<int32_t>(m_writePos % m_ringSize);
        // The ring offset comes from the absolute position. For example, r = 262000 with n = 1000
        // writes 144 bytes there, and the loop then writes 856 from offset 0.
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
    // If the lock fails, nothing is written for this block.
    if (m_buffer->Lock(static_cast<uint32_t>(ringOffset), static_cast<uint32_t>(n), &p1, &n1, &p2, &n2) !=
        SoundOk)
        return;
    if (m_loopMode == 1 && m_writePos >= m_dataSize)
    {
        // The silence value is 0x80, the midpoint of unsigned 8-bit PCM, or zero for other sample
        // sizes. The test uses the absolute write position, so it applies from the end of the
        // first pass.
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
