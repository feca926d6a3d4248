/*
 * Keeps zero-terminated copies of texts in shared 64 KiB blocks and gives large texts their own
 * buffers; blocks are only added, so returned pointers stay valid until Clear.
 */
#include "gamedata/TextPool.h"

#include <cstring>

const char* TextPool::Copy(const void* bytes, size_t length)
{
    if (length == 0)
        return nullptr;
    const size_t need = length + 1;
    char* out;
    // A text needing more than 16384 bytes, a quarter block, is stored alone.
    if (need > BlockSize / 4)
    {
        m_large.push_back(std::make_unique<char[]>(need));
        out = m_large.back().get();
    }
    else
    {
        if (BlockSize - m_used < need)
        {
            m_blocks.push_back(std::make_unique<char[]>(BlockSize));
            m_used = 0;
        }
        out = m_blocks.back().get() + m_used;
        m_used += need;
    }
    std::memcpy(out, bytes, length);
    out[length] = 0;
    return out;
}

void TextPool::Clear()
{
    m_blocks.clear();
    m_large.clear();
    // BlockSize marks no room left, so the next short text starts a new block.
    m_used = BlockSize;
}
