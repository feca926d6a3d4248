// Unpackers of the own-character family whose layout depends on what was read (item moves between
// containers, pick-up failures, optional tails) or on a feature of the options.
#include "net/NetUnpackers.h"
#include "net/TollanNet.h"
#include "shell/GlobalDefine.h"

namespace
{

// Feature of the experience message with its bonus value.

// The 34-byte item record, its craft text always terminated.
struct ItemRecord
{
    // Unlike InventoryRecord, the count comes before durability here, following this message's
    // wire order.
    uint32_t bag, slot, type, typeId, count, durability;
    uint32_t gems[6];
    char craft[22];
};

void ReadItem(PacketReader& reader, ItemRecord& r)
{
    r.bag = reader.ReadU8();
    r.slot = reader.ReadU8();
    r.type = reader.ReadU8();
    r.typeId = reader.ReadU8();
    r.count = reader.ReadU8();
    r.durability = reader.ReadU16();
    for (uint32_t& g : r.gems)
        g = reader.ReadU8();
    r.craft[21] = 0;
    reader.ReadString(r.craft, 21);
}

} // namespace

void NetUnpack_Item_Move(PacketReader& reader, ITollanNet& receiver)
{
    ItemRecord a = {};
    ItemRecord b = {};
    ReadItem(reader, a);
    // Both records are always read before the bag values decide which callback applies and whether
    // a u32 extra follows.
    ReadItem(reader, b);
#define NET_ITEM_TAIL(r)                                                                                     \
    r.slot, r.type, r.typeId, r.count, r.durability, r.gems[0], r.gems[1], r.gems[2], r.gems[3], r.gems[4],  \
        r.gems[5], r.craft
    // For a source in bag 100, a target outside it gets the slot, the target record and a trailing
    // u32. A move within bag 100 passes both records and reads nothing more.
    if (a.bag == 100)
    {
        if (b.bag != 100)
        {
            const uint32_t extra = reader.ReadU32();
            receiver.OnItem_MoveFrom100(a.slot, b.bag, NET_ITEM_TAIL(b), extra);
        }
        else
        {
            receiver.OnItem_MoveIn100(NET_ITEM_TAIL(a), NET_ITEM_TAIL(b));
        }
        return;
    }
    // When the source is bag 255 and the target is bag 100, neither branch runs: nothing more is
    // read and no callback is made.
    if (a.bag == 255)
    {
        if (b.bag == 255)
        {
            receiver.OnItem_MoveIn255(NET_ITEM_TAIL(a), NET_ITEM_TAIL(b));
        }
        else if (b.bag != 100)
        {
            const uint32_t extra = reader.ReadU32();
            receiver.OnItem_MoveFrom255(a.slot, b.bag, NET_ITEM_TAIL(b), extra);
        }
        return;
    }
    // A move from bag 200 into bag 200 likewise reads nothing more and calls nothing.
    if (a.bag == 200)
    {
        if (b.bag != 200)
        {
            const uint32_t extra = reader.ReadU32();
            receiver.OnItem_MoveFrom200(a.slot, b.bag, NET_ITEM_TAIL(b), extra);
        }
        return;
    }
    // This is reached only when the source is none of 100, 255 or 200. The target bag then chooses
    // among the three "MoveTo" callbacks and a general move.
    switch (b.bag)
    {
    case 100:
        receiver.OnItem_MoveTo100(a.bag, a.slot, NET_ITEM_TAIL(b));
        return;
    case 255:
        receiver.OnItem_MoveTo255(a.bag, a.slot, NET_ITEM_TAIL(b));
        return;
    case 200:
        receiver.OnItem_MoveTo200(a.bag, a.slot, NET_ITEM_TAIL(b));
        return;
    default:
        receiver.OnItem_Move(a.bag, NET_ITEM_TAIL(a), b.bag, NET_ITEM_TAIL(b));
        return;
    }
}

void NetUnpack_Item_Pickup(PacketReader& reader, ITollanNet& receiver)
{
    ItemRecord r = {};
    r.bag = reader.ReadU8();
    // A bag of 0 marks a failed pick-up, which carries only one more byte. Every other field stays
    // zero.
    if (r.bag == 0)
    {
        r.slot = reader.ReadU8(); // the reason of the failed pick-up
    }
    else
    {
        r.slot = reader.ReadU8();
        r.type = reader.ReadU8();
        r.typeId = reader.ReadU8();
        r.count = reader.ReadU8();
        r.durability = reader.ReadU16();
        for (uint32_t& g : r.gems)
            g = reader.ReadU8();
        reader.ReadString(r.craft, 21);
    }
    receiver.OnItem_Pickup(r.bag, NET_ITEM_TAIL(r));
}
#undef NET_ITEM_TAIL

void NetUnpack_Char_ExpChange(PacketReader& reader, ITollanNet& receiver)
{
    // The u32 is reinterpreted as signed, so a loss arrives as a negative value; 0xFFFFFFFF
    // becomes -1.
    const int32_t change = static_cast<int32_t>(reader.ReadU32());
    // With the bonus feature enabled, a u32 bonus follows and a separate callback is used. The
    // setting must match the sender.
    if (FeatureDefined(Feature::ExpBonus))
    {
        const uint32_t bonus = reader.ReadU32();
        receiver.OnChar_ExpChangeEx(change, bonus);
        return;
    }
    receiver.OnChar_ExpChange(change);
}

void NetUnpack_Char_ResetStats(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t result = reader.ReadU8();
    uint32_t v[7] = {};
    // The seven u16 values follow only when the result is 1; otherwise all seven are passed as 0.
    if (result == 1)
        for (uint32_t& x : v)
            x = reader.ReadU16();
    receiver.OnChar_ResetStats(result, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

void NetUnpack_Skill_Reset(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t result = reader.ReadU8();
    uint32_t points = 0;
    uint32_t freeReset = 0;
    if (result == 1)
    {
        points = reader.ReadU16();
        // Without this byte, freeReset stays 0.
        if (reader.BytesLeft() > 0) // the flag byte is optional
            freeReset = reader.ReadU8();
    }
    receiver.OnSkill_Reset(result, points, freeReset);
}
