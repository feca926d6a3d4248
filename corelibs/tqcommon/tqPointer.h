#pragma once

#include <cstdint>

// The library's test of a pointer from an allocation or an open: false for null and for the
// debug fill patterns of freed or uninitialised memory.
inline bool IsValidPointer(const void* p)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return v != 0 && v != 0xCCCCCCCCu && v != 0xDEADBEEFu && v != 0xFEEEFEEEu;
}
