#pragma once

#include "engine/SAFile.h"
#include "platform/sound/Sound.h"

#include <cstdint>

// Reads uncompressed PCM from a RIFF WAVE file, from the data archive or a loose file. In one-shot
// mode the file is closed after opening and reopened for each read; in keep-open mode it stays
// open for streaming.
//
// A file is checked before use: "RIFF", a PCM "fmt " chunk of at least 16 bytes with 1 or 2
// channels, 8 or 16 bits and a rate above 0, a "data" chunk of a size above 0, and every chunk
// inside the file. The pad byte after an odd-sized chunk is skipped.
//
// A file that cannot be opened or is refused is remembered (by working folder and name): opening
// it again fails at once, without another look at the disk and without another log line.
class SWaveFile
{
public:
    SWaveFile() = default;
    ~SWaveFile();
    SWaveFile(const SWaveFile&) = delete;
    SWaveFile& operator=(const SWaveFile&) = delete;

    bool Open(const char* path, bool keepOpen);
    // Reopens a one-shot file when needed and moves to the first sample byte.
    void ResetFile();
    // Up to n bytes from the current position (one-shot: from the data start); returns the bytes read.
    uint32_t Read(void* destination, uint32_t n);
    bool GetFormat(int32_t* samplesPerSec, int32_t* bits, int32_t* channels) const;
    void Close();

    const SoundPcmFormat& GetPcmFormat() const { return m_format; }
    int32_t GetDataSize() const { return m_dataSize; }
    int32_t GetBitsPerSample() const { return m_bitsPerSample; }
    bool IsOpen() const { return m_file != nullptr; }
    // The last Open failed on a file that had failed before (nothing was logged for it).
    bool FailedBefore() const { return m_failedBefore; }

private:
    bool ReadHeader();

    SoundPcmFormat m_format = {};
    int32_t m_bitsPerSample = 0;
    int32_t m_samplesPerSec = 0;
    int32_t m_channels = 0;
    int32_t m_dataSize = -1;
    int64_t m_dataStart = 0;
    SAFHANDLE m_file = nullptr;
    bool m_keepOpen = false;
    bool m_failedBefore = false;
    char m_path[2048] = {};
};
