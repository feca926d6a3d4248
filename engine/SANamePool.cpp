/*
 * Hands out zero-terminated copies of names from chunks allocated on demand. A name that does not
 * fit in the current chunk starts a new chunk of at least 4096 bytes, leaving the old chunk's tail
 * unused. Chunks never move and are freed only with the pool.
 */
#include "engine/SANamePool.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kMinChunk = 4096;
}

void SANamePool::Reserve(size_t bytes)
{
    if (bytes <= m_left)
        return;
    m_chunks.push_back(std::make_unique<char[]>(bytes));
    m_next = m_chunks.back().get();
    m_left = bytes;
}

std::string_view SANamePool::Add(const char* text, size_t n)
{
    if (n + 1 > m_left)
        Reserve(std::max(n + 1, kMinChunk));
    char* p = m_next;
    std::memcpy(p, text, n);
    p[n] = 0;
    m_next += n + 1;
    m_left -= n + 1;
    return {p, n};
}
