#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// The member names of one archive folder, each stored once with its terminating zero in chunks
// that never move, so the views handed out stay valid as long as the pool. A million-entry index
// would otherwise allocate most of its names one by one (they outgrow a string's inline buffer).
class SANamePool
{
public:
    // Room for about this many bytes in the first chunk (the folder's file count is known).
    void Reserve(size_t bytes);
    // Copies n bytes and a zero; the view excludes the zero, which data()[size()] reads.
    std::string_view Add(const char* text, size_t n);

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_next = nullptr;
    size_t m_left = 0;
};
