#pragma once

#include <cstdint>

#include "net/PacketReader.h"

// Counted records of a server message, bounded twice: by the capacity of the buffer they fill and
// by the whole records the payload still holds. A count above either bound is cut (count is
// changed), the records that fit are read, the bytes of the dropped ones are passed over, and one
// packet error is reported. The buffer is expected zeroed: nothing past the kept records is written.
inline void NetReadBoundedRecords(PacketReader& reader, void* destination, uint32_t& count, int32_t size,
                                  uint32_t capacity)
{
    const uint32_t wanted = count;
    bool cut = false;
    if (count > capacity)
    {
        count = capacity;
        cut = true;
    }
    if (size > 0)
    {
        const int32_t left = reader.BytesLeft() > 0 ? reader.BytesLeft() : 0;
        const uint32_t whole = static_cast<uint32_t>(left / size);
        if (count > whole)
        {
            count = whole;
            cut = true;
        }
        reader.Read(destination, static_cast<int32_t>(count) * size);
        // Pass over the records that were dropped for want of room (as far as the payload goes).
        int64_t skip = static_cast<int64_t>(wanted - count) * size;
        uint8_t scratch[256];
        while (skip > 0 && reader.BytesLeft() > 0)
        {
            const int32_t step =
                static_cast<int32_t>(skip < static_cast<int64_t>(sizeof scratch) ? skip : sizeof scratch);
            const int32_t n = step < reader.BytesLeft() ? step : reader.BytesLeft();
            reader.Read(scratch, n);
            skip -= n;
        }
    }
    if (cut)
        reader.ReportError();
}

// The same check for records read one at a time: how many of count records of size bytes to read
// (at most capacity, at most what the payload holds); reports one packet error when that is fewer.
inline uint32_t NetBoundRecordCount(PacketReader& reader, uint32_t count, int32_t size, uint32_t capacity)
{
    uint32_t keep = count < capacity ? count : capacity;
    const int32_t left = reader.BytesLeft() > 0 ? reader.BytesLeft() : 0;
    const uint32_t whole = size > 0 ? static_cast<uint32_t>(left / size) : keep;
    if (keep > whole)
        keep = whole;
    if (keep != count)
        reader.ReportError();
    return keep;
}

// The 33-byte warehouse record (storage, item box, guild store); the receivers take the count ahead
// of the durability, as NET_WAREHOUSE_ARGS lists them.
struct WarehouseRecord
{
    uint32_t slot, type, typeId, durability;
    uint32_t gems[6];
    uint32_t count;
    char craft[22];
};

inline void ReadWarehouseRecord(PacketReader& reader, WarehouseRecord& r)
{
    r.slot = reader.ReadU8();
    r.type = reader.ReadU8();
    r.typeId = reader.ReadU8();
    r.durability = reader.ReadU16();
    for (uint32_t& g : r.gems)
        g = reader.ReadU8();
    r.count = reader.ReadU8();
    r.craft[21] = 0;
    reader.ReadString(r.craft, 21);
}

#define NET_WAREHOUSE_ARGS(r)                                                                                \
    r.slot, r.type, r.typeId, r.count, r.durability, r.gems[0], r.gems[1], r.gems[2], r.gems[3], r.gems[4],  \
        r.gems[5], r.craft
