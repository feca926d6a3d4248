// Whether the own character may use an item now and what the use means, the level limits of the
// special maps for the party items, the busy test and the slot use that waited for a
// transformation to end.
#include "gamedata/CPlayerData.h"

#include "net/NetSenders.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"

namespace
{

constexpr int32_t kItemMessageType = 17;
constexpr int32_t kCannotUseMessage = 227;
constexpr int32_t kBusyWindowMessage = 806;
constexpr int32_t kStateExemptRange = 199;
constexpr float kItemUiSoundDistance = 1000.0f;
constexpr uint32_t kCooldownGroups = 20;

void ItemMessage(int32_t id)
{
    PrintText(kItemMessageType, GetMsg(id));
}

// Channelling and special motions (and attacking where the feature asks for it) let only a few
// kinds of item through.
bool StateForbids(const CPlayerData& pd, const ITEM_INFO& info)
{
    const bool restricted = pd.Hooks.OwnActionLimitsItemUse &&
                            pd.Hooks.OwnActionLimitsItemUse(FeatureDefined(Feature::StrictAttackState));
    if (!restricted || info.Values39[4] != 0 || info.Values39[5] != 0 || info.Values39[6] != 0)
        return false;
    const bool freeKind = (info.Kind >= 18 && info.Kind <= 23) || info.Kind == 26;
    return !freeKind && info.AttackRange != kStateExemptRange;
}

// The highest level a map lets a party member in with (and the lowest, 0 none); false for a map
// without a limit.
bool MapLevelRange(uint16_t mapId, uint32_t& lowest, uint32_t& highest)
{
    lowest = 0;
    if (mapId == 6 || mapId == 8)
        highest = 35;
    else if (mapId == 18)
        highest = 15;
    else if (mapId >= 30 && mapId <= 32)
        lowest = 20, highest = 30;
    else if (mapId == 70)
        lowest = 60, highest = UINT32_MAX;
    else
        return false;
    return true;
}

// A window the item opens instead of a request, with the item remembered for it.
int32_t OpenItemWindow(CPlayerData& pd, int32_t bag, int32_t slot, UiRequest request)
{
    pd.PendingItemBag = uint8_t(bag);
    pd.PendingItemSlot = uint8_t(slot);
    SetUiRequest(request);
    return 1;
}

// Kind 35: the remote storage opens away from the maps 100 to 200.
int32_t UseRemoteStorage(CPlayerData& pd)
{
    if (pd.MapId >= 100 && pd.MapId <= 200)
    {
        ItemMessage(kCannotUseMessage);
        return 1;
    }
    pd.RemoteStorageMode = 2;
    SetUiRequest(UiRequest::Storage);
    SetMsgArg(pd.NpcName, GetMsg(5299));
    pd.NpcId = 0;
    pd.NpcType = 0;
    pd.NpcFace = 55;
    return 1;
}

// The kinds that are decided before any request goes out: -1 goes on to the request, else the
// answer of UseItem.
int32_t UseByKind(CPlayerData& pd, const ITEM_INFO& info, int32_t bag, int32_t slot)
{
    switch (info.Kind)
    {
    case 31:
        return pd.CanSummonPartyMembers() ? -1 : 1;
    case 32:
        return pd.ChosenMemberId != 0 && !pd.CanMoveToPartyMember(pd.ChosenMemberId) ? 1 : -1;
    case 33:
        if (pd.AreExtraBagsEmpty())
            return -1;
        ItemMessage(5171);
        return 1;
    case 35:
        if (!RequestIs(UiRequest::None))
        {
            ItemMessage(kBusyWindowMessage);
            return 1;
        }
        return pd.RemoteStorageMode == 0 ? -1 : UseRemoteStorage(pd);
    case 39:
        if (!RequestIs(UiRequest::None))
        {
            ItemMessage(kBusyWindowMessage);
            return 1;
        }
        if (FeatureDefined(Feature::SavePoint))
            pd.SavePointCount = uint8_t(info.Values18[1] & 0xFF) != 0 ? uint8_t(info.Values18[1] & 0xFF) : 1;
        return OpenItemWindow(pd, bag, slot, UiRequest::SavePoint);
    case 44:
    case 45:
        if (!RequestIs(UiRequest::None))
        {
            ItemMessage(kBusyWindowMessage);
            return 1;
        }
        return OpenItemWindow(pd, bag, slot,
                              info.Kind == 44 ? UiRequest::AppearanceChange : UiRequest::SexChange);
    case 50:
        return OpenItemWindow(pd, bag, slot, UiRequest::ItemUseQuestion);
    default:
        return -1;
    }
}

// Kind 32 without a chosen member aims at the union member in the target slot, who must be
// another member of the own union group.
void MoveToUnionMember(CPlayerData& pd, uint8_t bag, uint8_t slot)
{
    if (!pd.InUnionParty || !FeatureDefined(Feature::UnionParty) || pd.UnionTargetSlot < 0)
        return;
    const PARTY_DATA* member = pd.UnionPartyMembers.Lookup(uint32_t(pd.UnionTargetSlot));
    if (!member)
        return;
    if (member->CharId == pd.OwnId || pd.UnionTargetSlot / 6 != pd.UnionGroup)
    {
        if (pd.Hooks.PlayCameraSound)
            pd.Hooks.PlayCameraSound("ui_error001.wav", kItemUiSoundDistance);
        ItemMessage(kCannotUseMessage);
        return;
    }
    SendChar_0557(bag, slot, member->CharId);
}

} // namespace

uint32_t* CPlayerData::ItemCooldownLeftOf(uint32_t group)
{
    return group >= 1 && group <= kCooldownGroups ? &ItemCooldownLeft[group - 1] : nullptr;
}

int32_t CPlayerData::UseItem(int32_t bag, int32_t slot)
{
    if (bag < 0 || bag >= BagCount || slot < 0 || slot >= BagSlotCount)
        return 0;
    const ITEM_DATA& item = Bags[bag][slot];
    const ITEM_INFO* info = GameTables.GetItemInfo(item.Type, item.TypeId);
    if (!info)
        return 0;
    const uint32_t* cooldown = ItemCooldownLeftOf(info->Duration);
    if (StateForbids(*this, *info) || (cooldown && *cooldown != 0) ||
        (info->RequiredLevel != 0 && info->RequiredLevel > Level))
    {
        ItemMessage(kCannotUseMessage);
        return 1;
    }
    const int32_t decided = UseByKind(*this, *info, bag, slot);
    if (decided >= 0)
        return decided;
    PendingItemUse = item.Type == 100 && item.TypeId >= 177 && item.TypeId <= 180 ? 1 : 0;
    if (item.Type >= 100 && item.Type <= 103 && info->Kind == 41)
    {
        // A selected target of -1 is no target: nothing goes out.
        const int32_t target = Hooks.OwnTargetId ? Hooks.OwnTargetId() : -1;
        if (TargetKind == 2 && target != -1)
            SendChar_0557(uint8_t(bag), uint8_t(slot), uint32_t(target));
        return 0;
    }
    if (item.Type >= 100 && item.Type <= 103 && info->Kind == 32)
    {
        if (ChosenMemberId != 0)
            SendChar_0557(uint8_t(bag), uint8_t(slot), ChosenMemberId);
        else
            MoveToUnionMember(*this, uint8_t(bag), uint8_t(slot));
        return 0;
    }
    SendItem_Use(uint8_t(bag), uint8_t(slot));
    return 0;
}

bool CPlayerData::CheckMapLevelLimit(const PARTY_DATA* member)
{
    uint32_t lowest = 0, highest = 0;
    if (!member || !MapLevelRange(MapId, lowest, highest))
        return true;
    if (member->Level >= lowest && member->Level <= highest)
        return true;
    SetMsgArg(MsgArgP, member->Name);
    ItemMessage(805);
    return false;
}

bool CPlayerData::CanSummonPartyMembers()
{
    bool anyPassed = false;
    if (InParty)
    {
        for (int i = 0; i < PartyMembers.GetCount(); ++i)
        {
            const PARTY_DATA* member = PartyMembers.GetAt(i);
            if (member && member->CharId != OwnId && CheckMapLevelLimit(member))
                anyPassed = true;
        }
    }
    else if (InUnionParty && FeatureDefined(Feature::UnionParty) && UnionGroup >= 0)
    {
        for (int32_t s = UnionGroup * 6; s < UnionGroup * 6 + 6; ++s)
        {
            const PARTY_DATA* member = UnionPartyMembers.Lookup(uint32_t(s));
            if (member && member->CharId != OwnId && CheckMapLevelLimit(member))
                anyPassed = true;
        }
    }
    else
        return false;
    if (anyPassed)
        ItemMessage(804);
    return anyPassed;
}

bool CPlayerData::CanMoveToPartyMember(uint32_t id)
{
    if (!InParty)
        return false;
    for (int i = 0; i < PartyMembers.GetCount(); ++i)
    {
        const PARTY_DATA* member = PartyMembers.GetAt(i);
        if (!member || member->CharId != id || member->CharId == OwnId)
            continue;
        uint32_t lowest = 0, highest = 0;
        if (MapLevelRange(member->MapId, lowest, highest) && Level > highest)
        {
            ItemMessage(803);
            return false;
        }
        ItemMessage(802);
    }
    return true;
}

bool CPlayerData::IsBusy() const
{
    return ControlStateBlock[0] != 0 || ControlStateBlock[2] != 0 || ControlStateBlock[6] != 0;
}

int32_t CPlayerData::ResumePendingSlotUse(int32_t fallback)
{
    if (PendingSlotUse == 0)
        return fallback;
    PendingSlotUse = 0;
    switch (PendingSlotKind)
    {
    case 0:
        return Hooks.UseQuickSlot ? Hooks.UseQuickSlot(PendingSlotIndex) : 0;
    case 1:
        return Hooks.UseRevolverSlot ? Hooks.UseRevolverSlot(PendingSlotIndex, PendingSlotIndex2) : 0;
    case 2:
        return Hooks.UseSkillSlot ? Hooks.UseSkillSlot(PendingSlotIndex) : 0;
    default:
        return int32_t(PendingSlotKind) - 2;
    }
}
