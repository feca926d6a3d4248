// Unpackers of the NPC shop, storage, crafting and quest families with counts, conditional tails or a
// feature-dependent layout.
#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"
#include "net/TollanNet.h"
#include "shell/GlobalDefine.h"

namespace
{

// Feature of the gem removal answer that carries the gem position.

// The inventory record after a result byte: bag, slot, type, type id, durability, six gems, count,
// craft text (always terminated).
struct InventoryRecord
{
    // The fields follow the wire order, with durability as a u16 before the gems and count after
    // them. Together they make 34 bytes on the wire.
    uint32_t bag, slot, type, typeId, durability;
    uint32_t gems[6];
    uint32_t count;
    char craft[22];
};

void ReadInventoryRecord(PacketReader& reader, InventoryRecord& r)
{
    r.bag = reader.ReadU8();
    r.slot = reader.ReadU8();
    r.type = reader.ReadU8();
    r.typeId = reader.ReadU8();
    r.durability = reader.ReadU16();
    for (uint32_t& g : r.gems)
        g = reader.ReadU8();
    r.count = reader.ReadU8();
    reader.ReadString(r.craft, 21);
}

template <typename Call> void UnpackCraftResult(PacketReader& reader, Call call)
{
    // The record follows only when the result is 0. On failure, the callback gets a zeroed record
    // whose craft text is empty.
    const uint32_t result = reader.ReadU8();
    InventoryRecord r = {};
    if (result == 0)
        ReadInventoryRecord(reader, r);
    call(result, r);
}

} // namespace

void NetUnpack_Shop_List(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Capacity = 20;
    uint8_t types[Capacity] = {};
    uint8_t typeIds[Capacity] = {};
    const uint32_t wanted = reader.ReadU8();
    // Each entry is two bytes (a type and a type id), and at most 20 fit. Array elements past the
    // kept count stay zero for the receiver.
    const uint32_t count = NetBoundRecordCount(reader, wanted, 2, Capacity);
    for (uint32_t i = 0; i < count; ++i)
    {
        types[i] = reader.ReadU8();
        typeIds[i] = reader.ReadU8();
    }
    receiver.OnShop_List(count, types, typeIds);
}

void NetUnpack_Shop_0711(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t money = reader.ReadU32();
    // The money value is read once and repeated in every per-item call. Each item is 33 bytes:
    // slot, type, type id, u16 durability, six gems, count and a 21-byte craft text.
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 33, 255);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t slot = reader.ReadU8();
        const uint32_t type = reader.ReadU8();
        const uint32_t typeId = reader.ReadU8();
        const uint32_t durability = reader.ReadU16();
        // The gems array is left uninitialised, but the loop below writes all six elements before
        // use.
        uint32_t gems[6];
        for (uint32_t& g : gems)
            g = reader.ReadU8();
        const uint32_t itemCount = reader.ReadU8();
        char craft[22] = {};
        reader.ReadString(craft, 21);
        receiver.OnShop_0711(money, slot, type, typeId, itemCount, durability, gems[0], gems[1], gems[2],
                             gems[3], gems[4], gems[5], craft);
    }
}

void NetUnpack_Gem_Remove(PacketReader& reader, ITollanNet& receiver)
{
    // The feature setting decides whether a position byte sits between the slot and the gem
    // blocks. It must match the sender's layout, or every later field shifts by one byte.
    const bool withPosition = FeatureDefined(Feature::GemPosition);
    const uint32_t result = reader.ReadU8();
    const uint32_t bag = reader.ReadU8();
    const uint32_t slot = reader.ReadU8();
    const uint32_t position = withPosition ? reader.ReadU8() : 0;
    // These are four six-byte blocks, read raw and passed to the receiver as pointers.
    uint8_t blocks[4][6] = {};
    for (auto& b : blocks)
        reader.Read(b, 6);
    const uint32_t money = reader.ReadU32();
    if (withPosition)
        receiver.OnGem_RemoveEx(result, bag, slot, blocks[0], blocks[1], blocks[2], blocks[3], money,
                                position);
    else
        receiver.OnGem_Remove(result, bag, slot, blocks[0], blocks[1], blocks[2], blocks[3], money);
}

void NetUnpack_ItemCompose_Make(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t result = reader.ReadU8();
    uint32_t bag = 0, slot = 0;
    char craft[22] = {};
    // The bag, slot and craft text follow only when the result is 0.
    if (result == 0)
    {
        bag = reader.ReadU8();
        slot = reader.ReadU8();
        reader.ReadString(craft, 21);
    }
    receiver.OnItemCompose_Make(result, bag, slot, craft);
}

// This expands an InventoryRecord into the 13 arguments the craft callbacks take, with bag first
// and the craft text last.
#define NET_RECORD_ARGS(r)                                                                                   \
    r.bag, r.slot, r.type, r.typeId, r.durability, r.gems[0], r.gems[1], r.gems[2], r.gems[3], r.gems[4],    \
        r.gems[5], r.count, r.craft

void NetUnpack_Craft_080B(PacketReader& reader, ITollanNet& receiver)
{
    UnpackCraftResult(reader, [&](uint32_t result, const InventoryRecord& r)
                      { receiver.OnCraft_080B(result, NET_RECORD_ARGS(r)); });
}

void NetUnpack_Craft_080C(PacketReader& reader, ITollanNet& receiver)
{
    // The 080C opcode therefore reaches the receiver as OnCraft_080B.
    NetUnpack_Craft_080B(reader, receiver); // the same answer under a second opcode
}

void NetUnpack_Craft_080D(PacketReader& reader, ITollanNet& receiver)
{
    UnpackCraftResult(reader, [&](uint32_t result, const InventoryRecord& r)
                      { receiver.OnCraft_080D(result, NET_RECORD_ARGS(r)); });
}
#undef NET_RECORD_ARGS

void NetUnpack_Quest_0906(PacketReader& reader, ITollanNet& receiver)
{
    uint32_t count = reader.ReadU8();
    // With a count of zero, the receiver is not called at all.
    if (count == 0)
        return;
    // The buffer holds 256 records of 3 bytes, so every one-byte count fits. Only a short payload
    // can cut the count.
    uint8_t records[256 * 3] = {};
    NetReadBoundedRecords(reader, records, count, 3, 256);
    receiver.OnQuest_0906(count, records);
}
