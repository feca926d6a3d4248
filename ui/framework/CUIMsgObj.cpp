/*
 * Builds one heap-owned interface event from a window id, a type and five parameters, ready for
 * the event queue.
 */
#include "ui/framework/CUIMsgObj.h"

std::unique_ptr<CUIMsgObj> MakeUIMsgObj(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3,
                                        int32_t p4, int32_t p5)
{
    auto record = std::make_unique<CUIMsgObj>();
    record->windowId = windowId;
    record->type = type;
    record->p1 = p1;
    record->p2 = p2;
    record->p3 = p3;
    record->p4 = p4;
    record->p5 = p5;
    return record;
}
