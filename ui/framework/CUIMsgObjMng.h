#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "ui/framework/CUIMsgObj.h"

// The interface's event queue, first in first out. Windows post here instead of calling another
// window; the interface manager drains it once per frame, so an event posted during one frame's
// window processing arrives in the next frame. Main thread only.
class CUIMsgObjMng
{
public:
    CUIMsgObjMng() = default;
    virtual ~CUIMsgObjMng() = default;
    CUIMsgObjMng(const CUIMsgObjMng&) = delete;
    CUIMsgObjMng& operator=(const CUIMsgObjMng&) = delete;

    // Takes the record; a null record is ignored (0). With front set it goes before all others.
    int32_t Push(std::unique_ptr<CUIMsgObj> record, bool front = false);
    // The first record, now the caller's; null when the queue is empty.
    std::unique_ptr<CUIMsgObj> Pop();
    size_t Size() const { return m_records.size(); }

private:
    std::deque<std::unique_ptr<CUIMsgObj>> m_records;
};

// The process-wide queue: made by GameInit, deleted (with the records it still holds) by GameExit.
// Null outside that span; posting then does nothing.
CUIMsgObjMng* UIMsgObjMng();
bool CreateUIMsgObjMng();
void DeleteUIMsgObjMng();
// Appends an event to the process-wide queue; 0 when there is no queue.
int32_t PostUIMsgObj(int32_t windowId, int32_t type, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0,
                     int32_t p4 = 0, int32_t p5 = 0);
