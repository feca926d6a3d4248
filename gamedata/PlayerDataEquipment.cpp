// What an item type means for the equipment, who may wear what, gem sums, durability wear and
// the room left in the bags.
#include "gamedata/CPlayerData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "corelibs/tqcommon/tqLogger.h"
#include "platform/sys/CrtRand.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"

namespace
{

// Returned by GetEquipSlotForItemType for types that fit no equipment slot.
constexpr uint8_t kNotEquippable = 14;
// Equipment slot of the weapon in bag 0, the bag of worn items.
constexpr int32_t kWeaponSlot = 5;
constexpr float kUiSoundDistance = 1000.0f;
// Inventory bags that can exist: bags 1 and 2 always, 3 to 5 as far as ExtraBags allows.
constexpr int kLastBag = BagCount - 1;

// Linear membership test over a short literal list of types.
bool In(uint8_t type, std::initializer_list<uint8_t> set)
{
    for (uint8_t t : set)
        if (t == type)
            return true;
    return false;
}

bool IsWeaponType(uint8_t type)
{
    // Types 1 to 15 and 45 to 65 are weapons; all of them go to equipment slot 5.
    return (type >= 1 && type <= 15) || (type >= 45 && type <= 65);
}

bool ValidSlot(int32_t bag, int32_t slot)
{
    return bag >= 0 && bag < BagCount && slot >= 0 && slot < BagSlotCount;
}

struct MotionBlock
{
    int32_t stance;
    int32_t attack;
    int32_t randomSpan; // attack motion + rand() % (span + 1)
    int32_t last;
};

// Lists are checked in order; a type found in none gets the default block 0, 1, 0, 2.
MotionBlock WeaponMotions(uint8_t type)
{
    if (In(type, {2, 4, 8, 46, 48, 55, 56}))
        return {23, 24, 3, 29};
    if (In(type, {13, 62, 63}))
        return {30, 31, 0, 33};
    if (In(type, {1, 3, 7, 45, 47, 53, 54}))
        return {34, 35, 3, 40};
    if (In(type, {5, 49, 50}))
        return {41, 42, 3, 47};
    if (In(type, {6, 51, 52}))
        return {48, 49, 3, 54};
    if (In(type, {11, 14, 59, 64}))
        return {55, 56, 0, 58};
    if (In(type, {12, 60, 61}))
        return {59, 60, 1, 63};
    if (In(type, {9, 57}))
        return {64, 65, 3, 70};
    if (In(type, {15, 65}))
        return {71, 72, 3, 77};
    if (In(type, {10, 58}))
        return {78, 79, 3, 84};
    return {0, 1, 0, 2};
}

} // namespace

bool CPlayerData::IsUsableItemType(uint8_t type)
{
    return In(type, {25, 38, 41, 44, 78, 79, 80, 100, 101, 102, 103});
}

uint8_t CPlayerData::GetEquipSlotForItemType(uint8_t type)
{
    // Weapons are tested first; after that each armour family lists six types, and the first list
    // holding the type decides the slot.
    if (IsWeaponType(type))
        return 5;
    if (In(type, {16, 31, 66, 72, 81, 87}))
        return 0;
    if (In(type, {17, 32, 67, 73, 82, 88}))
        return 1;
    if (In(type, {18, 33, 68, 74, 83, 89}))
        return 2;
    if (In(type, {20, 35, 70, 76, 85, 91}))
        return 3;
    if (In(type, {21, 36, 71, 77, 86, 92}))
        return 4;
    if (In(type, {19, 34, 69, 75, 84, 90}))
        return 6;
    if (In(type, {22, 37}))
        return 9;
    if (In(type, {23, 96}))
        return 8;
    if (In(type, {24, 39}))
        return 7;
    if (In(type, {40, 97}))
        return 11;
    if (type == 42)
        return 13;
    return kNotEquippable;
}

bool CPlayerData::IsTwoHandedWeaponType(uint8_t type)
{
    // Two-handed types are 2, 4, 5, 6, 8 to 15, 46, 48 to 52 and 55 to 65, which leaves 1, 3, 7,
    // 45, 47, 53 and 54 as one-handed weapons.
    return In(type, {2, 4, 5, 6, 46}) || (type >= 8 && type <= 15) || (type >= 48 && type <= 52) ||
           (type >= 55 && type <= 65);
}

bool CPlayerData::IsRangedWeaponType(uint8_t type)
{
    return In(type, {11, 13, 14, 59, 62, 63, 64});
}

const char* CPlayerData::EquipSoundForItemType(uint8_t type)
{
    struct Row
    {
        std::initializer_list<uint8_t> types;
        const char* wave;
    };
    static const Row rows[] = {
        {{17, 32, 67, 73, 82, 88}, "ui_armor000.wav"},
        {{18, 33, 68, 74, 83, 89}, "ui_armor001.wav"},
        {{16, 31, 66, 72, 81, 87}, "ui_armor002.wav"},
        {{20, 35, 70, 76, 85, 91}, "ui_armor003.wav"},
        {{21, 36, 71, 77, 86, 92}, "ui_armor004.wav"},
        {{19, 34, 69, 75, 84, 90}, "ui_armor005.wav"},
        {{5, 49, 50}, "ui_armor006.wav"},
        {{12, 60, 61}, "ui_armor007.wav"},
        {{6, 11, 51, 52, 59}, "ui_armor008.wav"},
        {{15, 65}, "ui_armor009.wav"},
        {{7, 53, 54}, "ui_armor010.wav"},
        {{8, 55, 56}, "ui_armor011.wav"},
        {{3, 47}, "ui_armor012.wav"},
        {{4, 48}, "ui_armor013.wav"},
        {{1, 45}, "ui_armor014.wav"},
        {{2, 46}, "ui_armor015.wav"},
        {{9, 10, 57, 58}, "ui_armor016.wav"},
        {{13, 62, 63}, "ui_armor017.wav"},
        {{14, 64}, "ui_armor018.wav"},
        {{22, 37, 94}, "ui_armor019.wav"},
        {{23, 96}, "ui_armor020.wav"},
        {{40, 97}, "ui_armor021.wav"},
        {{24, 39}, "ui_armor022.wav"},
        {{26}, "ui_armor024.wav"},
    };
    // The first row holding the type wins; a type in no row gets ui_armor023.wav.
    for (const Row& row : rows)
        if (In(type, row.types))
            return row.wave;
    return "ui_armor023.wav";
}

void CPlayerData::PlayEquipSound(uint8_t type)
{
    if (Hooks.PlayCameraSound)
        Hooks.PlayCameraSound(EquipSoundForItemType(type), kUiSoundDistance);
}

// The checks run in a fixed order and the first failure decides the result: -2 for no slot or
// record, 0 level, 2 race, 3 growth, 5 sex, 4 class, and -1 when the item may be worn. The
// non-negative codes index ShowEquipError's texts.
int32_t CPlayerData::EquipRefusal(int32_t bag, int32_t slot) const
{
    if (!ValidSlot(bag, slot))
        return -2;
    const ITEM_DATA& item = Bags[bag][slot];
    const ITEM_INFO* info = GameTables.GetItemInfo(item.Type, item.TypeId);
    if (!info)
        return -2;
    if (Level < info->RequiredLevel)
        return 0;
    bool raceOk = true;
    // RaceRule values above 5 allow every race.
    switch (info->RaceRule)
    {
    case 0:
        raceOk = Race == 0;
        break;
    case 1:
        raceOk = Race == 1;
        break;
    case 2:
        raceOk = Race == 0 || Race == 1;
        break;
    case 3:
        raceOk = Race == 3;
        break;
    case 4:
        raceOk = Race == 2;
        break;
    case 5:
        raceOk = Race == 2 || Race == 3;
        break;
    default:
        break;
    }
    if (!raceOk)
        return 2;
    const uint8_t g = info->RequiredGrow;
    bool growOk = true;
    // A higher Grow allows more: Grow 0 takes only RequiredGrow 0, Grow 1 up to 1, Grow 2 anything
    // but 3, and Grow 3 or above everything.
    switch (Grow)
    {
    case 0:
        growOk = g == 0;
        break;
    case 1:
        growOk = g <= 1;
        break;
    case 2:
        growOk = g != 3;
        break;
    default:
        break;
    }
    if (!growOk)
        return 3;
    // Kind 64 is only for Sex 0 and kind 65 only for Sex 1.
    if ((info->Kind == 64 && Sex != 0) || (info->Kind == 65 && Sex != 1))
        return 5;
    // A Class above 5 is refused before it can index the six class flags.
    if (Class > 5 || info->ClassFlags[Class] == 0)
        return 4;
    return -1;
}

bool CPlayerData::CanEquip(int32_t bag, int32_t slot)
{
    const int32_t reason = EquipRefusal(bag, slot);
    // Only refusals of 0 and up show a message; -2 fails without one.
    if (reason >= 0)
        ShowEquipError(reason);
    return reason == -1;
}

void CPlayerData::ShowEquipError(int32_t reason)
{
    static const int32_t texts[] = {311, 245, 246, 247, 248, 5423};
    // Reasons outside 0 to 5 print nothing but still play the error sound.
    if (reason >= 0 && reason < 6)
        PrintText(17, GetMsg(texts[reason]));
    if (Hooks.PlayCameraSound)
        Hooks.PlayCameraSound("ui_error001.wav", kUiSoundDistance);
}

namespace
{
// The gem's three bonuses go to the first, third and second sum.
void ApplyGems(CPlayerData& pd, int32_t equipmentSlot, int sign)
{
    // A slot outside the equipment bag's range changes no sum.
    if (equipmentSlot < 0 || equipmentSlot >= BagSlotCount)
        return;
    // Maps bonus values Values39[4], [5] and [6] to sums 0, 2 and 1.
    static const int target[3] = {0, 2, 1};
    for (uint8_t gem : pd.Bags[0][equipmentSlot].Gems)
    {
        if (gem == 0)
            continue;
        // Each non-zero gem byte is looked up as a type-30 item id; gems without a record are
        // skipped.
        const ITEM_INFO* info = pd.GameTables.GetItemInfo(30, gem);
        if (!info)
            continue;
        for (int i = 0; i < 3; ++i)
            pd.GemStatSums[target[i]] =
                static_cast<uint16_t>(pd.GemStatSums[target[i]] + sign * info->Values39[4 + i]);
    }
}
} // namespace

void CPlayerData::AddGemStats(int32_t equipmentSlot)
{
    ApplyGems(*this, equipmentSlot, 1);
}

void CPlayerData::RemoveGemStats(int32_t equipmentSlot)
{
    ApplyGems(*this, equipmentSlot, -1);
}

void CPlayerData::WearWeapon(int32_t hitKind, uint32_t attackerId)
{
    // No wear while wear is switched off, in service kind 2, or when the attacker is not the own
    // character.
    if (NoWeaponWear || ServiceKind == 2 || attackerId != OwnId)
        return;
    const bool everyHit = FeatureDefined(Feature::WearOnEveryHit);
    // Hit kind 1 always wears the weapon; hit kind 0 does so only where WearOnEveryHit is defined.
    if (!(hitKind == 1 || (everyHit && hitKind == 0)))
        return;
    uint16_t& durability = Bags[0][kWeaponSlot].Durability;
    if (durability > 0)
        --durability;
}

void CPlayerData::WearArmor(int32_t hitKind, uint32_t targetId)
{
    // The release hook runs before any early return, for every target.
    if (Hooks.ReleaseHeldCharacter)
        Hooks.ReleaseHeldCharacter(targetId);
    if (NoWeaponWear || ServiceKind == 2 || targetId != OwnId || hitKind == 3)
        return;
    // ArmorWearIndex keeps its place between hits, so successive hits move through slots 6, 0, 1,
    // 3, 2, 4.
    static const int rotation[6] = {6, 0, 1, 3, 2, 4};
    if (ArmorWearIndex > 5)
        ArmorWearIndex = 0;
    // Walks from the saved position to the end of the rotation and wears the first occupied slot
    // with durability left. Position 5 ends the walk even when nothing was worn. Example: index 4
    // with slot 2 empty and slot 4 worn out wears nothing and leaves the index at 0.
    while (true)
    {
        const int slot = rotation[ArmorWearIndex];
        const bool wrapped = ArmorWearIndex == 5;
        ArmorWearIndex = wrapped ? 0 : ArmorWearIndex + 1;
        uint16_t& durability = Bags[0][slot].Durability;
        if (Bags[0][slot].Type != 0 && durability > 0)
        {
            --durability;
            return;
        }
        if (wrapped)
            return;
    }
}

namespace
{
int CountFreeSlots(const CPlayerData& pd)
{
    // The server's ExtraBags may claim more than the five inventory bags there are.
    const int lastBag = std::min(kLastBag, 2 + pd.ExtraBags);
    int free = 0;
    // Bag 0 holds worn items and is skipped; ExtraBags 1 counts bags 1 to 3.
    for (int bag = 1; bag <= lastBag; ++bag)
        for (const ITEM_DATA& item : pd.Bags[bag])
            free += item.Type == 0 ? 1 : 0;
    return free;
}
} // namespace

bool CPlayerData::HasFreeSlots(int32_t a, int32_t b, int32_t c) const
{
    // Each non-zero argument needs one free slot: arguments 5, 0, 7 need two.
    const int needed = (a != 0) + (b != 0) + (c != 0);
    return needed == 0 || CountFreeSlots(*this) >= needed;
}

bool CPlayerData::HasFreeSlotForReward(uint32_t rewardA, uint32_t rewardB, uint32_t rewardC) const
{
    // Any non-zero reward needs just one free slot, however many are set.
    return (rewardA == 0 && rewardB == 0 && rewardC == 0) || CountFreeSlots(*this) >= 1;
}

bool CPlayerData::HasItemCount(uint8_t type, uint8_t typeId, uint32_t required, uint32_t& sum) const
{
    // typeId 0 or required 0 counts as met and leaves sum untouched; sum is added to, not reset,
    // so its start value comes from the caller.
    if (typeId == 0 || required == 0)
        return true;
    // Searches every inventory bag up to kLastBag, whatever ExtraBags says.
    for (int bag = 1; bag <= kLastBag; ++bag)
        for (const ITEM_DATA& item : Bags[bag])
            if (item.Type == type && item.TypeId == typeId)
                sum += item.Count;
    return sum >= required;
}

bool CPlayerData::AreExtraBagsEmpty() const
{
    // Bags 3 and up are the extra bags.
    for (int bag = 3; bag <= kLastBag; ++bag)
        for (const ITEM_DATA& item : Bags[bag])
            if (item.Type != 0)
                return false;
    return true;
}

uint8_t CPlayerData::ItemTypeToPartIndex(uint8_t type)
{
    if (In(type, {38, 41, 43, 44, 94}))
        return 25;
    if (type >= 45 && type <= 65)
    {
        // Types 45 to 65 fold onto the part indices of weapons 1 to 15: 49 and 50 both give 5.
        static const uint8_t weapons[21] = {1, 2, 3,  4,  5,  5,  6,  6,  7,  7, 8,
                                            8, 9, 10, 11, 12, 12, 13, 13, 14, 15};
        return weapons[type - 45];
    }
    // Types 66 to 77 cycle through 16 to 21: 66 and 72 both give 16.
    if (type >= 66 && type <= 77)
        return static_cast<uint8_t>(16 + (type - 66) % 6);
    // Types 81 to 92 cycle through 31 to 36: 81 and 87 both give 31.
    if (type >= 81 && type <= 92)
        return static_cast<uint8_t>(31 + (type - 81) % 6);
    if (type == 95)
        return 30;
    return type;
}

int32_t CPlayerData::GetWeaponStanceMotion(uint8_t type)
{
    return WeaponMotions(type).stance;
}

int32_t CPlayerData::GetWeaponAttackMotion(uint8_t type)
{
    const MotionBlock block = WeaponMotions(type);
    if (block.randomSpan == 0)
        return block.attack;
    // The one run-time generator: an attack's motion and its hit voice draw from the same sequence.
    return block.attack + std::abs(platform::Rand() % (block.randomSpan + 1));
}

int32_t CPlayerData::GetWeaponMotionLast(uint8_t type)
{
    return WeaponMotions(type).last;
}

int32_t CPlayerData::ParseCraftDigits(int32_t position, const char* text)
{
    // position selects a two-digit field of a 20-character text; 18 reads the last two characters.
    if (!text || position < 0 || position > 18)
        return 0;
    // Reading up to 21 bytes tells an exact 20-character text from a longer one.
    if (strnlen(text, 21) != 20)
        return 0;
    const char hi = text[position];
    const char lo = text[position + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9')
        return 0;
    int32_t value = (hi - '0') * 10 + (lo - '0');
    // Fields at 12, 14 and 16 count hundreds, so "07" there gives 700; at 18, "50" reads as 0.
    if (position == 12 || position == 14 || position == 16)
        value *= 100;
    if (position == 18 && value == 50)
        value = 0;
    return value;
}

uint32_t CPlayerData::GetItemGradeValue(uint32_t grade)
{
    static const uint32_t grades30[11] = {1000,   4095,   11250,  22965,  41280,  137900,
                                          365000, 480000, 627000, 814000, 1040000};
    static const uint32_t grades96[5] = {2500000, 3500000, 5500000, 7500000, 9800000};
    // Below 30 gives 4095, the same as grade 31; 30 to 40 use the first table, 41 to 95 its top
    // value, 96 to 100 the second table, and anything above 100 that table's top.
    if (grade < 30)
        return 4095;
    if (grade <= 40)
        return grades30[grade - 30];
    if (grade <= 95)
        return 1040000;
    if (grade <= 100)
        return grades96[grade - 96];
    return 9800000;
}

int32_t CPlayerData::ComputeRate(int32_t value, int32_t level, int32_t index) const
{
    // Valid indices are 0 to 20; any other logs an error and gives 0.
    if (index < 0 || index > 20)
    {
        DefaultLogger.Print(TQLOG_ERROR, "ComputeRate: index %d outside the rate table", index);
        return 0;
    }
    // Example: value 10, level 30 and a table entry of 5000 give d 80, x 400 + 1200 = 1600, and
    // 1600 * 5000 * 0.0001 + 10 * 0.05 = 800.5, truncated to 800.
    const int64_t d = 110 - static_cast<int64_t>(level);
    const int64_t x = (d * value) / 2 + 15 * d;
    const double result = static_cast<double>(x) * RateTable[index] * 0.0001 + (40 - level) * 0.05;
    return static_cast<int32_t>(result);
}
