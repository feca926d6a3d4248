#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Heap storage for the zero-terminated texts of a loaded table. Texts live until Clear or the
// pool's end; records point into the pool, so they stay plain data.
class TextPool
{
public:
    // A terminated copy of length bytes; null for length 0.
    const char* Copy(const void* bytes, size_t length);
    void Clear();

private:
    static constexpr size_t BlockSize = 64 * 1024;

    std::vector<std::unique_ptr<char[]>> m_blocks; // shared blocks, the last one being filled
    std::vector<std::unique_ptr<char[]>> m_large;  // texts too large to share a block
    size_t m_used = BlockSize;                     // room left in the last block = BlockSize - m_used
};
