#pragma once

#include <cstdint>
#include <memory>

// One interface event: the id of the window it is for (an index into the interface manager's
// window-id table), a type the receiving window interprets, and five parameters.
struct CUIMsgObj
{
    int32_t windowId = 0;
    int32_t type = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    int32_t p4 = 0;
    int32_t p5 = 0;
};

// Event types windows post to the inventory (window id 1): p1 bag, p2 slot.
enum UIMsgType : int32_t
{
    UIMsgLockSlot = 0,
    UIMsgUnlockSlot = 1,
};

std::unique_ptr<CUIMsgObj> MakeUIMsgObj(int32_t windowId, int32_t type, int32_t p1 = 0, int32_t p2 = 0,
                                        int32_t p3 = 0, int32_t p4 = 0, int32_t p5 = 0);
