// Unpackers of the guild family that skip a field or call the receiver once per warehouse record.
#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

namespace
{

// The 33-byte warehouse record; the receiver takes the count ahead of the durability.
struct WarehouseRecord
{
    uint32_t slot, type, typeId, durability;
    uint32_t gems[6];
    uint32_t count;
    char craft[22];
};

void ReadWarehouseRecord(PacketReader& reader, WarehouseRecord& r)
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

} // namespace

#define NET_WAREHOUSE_ARGS(r)                                                                                \
    r.slot, r.type, r.typeId, r.count, r.durability, r.gems[0], r.gems[1], r.gems[2], r.gems[3], r.gems[4],  \
        r.gems[5], r.craft

void NetUnpack_Guild_0D21(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t result = reader.ReadU8();
    const uint32_t guildId = reader.ReadU32();
    const uint32_t value = reader.ReadU8();
    char guildName[26] = {};
    reader.ReadString(guildName, 25);
    char text[66] = {}; // read and not passed on
    reader.ReadString(text, 65);
    receiver.OnGuild_0D21(result, guildId, value, guildName);
}

void NetUnpack_Guild_StoreItem(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 33, 255);
    for (uint32_t i = 0; i < count; ++i)
    {
        WarehouseRecord r = {};
        ReadWarehouseRecord(reader, r);
        receiver.OnGuild_StoreItem(NET_WAREHOUSE_ARGS(r));
    }
}

void NetUnpack_Guild_StoreItem2(PacketReader& reader, ITollanNet& receiver)
{
    WarehouseRecord r = {};
    ReadWarehouseRecord(reader, r);
    const uint32_t value = reader.ReadU32();
    receiver.OnGuild_StoreItem2(NET_WAREHOUSE_ARGS(r), value);
}

void NetUnpack_Guild_0D32(PacketReader& reader, ITollanNet& receiver)
{
    WarehouseRecord r = {};
    ReadWarehouseRecord(reader, r);
    const uint32_t value = reader.ReadU32();
    receiver.OnGuild_0D32(NET_WAREHOUSE_ARGS(r), value);
}
#undef NET_WAREHOUSE_ARGS
