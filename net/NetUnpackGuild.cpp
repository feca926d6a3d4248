// Unpackers of the guild family that skip a field or call the receiver once per warehouse record.
#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

void NetUnpack_Guild_0D21(PacketReader& reader, ITollanNet& receiver)
{
    // The layout is a result byte, a u32 guild id, a value byte, a 25-byte guild name and a
    // 65-byte text.
    const uint32_t result = reader.ReadU8();
    const uint32_t guildId = reader.ReadU32();
    const uint32_t value = reader.ReadU8();
    char guildName[26] = {};
    reader.ReadString(guildName, 25);
    char text[66] = {}; // read and not passed on
    // The text is read only to move past it; it does not reach the receiver.
    reader.ReadString(text, 65);
    receiver.OnGuild_0D21(result, guildId, value, guildName);
}

void NetUnpack_Guild_StoreItem(PacketReader& reader, ITollanNet& receiver)
{
    // The count is bounded at 33 bytes per warehouse record, and the receiver is called once per
    // record.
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
    // A u32 value follows the single record and is appended as the last argument.
    const uint32_t value = reader.ReadU32();
    receiver.OnGuild_StoreItem2(NET_WAREHOUSE_ARGS(r), value);
}

void NetUnpack_Guild_0D32(PacketReader& reader, ITollanNet& receiver)
{
    WarehouseRecord r = {};
    ReadWarehouseRecord(reader, r);
    // This has the same layout as StoreItem2, reported through its own callback.
    const uint32_t value = reader.ReadU32();
    receiver.OnGuild_0D32(NET_WAREHOUSE_ARGS(r), value);
}
