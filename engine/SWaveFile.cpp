/*
 * Opens and validates WAVE files and reads their samples. Open resets state, checks a process-wide
 * set of paths that failed before, opens the file and has ReadHeader walk the RIFF chunks. It then
 * fills the PCM format and, in one-shot mode, closes the file again. Read and ResetFile reopen a
 * one-shot file and seek to the data start on each call. The failure set is shared by every
 * instance and guarded by a mutex.
 */
#include "engine/SWaveFile.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "platform/sys/Process.h"
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace
{

// Little-endian; p must have two readable bytes (four for U32).
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Wave files that could not be used, by working folder and name. The program asks for a sound or a
// piece of music every time it would play it (the battle music every frame while it is missing),
// and one line in the log says all there is to say. Loader threads open sounds too.
struct UnusableWaves
{
    std::mutex lock;
    std::set<std::string> keys;
};

UnusableWaves& Unusable()
{
    static UnusableWaves waves;
    return waves;
}

std::string UnusableKey(const char* path)
{
    // The same relative name under another working folder is a different key.
    return platform::GetWorkingDir() + '\n' + path;
}

bool FailedOnce(const std::string& key)
{
    std::lock_guard<std::mutex> g(Unusable().lock);
    return Unusable().keys.count(key) != 0;
}

void RememberFailure(const std::string& key)
{
    std::lock_guard<std::mutex> g(Unusable().lock);
    Unusable().keys.insert(key);
}

// Reads exactly n bytes.
bool ReadExact(SAFHANDLE f, void* out, uint32_t n)
{
    // A zero count succeeds without calling safread.
    return n == 0 || safread(out, 1, n, f) == static_cast<int>(n);
}

} // namespace

SWaveFile::~SWaveFile()
{
    Close();
}

void SWaveFile::Close()
{
    if (m_file)
    {
        safclose(m_file);
        m_file = nullptr;
    }
}

bool SWaveFile::Open(const char* path, bool keepOpen)
{
    // Closing first lets an object be reopened without keeping the old handle.
    Close();
    m_keepOpen = keepOpen;
    m_dataSize = -1;
    platform::text::CopyToField(m_path, path ? path : "");
    const std::string key = UnusableKey(m_path);
    // Set on every call, so FailedBefore describes only the most recent Open.
    m_failedBefore = FailedOnce(key);
    if (m_failedBefore)
        return false;
    m_file = __safopen(m_path, "rb");
    if (!m_file)
    {
        RememberFailure(key);
        DefaultLogger.PrintReport(TQLOG_ERROR, "SWaveFile::Open", __FILE__, __LINE__,
                                  "Open WaveFile Failed! [%s]", m_path);
        return false;
    }
    if (!ReadHeader())
    {
        RememberFailure(key);
        DefaultLogger.PrintReport(TQLOG_ERROR, "SWaveFile::Open", __FILE__, __LINE__, "Bad WaveFile [%s]",
                                  m_path);
        Close();
        m_dataSize = -1;
        return false;
    }
    // Tag 1 is PCM in the WAVE format. Block align is bytes per sample frame: 2 channels of 16
    // bits give 4, and at 44100 Hz that is 176400 bytes a second.
    m_format.formatTag = 1;
    m_format.channels = static_cast<uint16_t>(m_channels);
    m_format.samplesPerSec = static_cast<uint32_t>(m_samplesPerSec);
    m_format.blockAlign = static_cast<uint16_t>(m_channels * m_bitsPerSample / 8);
    m_format.avgBytesPerSec = m_format.blockAlign * m_format.samplesPerSec;
    m_format.bitsPerSample = static_cast<uint16_t>(m_bitsPerSample);
    // One-shot mode keeps only the format, the data size and the data start, and reopens the file
    // for each Read.
    if (!m_keepOpen)
        Close();
    return true;
}

bool SWaveFile::ReadHeader()
{
    const uint64_t fileSize = safsize(m_file);
    uint64_t pos = 0; // bytes consumed from the start of the file
    uint8_t header[12];
    if (!ReadExact(m_file, header, 12) || std::memcmp(header, "RIFF", 4) != 0)
        return false;
    pos = 12;

    // Walks the chunks from the current position to the one with the given id; leaves the file at
    // the chunk's content and gives its size.
    auto find = [&](const char* id, uint32_t& size)
    {
        for (;;)
        {
            uint8_t chunk[8];
            // Stops before reading a chunk header that would cross the end of the file.
            if (pos + 8 > fileSize || !ReadExact(m_file, chunk, 8))
                return false;
            pos += 8;
            size = U32(chunk + 4);
            if (size > fileSize - pos)
                return false; // a chunk that runs past the end of the file
            if (std::memcmp(chunk, id, 4) == 0)
                return true;
            // Odd sizes carry a pad byte: size 5 skips 6. The clamp covers a last chunk whose pad
            // byte is missing.
            uint64_t skip = size + (size & 1u);
            skip = std::min<uint64_t>(skip, fileSize - pos);
            if (skip && safseek(m_file, static_cast<int32_t>(skip), 1) < 0)
                return false;
            pos += skip;
        }
    };

    uint32_t size = 0;
    // The search resumes after the RIFF header, and "data" is searched only after "fmt ", so a
    // data chunk placed before fmt is not found.
    if (!find("fmt ", size) || size < 16)
        return false;
    uint8_t fmt[64] = {};
    // At most 64 bytes of fmt are kept; the rest and the pad are skipped.
    uint32_t take = std::min<uint32_t>(size, 64);
    if (!ReadExact(m_file, fmt, take))
        return false;
    pos += take;
    uint64_t rest = size - take + (size & 1u);
    rest = std::min<uint64_t>(rest, fileSize - pos);
    if (rest && safseek(m_file, static_cast<int32_t>(rest), 1) < 0)
        return false;
    pos += rest;
    uint16_t tag = U16(fmt);
    uint16_t channels = U16(fmt + 2);
    uint32_t rate = U32(fmt + 4);
    // The byte-rate and block-align fields at offsets 8 to 13 are not read; Open rebuilds them
    // from channels and bits.
    uint16_t bits = U16(fmt + 14);
    if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
        rate > 1000000)
        return false;

    // The upper bound keeps the size representable in the int32_t m_dataSize.
    if (!find("data", size) || size == 0 || size > 0x7FFFFFFFu)
        return false;
    m_channels = channels;
    m_samplesPerSec = static_cast<int32_t>(rate);
    m_bitsPerSample = bits;
    m_dataSize = static_cast<int32_t>(size);
    // The position just after the data chunk header, which is the first sample byte.
    m_dataStart = SAFile::Tell(m_file);
    return m_dataStart >= 0;
}

void SWaveFile::ResetFile()
{
    // In keep-open mode nothing reopens the file; the handle from Open must still be open.
    if (!m_keepOpen && !m_file)
    {
        m_file = __safopen(m_path, "rb");
        if (!m_file)
            return;
    }
    if (m_file)
        SAFile::SeekAbsolute(m_file, m_dataStart);
}

uint32_t SWaveFile::Read(void* destination, uint32_t n)
{
    // In one-shot mode every read starts again at the data start.
    if (!m_keepOpen)
        ResetFile();
    if (!m_file || !destination)
        return 0;
    int got = safread(destination, 1, n, m_file);
    if (!m_keepOpen)
        Close();
    // A failed or empty read gives 0.
    return got > 0 ? static_cast<uint32_t>(got) : 0;
}

bool SWaveFile::GetFormat(int32_t* samplesPerSec, int32_t* bits, int32_t* channels) const
{
    // In one-shot mode this fails after a successful Open, since Open closed the handle.
    if (!m_file)
        return false;
    if (samplesPerSec)
        *samplesPerSec = m_samplesPerSec;
    if (bits)
        *bits = m_bitsPerSample;
    if (channels)
        *channels = m_channels;
    return true;
}
