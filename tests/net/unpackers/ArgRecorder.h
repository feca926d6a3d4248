/*
 * Records each receiver operation as one text line in calls, so unpacker tests can compare what
 * was called against expected text. Begin starts a line with the operation's name, and the
 * argument writers append to the last line; each operation here calls Begin before writing.
 * Operations for regular table rows are stamped out by including ServerMessages.inc with
 * NET_SERVER_MSG mapped through REC_PARAM and REC_PUT. Rows marked _TO or _CUSTOM expand to
 * nothing there and get hand-written or REC_SHARED overrides. Packet errors and packet ends are
 * counted apart from calls.
 */
#pragma once

// A receiver that writes down every message operation called, with its arguments, in the text form
// of the frames table (gen_server_frames.py): integers in decimal, floats as "f" and their bit
// pattern in hex, texts as "t:" and the hex of their bytes up to the terminator, blocks as "b:" and
// their hex, records as "r:" and the hex of the records passed. Operations of regular table rows are
// generated from ServerMessages.inc; the irregular ones are written out below.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/NetFields.h"
#include "net/PacketReader.h"
#include "tests/kit/Hex.h"
#include "tests/kit/NetReceiverStub.h"

namespace unpackers
{

using testkit::Hex;

class ArgRecorder : public testkit::NullTollanNet
{
public:
    // Every writer appends to calls.back(), so a writer run before any Begin would touch an empty
    // vector. Begin must always come first.
    std::vector<std::string> calls;
    int packetErrors = 0;
    int packetEnds = 0;
    // Set when a text argument had no terminator within its field and the one byte after it.
    bool unterminated = false;

    // A non-null reader counts as a packet error and a null reader as a packet end, so tests can
    // tell the two apart.
    void PacketError(PacketReader* reader) override
    {
        if (reader)
            ++packetErrors;
        else
            ++packetEnds;
    }
    // Records the opcode and how many bytes the reader had consumed when the packet was found to
    // be unhandled.
    void OnUnhandledPacket(uint16_t opcode, PacketReader& reader) override
    {
        Begin("OnUnhandledPacket");
        U(opcode);
        U(static_cast<uint32_t>(reader.BytesRead()));
    }

    // ---- the argument writers ----
    void Begin(const char* name) { calls.emplace_back(name); }
    // Unsigned and signed values are written separately, so an int32 of -5 appears as "-5" rather
    // than as 4294967291.
    void U(uint32_t v) { calls.back() += " " + std::to_string(v); }
    void I(int32_t v) { calls.back() += " " + std::to_string(v); }
    // Writes the raw bit pattern so comparisons are exact, and -0.0 or a NaN stays
    // distinguishable. 1.0f appears as " f3f800000", which fits text[16] with room to spare.
    void F(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        char text[16];
        std::snprintf(text, sizeof text, " f%08x", bits);
        calls.back() += text;
    }
    // Looks for the terminator within field+1 bytes, so a text that fills the whole field with its
    // terminator in the next byte is still accepted. For a field of 21 with 21 characters and a
    // NUL at offset 21, all 21 bytes are written. With no NUL in the 22 bytes, 21 bytes are
    // written and unterminated is set. The pointer must reach field+1 readable bytes.
    void Text(const char* text, size_t field)
    {
        const void* end = std::memchr(text, 0, field + 1);
        if (!end)
        {
            unterminated = true;
            end = text + field;
        }
        calls.back() += " t:" + Hex(text, static_cast<size_t>(static_cast<const char*>(end) - text));
    }
    void Bytes(const uint8_t* data, size_t n) { calls.back() += " b:" + Hex(data, n); }
    void Records(uint32_t count, const uint8_t* data, size_t size)
    {
        // Writes count in decimal, then count*size bytes; for example, count 3 with 5-byte records
        // writes 15 bytes.
        calls.back() += " " + std::to_string(count) + " r:" + Hex(data, count * size);
    }
    // Writes each value in decimal, comma-separated, after the tag. For example, tag 'w' with {1,
    // 2} gives " w:1,2"; an n of 0 leaves just the tag and colon.
    template <typename T> void List(char tag, const T* values, size_t n)
    {
        std::string out = std::string(" ") + tag + ":";
        for (size_t i = 0; i < n; ++i)
            out += (i ? "," : "") + std::to_string(values[i]);
        calls.back() += out;
    }

// Regular rows: the operation's parameters and the writes, generated from the fields.
#define REC_PARAM(field) REC_PARAM_##field
#define REC_PARAM_u8(n) uint32_t n
#define REC_PARAM_u16(n) uint32_t n
#define REC_PARAM_u32(n) uint32_t n
#define REC_PARAM_i8(n) int32_t n
#define REC_PARAM_i16(n) int32_t n
#define REC_PARAM_i32(n) int32_t n
#define REC_PARAM_f32(n) float n
#define REC_PARAM_text(n, N) const char* n
#define REC_PARAM_bytes(n, N) const uint8_t* n
// A records field contributes two parameters, the count and the data pointer. Its record size goes
// only to Records, and cap is not used here.
#define REC_PARAM_records8(c, n, size, cap) uint32_t c, const uint8_t *n
#define REC_PARAM_records16(c, n, size, cap) uint32_t c, const uint8_t *n
// Adds the semicolon, so each field's write becomes its own statement inside the generated body.
#define REC_PUT(field) REC_PUT_##field;
#define REC_PUT_u8(n) U(n)
#define REC_PUT_u16(n) U(n)
#define REC_PUT_u32(n) U(n)
#define REC_PUT_i8(n) I(n)
#define REC_PUT_i16(n) I(n)
#define REC_PUT_i32(n) I(n)
#define REC_PUT_f32(n) F(n)
#define REC_PUT_text(n, N) Text(n, N)
#define REC_PUT_bytes(n, N) Bytes(n, N)
#define REC_PUT_records8(c, n, size, cap) Records(c, n, size)
#define REC_PUT_records16(c, n, size, cap) Records(c, n, size)
// Every generated operation is marked override, so a row whose mapped parameter list does not
// match the receiver's signature fails to compile instead of adding an unused method.
#define NET_SERVER_MSG(opcode, Name, ...)                                                                    \
    void On##Name(NET_FOR_EACH_COMMA(REC_PARAM, __VA_ARGS__)) override                                       \
    {                                                                                                        \
        Begin("On" #Name);                                                                                   \
        NET_FOR_EACH(REC_PUT, __VA_ARGS__)                                                                   \
    }
// Rows with a shared operation or a custom layout generate nothing here; their overrides are
// written out further down.
#define NET_SERVER_MSG_TO(opcode, Name, Operation, ...)
#define NET_SERVER_MSG_CUSTOM(opcode, Name)
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG

    // ---- rows that share an operation or have an irregular layout ----
    void OnUnionParty_Break(uint32_t byServer) override
    {
        Begin("OnUnionParty_Break");
        U(byServer);
    }
    void OnChar_Logout() override
    {
        Begin("OnChar_Logout");
    }
    void OnChar_ServerMove(uint32_t address) override
    {
        Begin("OnChar_ServerMove");
        U(address);
    }
    void OnChar_QuickSlots(uint32_t count, const uint8_t* records) override
    {
        Begin("OnChar_QuickSlots");
        // Quick slot records are 5 bytes each.
        Records(count, records, 5);
    }
    // The name block is written as raw bytes rather than as text, so every one of its 21 bytes is
    // compared, including those after a terminator.
    void OnChar_ListEntry(uint32_t slot, uint32_t characterId, uint32_t timeValue, uint32_t level,
                          uint32_t race, uint32_t growType, uint32_t hair, uint32_t face, uint32_t height,
                          uint32_t charClass, uint32_t sex, uint32_t map, uint32_t str, uint32_t dex,
                          uint32_t rec, uint32_t intel, uint32_t wis, uint32_t luc, uint32_t hp, uint32_t mp,
                          uint32_t sp, const uint8_t* itemTypes, const uint8_t* itemTypeIds,
                          const uint8_t* nameBlock, const uint8_t* emblem) override
    {
        Begin("OnChar_ListEntry");
        for (uint32_t v :
             {slot, characterId, timeValue, level, race,  growType, hair, face, height, charClass, sex,
              map,  str,         dex,       rec,   intel, wis,      luc,  hp,   mp,     sp})
            U(v);
        Bytes(itemTypes, 8);
        Bytes(itemTypeIds, 8);
        Bytes(nameBlock, 21);
        Bytes(emblem, 6);
    }
    void OnChar_Inventory(uint32_t bagCount, const uint8_t* types, const uint8_t* typeIds,
                          const uint8_t* counts, const uint16_t* durabilities, const uint8_t* gem1,
                          const uint8_t* gem2, const uint8_t* gem3, const uint8_t* gem4, const uint8_t* gem5,
                          const uint8_t* gem6, const char* const* craftTexts) override
    {
        // Every per-cell array holds 144 entries whatever bagCount is, so all of them are written
        // in full.
        constexpr size_t Cells = 144;
        Begin("OnChar_Inventory");
        U(bagCount);
        Bytes(types, Cells);
        Bytes(typeIds, Cells);
        Bytes(counts, Cells);
        List('w', durabilities, Cells);
        for (const uint8_t* gem : {gem1, gem2, gem3, gem4, gem5, gem6})
            Bytes(gem, Cells);
        std::string texts = " T:";
        for (size_t i = 0; i < Cells; ++i)
        {
            const char* t = craftTexts[i];
            // Unlike Text, this searches only 21 bytes. A cell without a terminator there sets
            // unterminated and writes all 21 bytes; a cell that starts with its terminator writes
            // an empty entry between commas.
            const void* end = std::memchr(t, 0, 21);
            if (!end)
                unterminated = true;
            texts +=
                (i ? "," : "") + Hex(t, end ? static_cast<size_t>(static_cast<const char*>(end) - t) : 21);
        }
        calls.back() += texts;
    }
    void OnChar_Skills(uint32_t count, const uint16_t* skillIds, const uint8_t* levels, const uint8_t* extras,
                       const uint32_t* cooldowns) override
    {
        Begin("OnChar_Skills");
        U(count);
        // count sets the length of all four arrays; a count of 0 leaves each one empty.
        List('w', skillIds, count);
        Bytes(levels, count);
        Bytes(extras, count);
        List('d', cooldowns, count);
    }
    void OnChar_0116(const uint16_t* values) override
    {
        Begin("OnChar_0116");
        // Always 21 16-bit values, written as a 'w' list.
        List('w', values, 21);
    }
    void OnLogin_CardChallenge(const char* text, uint32_t count, const uint16_t* cells) override
    {
        Begin("OnLogin_CardChallenge");
        // The challenge text has a 15-byte field; count then gives the number of 16-bit cells.
        Text(text, 15);
        U(count);
        List('w', cells, count);
    }

    // ---- own character family ----
#define REC_ITEM_PARAMS(p)                                                                                   \
    uint32_t p##Slot, uint32_t p##Type, uint32_t p##TypeId, uint32_t p##Count, uint32_t p##Durability,       \
        uint32_t p##Gem1, uint32_t p##Gem2, uint32_t p##Gem3, uint32_t p##Gem4, uint32_t p##Gem5,            \
        uint32_t p##Gem6, const char *p##Craft
// Writes the 11 integers of an item and then its 21-byte craft text. The parameter prefix (a or b)
// keeps two items in one operation apart.
#define REC_ITEM_PUT(p)                                                                                      \
    for (uint32_t v : {p##Slot, p##Type, p##TypeId, p##Count, p##Durability, p##Gem1, p##Gem2, p##Gem3,      \
                       p##Gem4, p##Gem5, p##Gem6})                                                           \
        U(v);                                                                                                \
    Text(p##Craft, 21)
    // Each side is written as its bag followed by the full item, in the order the parameters
    // arrive.
    void OnItem_Move(uint32_t aBag, REC_ITEM_PARAMS(a), uint32_t bBag, REC_ITEM_PARAMS(b)) override
    {
        Begin("OnItem_Move");
        U(aBag);
        REC_ITEM_PUT(a);
        U(bBag);
        REC_ITEM_PUT(b);
    }
    void OnItem_MoveIn100(REC_ITEM_PARAMS(a), REC_ITEM_PARAMS(b)) override
    {
        Begin("OnItem_MoveIn100");
        REC_ITEM_PUT(a);
        REC_ITEM_PUT(b);
    }
    void OnItem_MoveIn255(REC_ITEM_PARAMS(a), REC_ITEM_PARAMS(b)) override
    {
        Begin("OnItem_MoveIn255");
        REC_ITEM_PUT(a);
        REC_ITEM_PUT(b);
    }
// The source is given only by bag and slot, and the destination as a full item.
#define REC_ITEM_TO(Name)                                                                                    \
    void Name(uint32_t bagA, uint32_t slotA, REC_ITEM_PARAMS(b)) override                                    \
    {                                                                                                        \
        Begin(#Name);                                                                                        \
        U(bagA);                                                                                             \
        U(slotA);                                                                                            \
        REC_ITEM_PUT(b);                                                                                     \
    }
// The source is only a slot, the destination is a bag plus a full item, and a trailing extra value
// follows.
#define REC_ITEM_FROM(Name)                                                                                  \
    void Name(uint32_t slotA, uint32_t bBag, REC_ITEM_PARAMS(b), uint32_t extra) override                    \
    {                                                                                                        \
        Begin(#Name);                                                                                        \
        U(slotA);                                                                                            \
        U(bBag);                                                                                             \
        REC_ITEM_PUT(b);                                                                                     \
        U(extra);                                                                                            \
    }
    // Three destination variants share one parameter shape, and the same holds for the three
    // source variants below.
    REC_ITEM_TO(OnItem_MoveTo100)
    REC_ITEM_TO(OnItem_MoveTo255)
    REC_ITEM_TO(OnItem_MoveTo200)
    REC_ITEM_FROM(OnItem_MoveFrom100)
    REC_ITEM_FROM(OnItem_MoveFrom255)
    REC_ITEM_FROM(OnItem_MoveFrom200)
    void OnItem_Pickup(uint32_t aBag, REC_ITEM_PARAMS(a)) override
    {
        Begin("OnItem_Pickup");
        U(aBag);
        REC_ITEM_PUT(a);
    }
    void OnChar_ExpChange(int32_t change) override
    {
        Begin("OnChar_ExpChange");
        // Written signed, so a negative change shows with its sign.
        I(change);
    }
    void OnChar_ExpChangeEx(int32_t change, uint32_t bonus) override
    {
        Begin("OnChar_ExpChangeEx");
        I(change);
        U(bonus);
    }
    void OnChar_ResetStats(uint32_t result, uint32_t points, uint32_t str, uint32_t rec, uint32_t intel,
                           uint32_t wis, uint32_t dex, uint32_t luc) override
    {
        Begin("OnChar_ResetStats");
        for (uint32_t v : {result, points, str, rec, intel, wis, dex, luc})
            U(v);
    }
    void OnSkill_Reset(uint32_t result, uint32_t points, uint32_t freeReset) override
    {
        Begin("OnSkill_Reset");
        U(result);
        U(points);
        U(freeReset);
    }

    // ---- details of others, movement and combat ----
    void OnUser_Appearance(uint32_t characterId, uint32_t dead, uint32_t seated, uint32_t faction,
                           uint32_t race, uint32_t hair, uint32_t face, uint32_t height, uint32_t charClass,
                           uint32_t sex, uint32_t value1, uint32_t value2, uint32_t value3,
                           const uint8_t* itemTypes, const uint8_t* itemTypeIds, const uint8_t* enchantLevels,
                           const char* name, const char* guildName, const uint8_t* emblem) override
    {
        Begin("OnUser_Appearance");
        for (uint32_t v : {characterId, dead, seated, faction, race, hair, face, height, charClass, sex,
                           value1, value2, value3})
            U(v);
        Bytes(itemTypes, 8);
        Bytes(itemTypeIds, 8);
        Bytes(enchantLevels, 8);
        Text(name, 21);
        Text(guildName, 25);
        Bytes(emblem, 6);
    }
    void OnUser_Inspect(const uint8_t* block) override
    {
        Begin("OnUser_Inspect");
        // A fixed block of 3 + 13*32 = 419 bytes.
        Bytes(block, 3 + 13 * 32);
    }
    void OnChar_Move(uint32_t characterId, uint32_t motion, uint32_t modeFlag, uint32_t notMoving,
                     uint32_t direction, float x, float y, float z) override
    {
        Begin("OnChar_Move");
        for (uint32_t v : {characterId, motion, modeFlag, notMoving, direction})
            U(v);
        // Position values go through F, so they are compared bit for bit.
        F(x);
        F(y);
        F(z);
    }
    void OnChar_Equipment(uint32_t characterId, uint32_t slot, uint32_t type, uint32_t typeId,
                          uint32_t enchantLevel, const uint8_t* emblem) override
    {
        Begin("OnChar_Equipment");
        for (uint32_t v : {characterId, slot, type, typeId, enchantLevel})
            U(v);
        Bytes(emblem, 6);
    }
    void OnChar_0523(uint32_t characterId, uint32_t shopOpen, const char* title) override
    {
        Begin("OnChar_0523");
        U(characterId);
        U(shopOpen);
        // The title field is 124 bytes.
        Text(title, 124);
    }
    void OnChar_Level(uint32_t withEffect, uint32_t characterId, uint32_t level, uint32_t statPoints,
                      uint32_t skillPoints, uint32_t expLevelStart, uint32_t expNextLevel) override
    {
        Begin("OnChar_Level");
        for (uint32_t v :
             {withEffect, characterId, level, statPoints, skillPoints, expLevelStart, expNextLevel})
            U(v);
    }

    // ---- NPC shop, storage, crafting and quests ----
    void OnShop_List(uint32_t count, const uint8_t* types, const uint8_t* typeIds) override
    {
        Begin("OnShop_List");
        U(count);
        // Always 20 entries each, whatever count says.
        Bytes(types, 20);
        Bytes(typeIds, 20);
    }
    void OnShop_0711(uint32_t storageMoney, uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count,
                     uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4,
                     uint32_t gem5, uint32_t gem6, const char* craftText) override
    {
        Begin("OnShop_0711");
        for (uint32_t v :
             {storageMoney, slot, type, typeId, count, durability, gem1, gem2, gem3, gem4, gem5, gem6})
            U(v);
        Text(craftText, 21);
    }
    void OnGem_RemoveEx(uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                        const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts,
                        uint32_t money, uint32_t position) override
    {
        Begin("OnGem_RemoveEx");
        // Same writes as OnGem_Remove, followed by position.
        GemBlocks(result, bag, slot, gemBags, gemSlots, gemTypeIds, gemCounts, money);
        U(position);
    }
    void OnGem_Remove(uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                      const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts,
                      uint32_t money) override
    {
        Begin("OnGem_Remove");
        GemBlocks(result, bag, slot, gemBags, gemSlots, gemTypeIds, gemCounts, money);
    }
    // Writes arguments only, with no Begin, so every caller must call Begin first. Each gem array
    // is 6 bytes.
    void GemBlocks(uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                   const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts,
                   uint32_t money)
    {
        U(result);
        U(bag);
        U(slot);
        for (const uint8_t* b : {gemBags, gemSlots, gemTypeIds, gemCounts})
            Bytes(b, 6);
        U(money);
    }
    void OnItemCompose_Make(uint32_t result, uint32_t bag, uint32_t slot, const char* craftText) override
    {
        Begin("OnItemCompose_Make");
        U(result);
        U(bag);
        U(slot);
        Text(craftText, 21);
    }
// Both crafting replies have the same 13 integers followed by a 21-byte craft text.
#define REC_INVENTORY(Name)                                                                                  \
    void Name(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,                  \
              uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4,               \
              uint32_t gem5, uint32_t gem6, uint32_t count, const char* craftText) override                  \
    {                                                                                                        \
        Begin(#Name);                                                                                        \
        for (uint32_t v :                                                                                    \
             {result, bag, slot, type, typeId, durability, gem1, gem2, gem3, gem4, gem5, gem6, count})       \
            U(v);                                                                                            \
        Text(craftText, 21);                                                                                 \
    }
    REC_INVENTORY(OnCraft_080B)
    REC_INVENTORY(OnCraft_080D)
    void OnQuest_0906(uint32_t count, const uint8_t* records) override
    {
        Begin("OnQuest_0906");
        // Quest records are 3 bytes each.
        Records(count, records, 3);
    }

    // ---- party and guild ----
    void OnParty_Join(uint32_t leaderIndex, uint32_t count, const uint8_t* slots) override
    {
        Begin("OnParty_Join");
        U(leaderIndex);
        U(count);
        // A fixed 8*1859 = 14872 bytes, not sized by count.
        Bytes(slots, 8 * 1859);
    }
    void OnParty_0B04(const uint8_t* member) override
    {
        Begin("OnParty_0B04");
        // 67 + 255*7 = 1852 bytes.
        Bytes(member, 67 + 255 * 7);
    }
    void OnUnionParty_Join(const uint8_t* member) override
    {
        Begin("OnUnionParty_Join");
        // The same member block as OnParty_0B04 with 2 more bytes in front: 1854 in all.
        Bytes(member, 2 + 67 + 255 * 7);
    }
    void OnParty_0B0B(uint32_t leaderSlot, uint32_t subLeaderSlot, uint32_t value1, uint32_t divisionType,
                      uint32_t value2, uint32_t autoJoin, uint32_t count, const uint8_t* slots) override
    {
        Begin("OnParty_0B0B");
        for (uint32_t v : {leaderSlot, subLeaderSlot, value1, divisionType, value2, autoJoin, count})
            U(v);
        // A fixed 30*1861 = 55830 bytes.
        Bytes(slots, 30 * 1861);
    }
    void OnGuild_0D21(uint32_t result, uint32_t guildId, uint32_t value, const char* guildName) override
    {
        Begin("OnGuild_0D21");
        U(result);
        U(guildId);
        U(value);
        Text(guildName, 25);
    }
// Uses fixed parameter names, so REC_WAREHOUSE_PUT only works inside an operation whose parameters
// came from this macro.
#define REC_WAREHOUSE_PARAMS                                                                                 \
    uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count, uint32_t durability, uint32_t gem1,       \
        uint32_t gem2, uint32_t gem3, uint32_t gem4, uint32_t gem5, uint32_t gem6, const char *craftText
#define REC_WAREHOUSE_PUT                                                                                    \
    for (uint32_t v : {slot, type, typeId, count, durability, gem1, gem2, gem3, gem4, gem5, gem6})           \
        U(v);                                                                                                \
    Text(craftText, 21)
    void OnGuild_StoreItem(REC_WAREHOUSE_PARAMS) override
    {
        Begin("OnGuild_StoreItem");
        REC_WAREHOUSE_PUT;
    }
    void OnGuild_StoreItem2(REC_WAREHOUSE_PARAMS, uint32_t value) override
    {
        Begin("OnGuild_StoreItem2");
        REC_WAREHOUSE_PUT;
        U(value);
    }
    void OnGuild_0D32(REC_WAREHOUSE_PARAMS, uint32_t value) override
    {
        Begin("OnGuild_0D32");
        REC_WAREHOUSE_PUT;
        U(value);
    }

// Operations that several opcodes share (the rows name them with NET_SERVER_MSG_TO): written once
// here, with the fields of the rows; flag(n) is the row's constant.
#define REC_PARAM_flag(n) uint32_t n
#define REC_PUT_flag(n) U(n)
// Works like NET_SERVER_MSG but is named by the shared operation. A row's constant flag becomes an
// ordinary uint32_t parameter, so the recorded line shows which row called it.
#define REC_SHARED(Operation, ...)                                                                           \
    void Operation(NET_FOR_EACH_COMMA(REC_PARAM, __VA_ARGS__)) override                                      \
    {                                                                                                        \
        Begin(#Operation);                                                                                   \
        NET_FOR_EACH(REC_PUT, __VA_ARGS__)                                                                   \
    }
    // unionParty is the flag each calling row fixes, so party rows and union-party rows give the
    // same line except for that last value.
    REC_SHARED(OnParty_ItemGet, u32(characterId), u8(type), u8(typeId), flag(unionParty))
    REC_SHARED(OnPartyMember_VitalMax, u32(characterId), u8(vital), u32(maximum), flag(unionParty))
    REC_SHARED(OnPartyMember_Vital, u32(characterId), u8(vital), u16(value), flag(unionParty))
    REC_SHARED(OnPartyMember_VitalMaxAll, u32(characterId), u32(max0), u32(max1), u32(max2), flag(unionParty))
    REC_SHARED(OnPartyMember_Buff, u32(characterId), u16(skillId), u8(level), flag(unionParty))
    REC_SHARED(OnPartyMember_BuffRemove, u32(characterId), u16(skillId), u8(level), flag(unionParty))
    REC_SHARED(OnPartyMember_BuffClear, u32(characterId), flag(unionParty))
    REC_SHARED(OnPartyMember_Position, u32(characterId), u16(mapId), f32(x), f32(y), f32(z), flag(unionParty))
    REC_SHARED(OnPartyMember_Vitals, u32(characterId), u32(value0), u32(value1), u32(value2),
               flag(unionParty))
    REC_SHARED(OnPartyMember_0C09, u32(characterId), u16(level), flag(unionParty))

    // ---- priest and chat ----
    void OnPriest_0F01(uint32_t result, uint32_t value1, uint32_t value2, uint32_t value3, uint32_t value4,
                       uint32_t value5) override
    {
        Begin("OnPriest_0F01");
        for (uint32_t v : {result, value1, value2, value3, value4, value5})
            U(v);
    }
    void OnChat_Normal(uint32_t gm, uint32_t party, uint32_t speakerId, uint32_t length,
                       const char* text) override
    {
        Begin("OnChat_Normal");
        for (uint32_t v : {gm, party, speakerId, length})
            U(v);
        // Chat texts have a 128-byte field.
        Text(text, 128);
    }
    void OnChat_Whisper(uint32_t echo, uint32_t gm, uint32_t variant, const char* name, uint32_t length,
                        const char* text) override
    {
        Begin("OnChat_Whisper");
        U(echo);
        U(gm);
        U(variant);
        if (variant >= 4) // a monster id in the name position
            Bytes(reinterpret_cast<const uint8_t*>(name), 4);
        else
            Text(name, 21);
        U(length);
        Text(text, 128);
    }
    void OnChat_Area(uint32_t speakerId, uint32_t length, const char* text) override
    {
        Begin("OnChat_Area");
        U(speakerId);
        U(length);
        Text(text, 128);
    }
    void OnChat_1111(const char* name, uint32_t length, const char* text) override
    {
        Begin("OnChat_1111");
        Text(name, 21);
        U(length);
        Text(text, 128);
    }
    void OnChat_1112(const char* text) override
    {
        Begin("OnChat_1112");
        // 1024-byte field.
        Text(text, 1024);
    }
    void OnGmChat_F106(uint32_t length, const char* text) override
    {
        Begin("OnGmChat_F106");
        U(length);
        // 2000-byte field.
        Text(text, 2000);
    }

    // ---- community, shops, gift box, item box and warehouse ----
    void OnFriend_List(const uint8_t* entry) override
    {
        Begin("OnFriend_List");
        // Friend entries are 80 bytes; block entries below are 78.
        Bytes(entry, 80);
    }
    void OnBlock_List(const uint8_t* entry) override
    {
        Begin("OnBlock_List");
        Bytes(entry, 78);
    }
    void OnFriend_Memo(uint32_t characterId, uint32_t length, const char* memo) override
    {
        Begin("OnFriend_Memo");
        U(characterId);
        U(length);
        Text(memo, 51);
    }
    void OnBlock_Memo(uint32_t characterId, uint32_t length, const char* memo) override
    {
        Begin("OnBlock_Memo");
        U(characterId);
        U(length);
        Text(memo, 51);
    }
    void OnPartyFinder_Entry(const uint8_t* entry) override
    {
        Begin("OnPartyFinder_Entry");
        Bytes(entry, 23);
    }
    void OnSelfShop_Buy(uint32_t result, uint32_t money, uint32_t index, uint32_t goodsLeft, uint32_t bag,
                        uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count, uint32_t durability,
                        const uint8_t* gems, const char* craftText) override
    {
        Begin("OnSelfShop_Buy");
        for (uint32_t v : {result, money, index, goodsLeft, bag, slot, type, typeId, count, durability})
            U(v);
        // The six gems arrive as one 6-byte block, not as separate values.
        Bytes(gems, 6);
        Text(craftText, 21);
    }
    void OnPointShop_Buy(uint32_t result, uint32_t balance, const char* product, uint32_t value1,
                         uint32_t value2, uint32_t count, const uint8_t* records) override
    {
        Begin("OnPointShop_Buy");
        U(result);
        U(balance);
        Text(product, 21);
        U(value1);
        U(value2);
        // Purchased records are 5 bytes each.
        Records(count, records, 5);
    }
    void OnPointShop_Gift(uint32_t result, const char* receiver, uint32_t pointsLeft, const char* product,
                          uint32_t value1, uint32_t value2) override
    {
        Begin("OnPointShop_Gift");
        U(result);
        Text(receiver, 21);
        U(pointsLeft);
        Text(product, 21);
        U(value1);
        U(value2);
    }
    void OnPointShop_2604(const char* sender, const char* product, uint32_t index, uint32_t type,
                          uint32_t typeId, uint32_t count) override
    {
        Begin("OnPointShop_2604");
        Text(sender, 21);
        Text(product, 21);
        for (uint32_t v : {index, type, typeId, count})
            U(v);
    }
    void OnGift_Slot(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count) override
    {
        Begin("OnGift_Slot");
        for (uint32_t v : {slot, type, typeId, count})
            U(v);
    }
    void OnBank_Slot(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count) override
    {
        Begin("OnBank_Slot");
        for (uint32_t v : {slot, type, typeId, count})
            U(v);
    }
    void OnGift_SlotClear(uint32_t slot) override
    {
        Begin("OnGift_SlotClear");
        U(slot);
    }
    void OnItemBox_Item(REC_WAREHOUSE_PARAMS) override
    {
        Begin("OnItemBox_Item");
        REC_WAREHOUSE_PUT;
    }
    void OnItemBox_2702(REC_WAREHOUSE_PARAMS) override
    {
        Begin("OnItemBox_2702");
        REC_WAREHOUSE_PUT;
    }
    // The row's constant comes first, then the result byte.
    REC_SHARED(OnItemBox_Open, flag(zero), u8(result))

    // ---- GM command replies ----
    void OnGm_UqGet(uint32_t petitionId, uint32_t value1, uint32_t value2, const char* name, uint32_t length,
                    const char* text) override
    {
        Begin("OnGm_UqGet");
        U(petitionId);
        U(value1);
        U(value2);
        Text(name, 21);
        U(length);
        // The text field here is 1000 bytes, not the 1024 used by notices.
        Text(text, 1000);
    }
    void OnGm_Command(const char* text) override
    {
        Begin("OnGm_Command");
        Text(text, 256);
    }
    void OnGm_Query(const uint8_t* image) override
    {
        Begin("OnGm_Query");
        // A fixed 35 + 13*32 = 451 bytes.
        Bytes(image, 35 + 13 * 32);
    }
// All seven notice operations take only a text, with a 1024-byte field.
#define REC_NOTICE(Name)                                                                                     \
    void Name(const char* text) override                                                                     \
    {                                                                                                        \
        Begin(#Name);                                                                                        \
        Text(text, 1024);                                                                                    \
    }
    REC_NOTICE(OnGm_NoticeGm)
    REC_NOTICE(OnGm_NoticeChat)
    REC_NOTICE(OnGm_NoticeWhisper)
    REC_NOTICE(OnGm_NoticeZone)
    REC_NOTICE(OnGm_NoticeCountry)
    REC_NOTICE(OnGm_Notice)
    REC_NOTICE(OnGm_Warning)
};

} // namespace unpackers
