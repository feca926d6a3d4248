// What other players see of a character: its shown equipment (weapon and shield models, armour
// parts, the cloak with its emblem), its look after a change, and another player's equipment
// opened for inspection.
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/ItemSlotWrites.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{
namespace looks
{

using netitems::ArmourPart;
using netitems::kHelmetPart;
using netitems::TypeIn;

// Radius passed to PlaySound3D for the look-change sound.
constexpr float kLookSoundRange = 10.0f;
constexpr int32_t kLookEffectRow = 209;
// Stride of the inspect records, which start at byte 3 of the block.
constexpr uint32_t kInspectRecordSize = 32;

// Which weapon model slots a type uses, or a cloak; None leaves the decision to ArmourPart.
enum class Family
{
    None,
    OneModel,
    TwoModel,
    Shield,
    Cloak
};

// The family of a type put on (equipping) or taken off: types 54 and 56 are weapons only when
// put on.
Family FamilyOf(uint8_t type, bool puttingOn)
{
    // Type 54 is OneModel when put on. When taken off it is in no list, so it is None and
    // ArmourPart decides.
    const bool oneModel = (type >= 1 && type <= 4) || (type >= 6 && type <= 14) ||
                          (type >= 45 && type <= 48) ||
                          (type >= 51 && type <= 64 && (puttingOn || (type != 54 && type != 56)));
    if (oneModel)
        return Family::OneModel;
    if (TypeIn(type, {5, 15, 49, 50, 65}))
        return Family::TwoModel;
    if (TypeIn(type, {19, 34, 69, 75, 84, 90}))
        return Family::Shield;
    if (TypeIn(type, {24, 39}))
        return Family::Cloak;
    return Family::None;
}

// An equipped model of the item (its part model number, the character's weapon enchant).
std::unique_ptr<CItem> BuildModel(const CCharacter& c, const ITEM_INFO& info, uint8_t type)
{
    // Allocation is nothrow, so on failure the model pointer stays null.
    return std::unique_ptr<CItem>(new (std::nothrow)
                                      CItem(type, info.Value2, info.TypeId, c.GetWeaponEnchant()));
}

// Replaces only the models the new family uses; the caller writes ItemType afterwards, so this
// still sees the previous weapon.
void PutOn(CCharacter& c, uint32_t position, uint8_t type, uint8_t typeId, const uint8_t* emblem, bool own)
{
    const ITEM_INFO* info = ThePlayerData->GameTables.GetItemInfo(type, typeId);
    switch (FamilyOf(type, true))
    {
    case Family::OneModel:
        // A one-model weapon replacing a two-model one must also drop the second model.
        if (FamilyOf(c.ItemType[CCharacter::WeaponSlot], true) == Family::TwoModel)
            c.WeaponItem[1].reset();
        c.WeaponItem[0].reset();
        if (info)
            c.WeaponItem[0] = BuildModel(c, *info, type);
        break;
    case Family::TwoModel:
        c.WeaponItem[0].reset();
        c.WeaponItem[1].reset();
        if (info)
        {
            c.WeaponItem[0] = BuildModel(c, *info, type);
            c.WeaponItem[1] = BuildModel(c, *info, type);
        }
        break;
    case Family::Shield:
        c.WeaponItem[1].reset();
        if (info)
            c.WeaponItem[1] = BuildModel(c, *info, type);
        break;
    case Family::Cloak:
        // The old cloak is released before its data is replaced and rebuilt.
        c.ReleaseCloak(true);
        c.ItemType[position] = type;
        c.ItemTypeId[position] = typeId;
        // Emblem bytes 0 to 3 form CloakData, low byte first, and bytes 4 and 5 form CloakEmblem;
        // all six are read.
        c.CloakData = uint32_t(emblem[0]) | uint32_t(emblem[1]) << 8 | uint32_t(emblem[2]) << 16 |
                      uint32_t(emblem[3]) << 24;
        c.CloakEmblem = uint16_t(emblem[4] | emblem[5] << 8);
        if (own)
        {
            ThePlayerData->CloakData = c.CloakData;
            ThePlayerData->CloakEmblem = c.CloakEmblem;
        }
        c.BuildCloak();
        break;
    case Family::None:
        // ArmourPart is negative for non-armour types; nothing changes without item info.
        if (const int32_t part = ArmourPart(type); part >= 0 && info)
        {
            if (part == kHelmetPart)
            {
                c.ItemType[position] = type;
                // With ShowHelmets off, the helmet part shows the hair index instead.
                c.PartIndex[part] = ShowHelmets ? info->Value2 : c.Hair;
            }
            else
                c.PartIndex[part] = info->Value2;
            c.UpdatePart(part);
        }
        break;
    }
}

void TakeOff(CCharacter& c, uint32_t position)
{
    // Reads the type still shown; the caller clears ItemType only after this returns.
    const uint8_t shown = c.ItemType[position];
    switch (FamilyOf(shown, false))
    {
    case Family::OneModel:
        c.WeaponItem[0].reset();
        break;
    case Family::TwoModel:
        c.WeaponItem[0].reset();
        c.WeaponItem[1].reset();
        break;
    case Family::Shield:
        c.WeaponItem[1].reset();
        break;
    case Family::Cloak:
        c.ReleaseCloak(true);
        break;
    case Family::None:
        if (const int32_t part = ArmourPart(shown); part >= 0)
        {
            c.ItemType[position] = 0;
            // Removing the helmet restores the hair; other parts go to 0.
            c.PartIndex[part] = part == kHelmetPart ? c.Hair : 0;
            c.UpdatePart(part);
        }
        break;
    }
}

} // namespace looks
} // namespace

void CNetWork::OnChar_Equipment(uint32_t characterId, uint32_t slot, uint32_t type, uint32_t typeId,
                                uint32_t enchantLevel, const uint8_t* emblem)
{
    using namespace looks;
    if (slot >= uint32_t(CCharacter::SlotCount))
    {
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "equipment of character %u at position %u dropped", characterId, slot);
        return;
    }
    // Equipment for a character not in the world is dropped.
    CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr;
    if (!c)
        return;
    const bool own = characterId == ThePlayerData->OwnId;
    // Substituted when no emblem arrives, because the cloak path of PutOn reads six bytes.
    static const uint8_t kNoEmblem[6] = {};
    if (type != 0)
    {
        c->Enchant[slot] = uint8_t(enchantLevel);
        PutOn(*c, slot, uint8_t(type), uint8_t(typeId), emblem ? emblem : kNoEmblem, own);
        // Written after PutOn so that PutOn could compare with the previous weapon.
        c->ItemType[slot] = uint8_t(type);
        c->ItemTypeId[slot] = uint8_t(typeId);
        if (own)
        {
            ThePlayerData->LookTypes[slot] = uint8_t(type);
            ThePlayerData->LookTypeIds[slot] = uint8_t(typeId);
        }
        return;
    }
    TakeOff(*c, slot);
    c->ItemType[slot] = 0;
    // On removal the type id and enchant are still stored.
    c->ItemTypeId[slot] = uint8_t(typeId);
    c->Enchant[slot] = uint8_t(enchantLevel);
    if (own)
    {
        ThePlayerData->LookTypes[slot] = 0;
        ThePlayerData->LookTypeIds[slot] = uint8_t(typeId);
    }
}

void CNetWork::OnChar_ChangeLook(uint32_t characterId, uint32_t hair, uint32_t face, uint32_t height,
                                 uint32_t sex)
{
    using namespace looks;
    CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr;
    if (!c)
        return;
    c->Hair = uint8_t(hair);
    c->Face = uint8_t(face);
    c->BodySize = uint8_t(height);
    c->Sex = uint8_t(sex);
    if (characterId == ThePlayerData->OwnId)
    {
        ThePlayerData->Hair = uint8_t(hair);
        ThePlayerData->Face = uint8_t(face);
        ThePlayerData->Height = uint8_t(height);
        ThePlayerData->Sex = uint8_t(sex);
    }
    // Rebuilt after all four look fields are set.
    c->RebuildParts();
    if (TheSoundManager)
        TheSoundManager->PlaySound3D("ch_maready02.wav",
                                     SoundVec{c->Position[0], c->Position[1], c->Position[2]},
                                     kLookSoundRange, false);
    // Attached whether or not the sound manager exists.
    c->AttachEffect(kLookEffectRow, 0, 0.0f);
}

void CNetWork::OnChar_0228()
{
    SetUiRequest(UiRequest::None);
    ShowSysMsg(17, 862);
}

void CNetWork::OnUser_Inspect(const uint8_t* block)
{
    using namespace looks;
    if (!block)
        return;
    CPlayerData& pd = *ThePlayerData;
    // Every entry is reset, so records from an earlier inspection never remain.
    for (ITEM_DATA& item : pd.InspectItems)
        item = ITEM_DATA{};
    // Byte 2 gives the count, capped at the array length.
    const uint32_t count = std::min<uint32_t>(block[2], std::size(pd.InspectItems));
    // Each record, copied field by field: position, type, type id, durability, six gems, text.
    for (uint32_t i = 0; i < count; ++i)
    {
        // Record i starts at 3 + 32 * i; record 2 starts at 67.
        const uint8_t* r = block + 3 + i * kInspectRecordSize;
        ITEM_DATA& item = pd.InspectItems[i];
        item.SocketValue = r[0];
        item.Type = r[1];
        item.TypeId = r[2];
        item.Count = 1;
        item.Durability = uint16_t(r[3] | r[4] << 8);
        std::memcpy(item.Gems, r + 5, sizeof item.Gems);
        // Copies up to 20 bytes, stopping at a zero; the rest of CraftText keeps the zeros from
        // the reset.
        std::memcpy(item.CraftText, r + 11, strnlen(reinterpret_cast<const char*>(r + 11), 20));
    }
    pd.InspectEntryCount = count;
    SetUiRequest(UiRequest::Inspection);
}

void CNetWork::OnChar_0526(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3,
                           uint32_t value4, uint32_t value5, uint32_t value6, uint32_t value7,
                           uint32_t value8, uint32_t value9, uint32_t value10, uint32_t value11)
{
    const uint32_t values[12] = {value0, value1, value2, value3, value4,  value5,
                                 value6, value7, value8, value9, value10, value11};
    // OwnValues must hold at least the 48 bytes of the twelve values.
    std::memcpy(ThePlayerData->OwnValues, values, sizeof values);
}
