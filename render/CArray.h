#pragma once

// A fixed pool of N items with an in-use flag each. Taking a slot searches from the slot of the
// last allocation, so a pool that is filled and emptied in order finds its next slot at once;
// a taken slot is a copy of the all-zero template.

#include <cstdint>

template <typename T, int32_t N> class CArray
{
public:
    CArray() = default;
    virtual ~CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    T* GetFreeSlot()
    {
        if (Count > N - 1)
            return nullptr;
        int32_t slot = Cursor;
        for (int32_t tests = 0; tests < N; ++tests)
        {
            if (!InUse[slot])
            {
                InUse[slot] = 1;
                ++Count;
                Cursor = slot;
                Items[slot] = Template;
                return &Items[slot];
            }
            slot = slot + 1 < N ? slot + 1 : 0;
        }
        return nullptr;
    }

    void FreeSlot(int32_t slot)
    {
        if (slot < 0 || slot >= N || !InUse[slot])
            return;
        InUse[slot] = 0;
        --Count;
    }

    void FreeAll()
    {
        for (int32_t i = 0; i < N; ++i)
            InUse[i] = 0;
        Count = 0;
    }

    T Items[N];
    uint8_t InUse[N] = {};
    int32_t Count = 0;
    int32_t Cursor = 0;
    T Template;
};
