/*
 * Fills the sample item table with the repairer's and the remake NPC's items. CraftRecord starts
 * each record: it pads the type's list with plain MakeItem rows up to the wanted id, resets that
 * row and returns its 81-byte fixed block. The helpers then write the block by byte offset through
 * chained Set8/Set16/Set32 calls. AddCraftingItems first grows the table to 101 types, since types
 * index from 1 and reach 101.
 */
#include "tools/mkdata/CraftingSamples.h"

#include <string>

namespace mkdata
{

namespace
{

using namespace CraftingSamples;

// The record of `at`, the records before it filled with plain samples.
FixedBlock<81>& CraftRecord(ItemTable& types, SampleItem at, const char* name)
{
    // Types and type ids are both 1-based. For example, BladeLapis {30, 9} on an empty list pushes
    // plain ids 1 to 9, then replaces id 9. An existing row is overwritten whole. The returned
    // reference stays valid only until that type's list grows again.
    std::vector<ItemRow>& records = types[at.type - 1u];
    while (records.size() < at.typeId)
        records.push_back(MakeItem(at.type, int(records.size()) + 1));
    ItemRow& r = records[at.typeId - 1u];
    r = MakeItem(at.type, at.typeId);
    r.name = name;
    return r.fixed;
}

// Family rule bytes: the required level (weapons), flags 1 to 6 (bytes 6 to 11), 7 (byte 12),
// 8 (byte 13) and 9 (bytes 16 and 17).
void FitFamilies(FixedBlock<81>& f, bool weapons, bool armour, bool others)
{
    f.Set16(4, weapons ? 1 : 0);
    for (int b = 6; b <= 11; ++b)
        f.Set8(b, armour ? 1 : 0);
    f.Set8(12, others ? 1 : 0).Set8(13, others ? 1 : 0).Set16(16, others ? 1 : 0);
}

// A stone (lapis or lapisian): its grade, sockets, minimum target level and rate value; stones
// add nothing to the durability of what they sit in.
FixedBlock<81>& CraftStone(ItemTable& types, SampleItem at, const char* name, int grade, int sockets)
{
    FixedBlock<81>& f = CraftRecord(types, at, name);
    // Bytes 22, 28, 35 and 37 are zeroed here, so callers set their own values afterwards.
    // HeroLapis writes 50 at 22, and VolatileLapis writes 10 at 28.
    f.Set8(31, grade).Set8(36, sockets).Set16(37, 0).Set16(22, 0).Set16(28, 0).Set8(35, 0);
    return f;
}

void AddStones(ItemTable& types)
{
    FitFamilies(CraftStone(types, BladeLapis, "Lapis of Blades", 30, 1), true, false, false);
    FitFamilies(CraftStone(types, GuardLapis, "Lapis of Guarding", 32, 1), false, true, false);
    FitFamilies(CraftStone(types, TwinLapis, "Twin Lapis", 40, 2), true, true, true);
    FitFamilies(CraftStone(types, HeroLapis, "Lapis of Heroes", 32, 1).Set16(22, 50), true, true, true);
    FitFamilies(CraftStone(types, VolatileLapis, "Volatile Lapis", 30, 1).Set16(28, 10), true, true, true);
    FitFamilies(CraftStone(types, EdgeLapisian, "Lapisian of Edges", 31, 0), true, false, false);
    FitFamilies(CraftStone(types, PlateLapisian, "Lapisian of Plates", 33, 0), false, true, false);
    FitFamilies(CraftStone(types, HeroLapisian, "Greater Lapisian", 98, 0).Set16(22, 50), true, true, true);
}

void AddAids(ItemTable& types)
{
    // Each aid stores its special kind at byte 35 and its rate at 28, and clears bytes 4, 36 and
    // 37.
    auto aid = [&types](SampleItem at, const char* name, int kind, int rate)
    { CraftRecord(types, at, name).Set8(35, kind).Set16(28, rate).Set16(4, 0).Set8(36, 0).Set16(37, 0); };
    aid(LuckCharm, "Luck Charm", 36, 150);
    aid(SureCharm, "Sure Charm", 69, 100);
    aid(ExtractCharm, "Extraction Charm", 58, 80);
    aid(WardingStone, "Warding Stone", 57, 0);
    // Byte 18 is the stack size of 50.
    CraftRecord(types, LapisianDust, "Lapisian Dust").Set16(18, 50).Set16(4, 0).Set8(36, 0).Set16(37, 0);
}

void AddFamilyPieces(ItemTable& types)
{
    int n = 0;
    for (uint8_t type : kFamilyTypes)
    {
        const std::string name = "Socketed Piece " + std::to_string(type);
        FixedBlock<81>& f =
            CraftRecord(types, {type, kFamilyPieceId}, type == 1 ? "Notched Sword" : name.c_str());
        // n counts every family type, the sword included, so sockets follow n % 7 after the
        // sword's 3. Type 16 (n = 1) gets 1, type 22 (n = 7) gets 0, and type 40 (n = 9) gets 2.
        f.Set16(4, 10).Set8(36, type == 1 ? 3 : n % 7).Set16(37, kPieceDurability).Set16(28, 0);
        // Only type 23 gets the four-digit material code 7800; every other piece gets kDustCode.
        f.Set16(26, type == 23 ? 7800 : kDustCode).Set32(71, uint32_t(kPiecePrice));
        ++n;
    }
}

void AddCombinationItems(ItemTable& types)
{
    namespace c = CombinationSamples;
    // This also clears byte 36, so the socket count that CraftStone wrote is reset to 0.
    auto plain = [](FixedBlock<81>& f) -> FixedBlock<81>& { return f.Set16(4, 0).Set8(36, 0).Set16(37, 0); };
    plain(CraftStone(types, c::LightLapis, "Lapis of Mixing", 40, 1)).Set16(75, 35);
    plain(CraftStone(types, c::HeavyLapis, "Heavy Lapis", 40, 1)).Set16(75, 36);
    plain(CraftStone(types, c::SealedLapis, "Sealed Lapis", 99, 1)).Set16(75, 35);
    plain(CraftRecord(types, c::LapisCatalyst, "Lapis Catalyst")).Set8(35, 85).Set16(18, 50);
    plain(CraftRecord(types, c::LapisianCatalyst, "Lapisian Catalyst")).Set8(35, 92).Set16(18, 50);
    plain(CraftRecord(types, c::AdditionHint, "Rune Addition"));
    plain(CraftRecord(types, c::RuneBase, "Rune Stone")).Set8(35, 62).Set16(18, 50);
    for (uint8_t k = 0; k < c::kAdditionKinds; ++k)
    {
        const std::string name = "Rune Addition " + std::to_string(93 + k);
        // k runs 0 to 5, giving ids 101/11 to 101/16 with kinds 93 to 98.
        plain(CraftRecord(types, {c::FirstAddition.type, uint8_t(c::FirstAddition.typeId + k)}, name.c_str()))
            .Set8(35, 93 + k);
    }
}

} // namespace

void AddCraftingItems(ItemTable& types)
{
    // The table only ever grows here; a larger table keeps its size.
    if (types.size() < 101)
        types.resize(101);
    AddStones(types);
    AddAids(types);
    AddFamilyPieces(types);
    AddCombinationItems(types);
}

} // namespace mkdata
