/*
 * The process-wide event queue lives in a file-local owner. Create replaces it, Delete frees it
 * along with any records still queued, and PostUIMsgObj builds a record and appends it, returning
 * 0 while no queue exists.
 */
#include "ui/framework/CUIMsgObjMng.h"

namespace
{
std::unique_ptr<CUIMsgObjMng> Queue;
}

int32_t CUIMsgObjMng::Push(std::unique_ptr<CUIMsgObj> record, bool front)
{
    if (!record)
        return 0;
    if (front)
        m_records.push_front(std::move(record));
    else
        m_records.push_back(std::move(record));
    return 1;
}

std::unique_ptr<CUIMsgObj> CUIMsgObjMng::Pop()
{
    if (m_records.empty())
        return nullptr;
    std::unique_ptr<CUIMsgObj> record = std::move(m_records.front());
    m_records.pop_front();
    return record;
}

CUIMsgObjMng* UIMsgObjMng()
{
    return Queue.get();
}

bool CreateUIMsgObjMng()
{
    // Calling this again replaces the queue and drops every record it held.
    Queue = std::make_unique<CUIMsgObjMng>();
    return true;
}

void DeleteUIMsgObjMng()
{
    Queue.reset();
}

int32_t PostUIMsgObj(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                     int32_t p5)
{
    if (!Queue)
        return 0;
    return Queue->Push(MakeUIMsgObj(windowId, type, p1, p2, p3, p4, p5));
}
