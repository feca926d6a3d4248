/*
 * Wraps an archive handle so each loader call reports plain success or failure. Open, Read, Write
 * and Seek all refuse a closed object, and Close resets the handle, so a second Close or the
 * destructor does nothing.
 */
#include "engine/SFile.h"

SFile::~SFile()
{
    Close();
}

bool SFile::Open(const char* path, int mode)
{
    // Reopening first drops any handle already held.
    Close();
    if (mode != 0 && mode != 1)
        return true;
    m_handle = SAFOpenForSFile(path, mode == 1);
    return m_handle != nullptr;
}

bool SFile::Read(void* buffer, size_t n)
{
    if (!m_handle)
        return false;
    if (n == 0)
        return true;
    int got = safread(buffer, 1, n, m_handle);
    // A negative count from safread and a short read both fail.
    return got >= 0 && static_cast<size_t>(got) == n;
}

bool SFile::Write(const void* buffer, size_t n)
{
    if (!m_handle)
        return false;
    if (n == 0)
        return true;
    int put = safwrite(buffer, 1, n, m_handle);
    return put >= 0 && static_cast<size_t>(put) == n;
}

int32_t SFile::Seek(int32_t n)
{
    if (!m_handle)
        return -1;
    safseek(m_handle, n, 1);
    return static_cast<int32_t>(SAFile::Tell(m_handle) - static_cast<int64_t>(SAFile::Start(m_handle)));
}

void SFile::Close()
{
    if (m_handle)
    {
        safclose(m_handle);
        m_handle = nullptr;
    }
}
