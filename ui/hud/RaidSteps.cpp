// The raid windows' results and the raid settings window's filling, carried out for the manager
// through the window-maker table's raid row.

#include "ui/hud/RaidSteps.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"

namespace
{

// The UnionRole value of a raid leader. Only a leader, or a player outside any raid, sends
// settings on confirm.
constexpr int32_t kRaidLeaderRank = 0;
// Division type codes: checkbox i stands for kDivisionTypes[i]. On confirm the first ticked box
// wins, so boxes {0,1,1} give type 2.
constexpr uint32_t kDivisionTypes[3] = {1, 2, 4};
constexpr int32_t kNoDivisionTypeText = 6511;

// A party member's record for the raid table, its buff list copied too.
std::unique_ptr<PARTY_DATA> RaidCopyOf(PARTY_DATA& m)
{
    // Each buff is copied into a new object, so the copy shares no buff with the party record;
    // null buff entries are skipped.
    auto copy = std::make_unique<PARTY_DATA>();
    copy->CharId = m.CharId;
    std::copy(std::begin(m.Name), std::end(m.Name), std::begin(copy->Name));
    copy->Level = m.Level;
    copy->Value = m.Value;
    std::copy(std::begin(m.Vitals), std::end(m.Vitals), std::begin(copy->Vitals));
    copy->MapId = m.MapId;
    std::copy(std::begin(m.Position), std::end(m.Position), std::begin(copy->Position));
    for (int32_t i = 0; i < m.Buffs.GetCount(); ++i)
        if (const PARTY_BUFF* b = m.Buffs.GetAt(i))
            copy->Buffs.Add(new PARTY_BUFF(*b));
    return copy;
}

// The raid member table made again from the party, member n in slot n of the first group.
void RaidFromParty(CPlayerData& pd)
{
    // The table is emptied first. Each member keeps its party index as its raid slot, so a null
    // entry at index 1 leaves slot 1 empty and the member at index 2 still goes to slot 2.
    pd.UnionPartyMembers.RemoveAll();
    for (int32_t i = 0; i < pd.PartyMembers.GetCount(); ++i)
        if (PARTY_DATA* m = pd.PartyMembers.GetAt(i))
            pd.UnionPartyMembers.Insert(uint32_t(i), RaidCopyOf(*m).release());
}

// A new raid rebuilds the member table and resets the boxes. An existing raid copies its settings
// into the boxes and saves the current alpha so that cancel can restore it. Either way the slider
// shows alpha as a percent (0.8 gives 80), UnionUiState becomes 1 and the settings window is
// raised.
void OpenRaidSettings(CInterfaceMgr& mgr, bool newRaid)
{
    IRaidWindow* settings = CInterfaceMgr::RaidOf(mgr.unionPartySet);
    RaidSettingControls* controls = settings ? settings->RaidSettings() : nullptr;
    IRaidWindow* whole = CInterfaceMgr::RaidOf(mgr.unionPartyWhole);
    WindowAlpha* alpha = whole ? whole->Alpha() : nullptr;
    // Nothing is filled unless both raid windows and their parts exist.
    if (!controls || !alpha)
        return;
    CPlayerData& pd = *ThePlayerData;
    if (newRaid)
    {
        RaidFromParty(pd);
        controls->divisionBoxes = {};
        controls->autoJoinBox = 0;
        controls->wholeWindowBox = 1;
    }
    else
    {
        for (size_t i = 0; i < 3; ++i)
            controls->divisionBoxes[i] = pd.UnionDivType == kDivisionTypes[i] ? 1 : 0;
        controls->autoJoinBox = pd.UnionAutoJoin ? 1 : 0;
        controls->wholeWindowBox = pd.UnionUiVisible ? 1 : 0;
        alpha->savedAlpha = alpha->alpha;
    }
    controls->slider = alpha->alpha * 100.0f;
    pd.UnionUiState = 1;
    mgr.BringToFront(mgr.unionPartySet.get());
}

int32_t RunRaidResult(CInterfaceMgr& mgr, const CWindow* window, int32_t result)
{
    // Results from any other window pass through with 1.
    if (window != mgr.unionPartyWhole.get() && window != mgr.unionPartySet.get())
        return 1;
    CPlayerData& pd = *ThePlayerData;
    if (result == 2)
        mgr.OpenRaidMemberMenu();
    else if (result == 3)
    {
        // Result 3 moves a member: the picked slot is UnionValue and the target is
        // UnionTargetSlot. Picking the same slot, or two empty slots in the whole-raid window,
        // just clears the pick. For example, picked 3 and selected 3 gives UnionValue -1.
        // Otherwise the change is asked of the server.
        const int32_t picked = pd.UnionValue, selected = pd.UnionTargetSlot;
        const bool neither = !pd.UnionPartyMembers.Lookup(uint32_t(picked)) &&
                             !pd.UnionPartyMembers.Lookup(uint32_t(selected));
        if (picked == selected || (window == mgr.unionPartyWhole.get() && neither))
            pd.UnionValue = -1;
        else
            SendUnionParty_ChangeGroup(uint32_t(picked), uint32_t(selected));
    }
    // Results 2 and 3 also reach this check. Only results 4 to 6 from the settings window
    // continue.
    if (window != mgr.unionPartySet.get() || result < 4 || result > 6)
        return 1;

    IRaidWindow* settings = CInterfaceMgr::RaidOf(mgr.unionPartySet);
    RaidSettingControls* controls = settings ? settings->RaidSettings() : nullptr;
    IRaidWindow* whole = CInterfaceMgr::RaidOf(mgr.unionPartyWhole);
    WindowAlpha* alpha = whole ? whole->Alpha() : nullptr;
    if (!controls || !alpha)
        return 1;
    if (result == 6)
    {
        // Result 6 applies the slider live, so 50 gives alpha 0.5.
        alpha->alpha = controls->slider / 100.0f;
        return 1;
    }
    if (result == 5)
    {
        // Result 5 is cancel. Outside a raid it drops the table OpenRaidSettings built; inside one
        // it restores the alpha saved when the window opened.
        pd.UnionUiState = 0;
        if (!pd.InUnionParty)
            pd.UnionPartyMembers.RemoveAll();
        else
            alpha->alpha = alpha->savedAlpha;
        return 1;
    }

    // Result 4 is confirm. Raid members who are not the leader skip the server requests and only
    // keep the window visibility.
    if (!pd.InUnionParty || pd.UnionRole == kRaidLeaderRank)
    {
        uint32_t type = 0;
        for (size_t i = 0; i < 3 && type == 0; ++i)
            if (controls->divisionBoxes[i])
                type = kDivisionTypes[i];
        // With no box ticked, UnionUiState stays 1 and 0 is returned instead of 1.
        if (type == 0)
        {
            // The notice before it is deleted first: one plain notice box at a time.
            mgr.CloseBox(mgr.noticeBox);
            mgr.noticeBox = uihelpers::Make<CMessageBox>(0, 255, 255, 0, GetMsg(kNoDivisionTypeText));
            return 0;
        }
        const uint8_t autoJoin = controls->autoJoinBox ? 1 : 0;
        // A new raid is created with both values. In an existing raid only the values that differ
        // are sent.
        if (!pd.InUnionParty)
            SendUnionParty_Create(autoJoin, type);
        else
        {
            if (type != pd.UnionDivType)
                SendUnionParty_SetDivType(type);
            if (autoJoin != pd.UnionAutoJoin)
                SendUnionParty_SetAutoJoin(autoJoin);
        }
    }
    // Every confirm keeps the visibility choice, saves the whole-raid window's config and clears
    // UnionUiState.
    pd.UnionUiVisible = controls->wholeWindowBox;
    mgr.unionPartyWhole->SaveConfig();
    pd.UnionUiState = 0;
    return 1;
}

} // namespace

// The opener and the result handler, in the row's order.
RaidRow RaidSteps()
{
    return {&OpenRaidSettings, &RunRaidResult};
}
