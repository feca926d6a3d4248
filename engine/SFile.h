#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/SAFile.h"

// The engine loaders' file object over the data archive. Closed after construction and after
// Close; the destructor closes it.
class SFile
{
public:
    SFile() = default;
    ~SFile();
    SFile(const SFile&) = delete;
    SFile& operator=(const SFile&) = delete;

    // Mode 0: read (archive member first, then the loose file; without "data.saf" the loose file).
    // Mode 1: loose file created or truncated for writing. Any other mode: true, object closed.
    bool Open(const char* path, int mode);
    // True only when all n bytes were read.
    bool Read(void* buffer, size_t n);
    // Writes n bytes to a file opened with mode 1; true when all were written.
    bool Write(const void* buffer, size_t n);
    // Moves n bytes from the current position; returns the new position counted from the start of
    // the file (the member's first byte for a member), -1 when closed.
    int32_t Seek(int32_t n);
    void Close();

    bool IsOpen() const { return m_handle != nullptr; }
    // Size of the open file (0 when closed).
    uint32_t Size() const { return safsize(m_handle); }

private:
    SAFHANDLE m_handle = nullptr;
};
