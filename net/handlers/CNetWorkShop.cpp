// The answers of the NPC services: the shop's goods, buys and sells, the priest's values, the gate
// keeper's fee, the war manager's grades, the saved travel points and a step into a portal.
#include "net/handlers/CNetWork.h"

#include <cstring>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{
namespace npcservices
{

// Applies the answers of NPC services to the player data: the shop's goods list, bag slots and
// money after a buy or sell, the priest's five values followed by a Priest UI request, the gate
// keeper's fee or refusal, war manager answers stored for later reading, four save points filled
// from a save answer or a record list, travel texts, and portal texts. Refusals are shown as
// type-17 system messages, some together with an error sound. Bag slots named in answers are
// range-checked before any write.
constexpr int32_t kRefusalType = 17, kAnnounceType = 3, kTravelType = 7;
constexpr float kServiceSoundDistance = 1000.0f;
// A record holds the index byte, a 16-bit map id at 1, and three little-endian floats at 3, 7 and
// 11, for 15 bytes.
constexpr int32_t kSavePointRecordSize = 15;
// Save points 1 to 4 are stored at positions 0 to 3; destination 254 means travel home.
constexpr uint32_t kFirstSavePoint = 1, kLastSavePoint = 4, kHomeDestination = 254;

void ServiceSound(const char* wave)
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kServiceSoundDistance);
}

void Refusal(int32_t message)
{
    ShowSysMsg(kRefusalType, message);
}

// The inventory slot an answer names, null (and logged) when it lies outside the bags.
ITEM_DATA* ShopAnswerSlot(CPlayerData& pd, const char* what, uint32_t bag, uint32_t slot)
{
    // Unlike the personal-shop checks, bag 0 is accepted here.
    if (bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount))
        return &pd.Bags[bag][slot];
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                              "%s naming bag %u slot %u outside the bags dropped", what, bag, slot);
    return nullptr;
}

void UpdateQuestMarks()
{
    if (TheWorldMgr)
        TheWorldMgr->UpdateNpcQuestMarks();
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The 32 bits are assembled little-endian, then copied into a float with memcpy, which is the
// defined way to reinterpret bits in C++.
float LeFloat(const uint8_t* p)
{
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Entries are addressed by their own index 1..4; any other index changes nothing.
void WriteSavePoint(CPlayerData& pd, uint32_t index, uint32_t mapId, float x, float y, float z)
{
    if (index < kFirstSavePoint || index > kLastSavePoint)
        return;
    SAVE_POINT& p = pd.SavePoints[index - 1];
    // Value8 records the entry's own index, so a filled entry is never zero there.
    p.Value8 = uint8_t(index);
    p.Value16 = uint16_t(mapId);
    p.Position[0] = x;
    p.Position[1] = y;
    p.Position[2] = z;
}

// The travel text of the own character's save-point or home travel.
void AnnounceTravel(CPlayerData& pd, uint32_t destination)
{
    // Destination 0 names the character, 1 to 4 name the map of that save point, 254 uses a fixed
    // text, and any other value shows nothing.
    if (destination == 0)
    {
        SetMsgArg(MsgArgT, pd.CharacterName);
        SetMsgArg(MsgArgS, GetMsg(5289));
        ShowSysMsg(kRefusalType, 1108);
    }
    else if (destination >= kFirstSavePoint && destination <= kLastSavePoint)
    {
        char mapName[256] = {};
        CPlayerData::GetMapName(mapName, sizeof mapName, pd.SavePoints[destination - 1].Value16);
        SetMsgArg(MsgArgT, mapName);
        ShowSysMsg(kTravelType, 821);
    }
    else if (destination == kHomeDestination)
    {
        SetMsgArg(MsgArgT, GetMsg(5417));
        ShowSysMsg(kTravelType, 821);
    }
}

} // namespace npcservices
} // namespace

void CNetWork::OnShop_List(uint32_t count, const uint8_t* types, const uint8_t* typeIds)
{
    CPlayerData& pd = *ThePlayerData;
    // The unpacker keeps at most the message's 20 goods; the bound holds for any other caller too.
    const uint32_t kept = count < uint32_t(ShopGoodsCapacity) ? count : uint32_t(ShopGoodsCapacity);
    // The count is stored as a byte after being capped, so it always matches the entries written.
    pd.ShopGoodsCount = uint8_t(kept);
    for (uint32_t i = 0; i < kept; ++i)
    {
        // types and typeIds must each hold at least kept bytes.
        pd.ShopGoods[i].Type = types[i];
        pd.ShopGoods[i].TypeId = typeIds[i];
    }
}

void CNetWork::OnShop_Buy(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                          uint32_t count, uint32_t money)
{
    using namespace npcservices;
    CPlayerData& pd = *ThePlayerData;
    if (result != 0)
    {
        // Results 1 and 2 show a refusal and play the error sound; any other nonzero result is
        // silent, and the quest marks are still refreshed.
        if (result == 1 || result == 2)
        {
            Refusal(result == 1 ? 303 : 238);
            ServiceSound("ui_error001.wav");
        }
        UpdateQuestMarks();
        return;
    }
    ITEM_DATA* item = ShopAnswerSlot(pd, "shop buy answer", bag, slot);
    if (!item)
        return;
    // The item is looked up before the writes; without a table entry the slot's durability is not
    // written.
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId));
    if (info)
        item->Durability = info->MaxDurability;
    item->Type = uint8_t(type);
    item->TypeId = uint8_t(typeId);
    item->Count = uint8_t(count);
    pd.Money = money;
    // For an unknown item the slot and money still change, but no text, sound or quest-mark
    // refresh follows.
    if (!info)
        return;
    SetMsgArg(MsgArgI, info->Name);
    ShowSysMsg(kAnnounceType, 52);
    ServiceSound("ui_pay001.wav");
    UpdateQuestMarks();
}

void CNetWork::OnShop_Sell(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                           uint32_t count, uint32_t money)
{
    using namespace npcservices;
    CPlayerData& pd = *ThePlayerData;
    // Only result 1 shows a refusal, but every nonzero result stops here.
    if (result == 1)
    {
        Refusal(239);
        ServiceSound("ui_error001.wav");
    }
    if (result != 0)
        return;
    ITEM_DATA* item = ShopAnswerSlot(pd, "shop sell answer", bag, slot);
    if (!item)
        return;
    // A remaining count of zero empties the slot.
    if (count == 0)
        item->Clear();
    else
    {
        item->Type = uint8_t(type);
        item->TypeId = uint8_t(typeId);
        item->Count = uint8_t(count);
    }
    pd.Money = money;
    // The message's type and type id name the item in the text, even after the slot was cleared.
    if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId)))
    {
        SetMsgArg(MsgArgI, info->Name);
        ShowSysMsg(kAnnounceType, 54);
        ServiceSound("ui_pay001.wav");
    }
}

void CNetWork::OnPriest_0F01(uint32_t result, uint32_t value1, uint32_t value2, uint32_t value3,
                             uint32_t value4, uint32_t value5)
{
    if (result != 1)
    {
        npcservices::Refusal(303);
        return;
    }
    CPlayerData& pd = *ThePlayerData;
    // The first two values keep 16 bits and the other three keep 8 bits.
    pd.HG = uint16_t(value1);
    pd.VG = uint16_t(value2);
    pd.CG = uint8_t(value3);
    pd.OG = uint8_t(value4);
    pd.IG = uint8_t(value5);
    SetUiRequest(UiRequest::Priest);
}

void CNetWork::OnPriest_0F02(uint32_t result)
{
    if (result == 1)
        ThePlayerData->PriestServiceState = 1;
    else
        npcservices::Refusal(303);
}

void CNetWork::OnGateKeeper_Move(uint32_t result, uint32_t money)
{
    using namespace npcservices;
    // Result 1 stores the new money; 2, 3 and 12 have their own refusals, and every other result,
    // 0 included, gets the generic one.
    switch (result)
    {
    case 1:
        // The move itself arrives as a warp or a zone change.
        ThePlayerData->Money = money;
        return;
    case 2:
        Refusal(311);
        return;
    case 3:
        Refusal(6604);
        return;
    case 12:
        Refusal(6603);
        return;
    default:
        Refusal(5238);
        return;
    }
}

void CNetWork::OnWar_0219(uint32_t result, uint32_t value)
{
    // The second field tells the two war manager answers apart: 1 here and 2 in the other handler.
    ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{1, 1, result, value};
}

void CNetWork::OnWar_021A(uint32_t result, uint32_t value)
{
    ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{1, 2, result, value};
}

void CNetWork::OnSavePos_Save(uint32_t result, uint32_t slot, uint32_t mapId, float x, float y, float z)
{
    using namespace npcservices;
    // Results 1 and 2 are refusals; any other result writes the save point, and WriteSavePoint
    // ignores an index outside 1 to 4.
    if (result == 1)
        Refusal(441);
    else if (result == 2)
        Refusal(227);
    else
        WriteSavePoint(*ThePlayerData, slot, mapId, x, y, z);
}

void CNetWork::OnChar_0225(uint32_t count, const uint8_t* records)
{
    using namespace npcservices;
    CPlayerData& pd = *ThePlayerData;
    // All four entries are zeroed first, so an index the records leave out stays empty.
    std::memset(pd.SavePoints, 0, sizeof pd.SavePoints);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* r = records + size_t(i) * kSavePointRecordSize;
        WriteSavePoint(pd, r[0], Le16(r + 1), LeFloat(r + 3), LeFloat(r + 7), LeFloat(r + 11));
    }
}

void CNetWork::OnChar_0222(uint32_t characterId, uint32_t index)
{
    CPlayerData& pd = *ThePlayerData;
    // For the own character, cast states 0, 1 and 3 are cleared (2 is left alone) before the
    // travel text is shown.
    if (characterId == pd.OwnId)
    {
        pd.CastState[0] = pd.CastState[1] = pd.CastState[3] = 0;
        npcservices::AnnounceTravel(pd, index);
    }
    // Any character that is found, own or not, returns to idle with motion 0.
    if (CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr)
    {
        c->ActionState = CharacterAction::Idle;
        c->SetMotion(0);
    }
}

void CNetWork::OnChar_EnterPortal(uint32_t value, uint32_t result)
{
    (void)value;
    // clang-format off
    static constexpr int32_t kPortalTexts[] = {8038, 8039, 8040, 8041, 8042, 0,    8044,
                                               8047, 8045, 6600, 6601, 6602, 6603};
    // clang-format on
    if (result == 5)
    {
        // Result 5 asks a question instead of showing a text, which is why its table entry is 0;
        // results from 13 up show nothing.
        ThePlayerData->AskRequest(UiRequest::PortalQuestion, "");
    }
    else if (result < std::size(kPortalTexts))
        ShowSysMsg(npcservices::kTravelType, kPortalTexts[result]);
}
