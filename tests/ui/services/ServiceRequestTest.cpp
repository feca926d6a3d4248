#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"

namespace
{

// The repair window's frame as a stand-in whose answer the test sets.
class RepairFrameStandIn : public CNpcStandIn
{
public:
    RepairFrameStandIn() : CNpcStandIn(255, 417, 0xFF4B2699) {}
};

// The same for the lapisian insertion window.
class LapisianFrameStandIn : public CNpcStandIn
{
public:
    LapisianFrameStandIn() : CNpcStandIn(505, 363, 0xFF54BB7A) {}
};

// The same for the lapis socketing window.
class GemFrameStandIn : public CNpcStandIn
{
public:
    GemFrameStandIn() : CNpcStandIn(505, 363, 0xFF26994B) {}
};

// The same for the lapis and lapisian combination and the rune mix.
class CombinationFrameStandIn : public CNpcStandIn
{
public:
    CombinationFrameStandIn() : CNpcStandIn(505, 363, 0xFF0BDDCA) { processResult = -1; }
};

class RuneMixFrameStandIn : public CNpcStandIn
{
public:
    RuneMixFrameStandIn() : CNpcStandIn(505, 363, 0xFFFFC972) { processResult = -1; }
};

// The crafting windows' frame as a stand-in whose answer the test sets (the remake menu answers -1
// while idle, as the real one does).
class CraftFrameStandIn : public CNpcStandIn
{
public:
    CraftFrameStandIn() : CNpcStandIn(505, 363, 0xFF7A54BB) {}
};
class RemakeMenuStandIn : public CNpcStandIn
{
public:
    RemakeMenuStandIn() : CNpcStandIn(250, 382, 0xFF09BB0F) { processResult = -1; }
};

// The NPC services family's request codes through the program's window-maker rows.
class ServiceRequestTest : public uitest::RequestSwitchFixture
{
protected:
    // Codes 102, 104, 119 and 120 to 126 make stand-ins until the end of the test.
    void RepairStandIn()
    {
        RequestRow row = WindowMakers.Request(UiRequest::Repair);
        row.make = &MakeNpcWindowOf<RepairFrameStandIn>;
        WindowMakers.SetRequest(UiRequest::Repair, row);
        RequestRow lapisian = WindowMakers.Request(UiRequest::Lapisian);
        lapisian.make = &MakeNpcWindowOf<LapisianFrameStandIn>;
        WindowMakers.SetRequest(UiRequest::Lapisian, lapisian);
        RequestRow gem = WindowMakers.Request(UiRequest::Gem);
        gem.make = &MakeNpcWindowOf<GemFrameStandIn>;
        WindowMakers.SetRequest(UiRequest::Gem, gem);
        for (UiRequest code : {UiRequest::LapisMix, UiRequest::LapisianMix, UiRequest::RuneMix})
        {
            RequestRow mix = WindowMakers.Request(code);
            mix.make = code == UiRequest::RuneMix ? &MakeNpcWindowOf<RuneMixFrameStandIn>
                                                  : &MakeNpcWindowOf<CombinationFrameStandIn>;
            WindowMakers.SetRequest(code, mix);
        }
        for (UiRequest code : {UiRequest::Remodeling, UiRequest::ItemMix, UiRequest::Compensation})
        {
            RequestRow craft = WindowMakers.Request(code);
            craft.make = &MakeNpcWindowOf<CraftFrameStandIn>;
            WindowMakers.SetRequest(code, craft);
        }
        RequestRow menu = WindowMakers.Request(UiRequest::RemakeMenu);
        menu.make = &MakeNpcWindowOf<RemakeMenuStandIn>;
        WindowMakers.SetRequest(UiRequest::RemakeMenu, menu);
    }
};

TEST_F(ServiceRequestTest, ServiceWindowsChainAndCloseOneFrameLater)
{
    // Repair beside the inventory; result 3 goes to the gem window, whose result 2 comes back.
    RepairStandIn();
    mgr->sheetItem->x = 700;
    mgr->sheetItem->y = 80;
    PendingUiRequest = UiRequest::Repair;
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcRepair));
    EXPECT_EQ(mgr->sheetItem->visible, 1);
    EXPECT_EQ(mgr->sheetItem->zPos, 0);
    EXPECT_EQ(uitest::NpcWindow<RepairFrameStandIn>(*mgr, NpcRepair)->x,
              700 - uitest::NpcWindow<RepairFrameStandIn>(*mgr, NpcRepair)->width);
    EXPECT_EQ(uitest::NpcWindow<RepairFrameStandIn>(*mgr, NpcRepair)->y, 80);
    uitest::NpcWindow<RepairFrameStandIn>(*mgr, NpcRepair)->processResult = 3;
    Frame();
    EXPECT_EQ(PendingUiRequest, UiRequest::Gem);
    EXPECT_FALSE(mgr->Npc(NpcRepair));
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcGem));
    EXPECT_EQ(mgr->windowIds[WindowGem], uitest::NpcWindow<GemFrameStandIn>(*mgr, NpcGem));
    uitest::NpcWindow<GemFrameStandIn>(*mgr, NpcGem)->processResult = 2;
    Frame();
    EXPECT_EQ(PendingUiRequest, UiRequest::Repair);
    EXPECT_FALSE(mgr->Npc(NpcGem));
    EXPECT_EQ(mgr->windowIds[WindowGem], nullptr);

    // No room on the inventory's left: the window goes to its right.
    mgr->sheetItem->x = 10;
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcRepair));
    EXPECT_EQ(uitest::NpcWindow<RepairFrameStandIn>(*mgr, NpcRepair)->x, 10 + mgr->sheetItem->width);

    // Codes 30 to 99, 116 and 118 count as none: whatever is open goes.
    for (int32_t code : {30, 99, 116, 118, 127, -1})
    {
        SCOPED_TRACE(code);
        PendingUiRequest = UiRequest::Lapisian;
        Frame();
        ASSERT_TRUE(mgr->Npc(NpcRapisian));
        PendingUiRequest = static_cast<UiRequest>(code); // a number no request has
        Frame();
        EXPECT_FALSE(mgr->Npc(NpcRapisian));
        EXPECT_EQ(mgr->windowIds[WindowRapisian], nullptr);
    }

    // The gambler's result 4 starts the card game.
    PendingUiRequest = UiRequest::Gambler;
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcGambler));
    // An accepting answer to the bet the window is waiting for.
    uitest::NpcWindow<CGambler>(*mgr, NpcGambler)->waiting = 1;
    ThePlayerData->Gamble.AnswerCode = 1;
    ThePlayerData->Gamble.Result = 1;
    EXPECT_EQ(Frame(), 1);
    ThePlayerData->Gamble = GAMBLE_STATE{};
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(ScreenState, 8);
}

TEST_F(ServiceRequestTest, GateKeeperGetsTheRecordsDestinations)
{
    ThePlayerData->NpcType = 2;
    ThePlayerData->NpcId = mkdata::kGateKeeperFaction1;
    ThePlayerData->NpcObjectId = 7001;
    std::snprintf(ThePlayerData->NpcName, sizeof ThePlayerData->NpcName, "Gate Keeper 2");
    PendingUiRequest = UiRequest::GateKeeper;
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcGateKeeper));
    EXPECT_EQ(std::string(uitest::NpcWindow<CGateKeeper>(*mgr, NpcGateKeeper)->npcName), "Gate Keeper 2");
    EXPECT_EQ(uitest::NpcWindow<CGateKeeper>(*mgr, NpcGateKeeper)->npcObjectId, 7001u);
    // The sample's destinations of gate keeper 2: map 20 + d, price 1000 x (d + 1), the middle
    // coordinate 0.5 x (d + 1); the third has no name.
    const CGateKeeper& keeper = *uitest::NpcWindow<CGateKeeper>(*mgr, NpcGateKeeper);
    for (size_t d = 0; d < 3; ++d)
    {
        SCOPED_TRACE(d);
        EXPECT_EQ(std::string(keeper.names[d]), d == 2 ? "" : "Town " + std::to_string(d + 1));
        EXPECT_EQ(keeper.prices[d], 1000u * (d + 1));
        EXPECT_EQ(keeper.mapIds[d], 20 + d);
        EXPECT_EQ(keeper.coordinates[d], 0.5f * float(d + 1));
    }
    // A gate keeper without a record opens nothing.
    PendingUiRequest = UiRequest::None;
    Frame();
    ThePlayerData->NpcId = 60; // the sample gate keepers end at 57
    PendingUiRequest = UiRequest::GateKeeper;
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcGateKeeper));
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
}

TEST_F(ServiceRequestTest, CraftingMenusAndTheEmblemShopBesideTheInventory)
{
    RepairStandIn();
    // The emblem shop without room on the inventory's left: both centred side by side.
    mgr->sheetItem->x = 100;
    mgr->sheetItem->y = 60;
    PendingUiRequest = UiRequest::EmblemShop;
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcEmblemShop));
    const int32_t shopX =
        (1024 - mgr->sheetItem->width - uitest::NpcWindow<CEmblemShop>(*mgr, NpcEmblemShop)->width) / 2;
    EXPECT_EQ(uitest::NpcWindow<CEmblemShop>(*mgr, NpcEmblemShop)->x, shopX);
    EXPECT_EQ(uitest::NpcWindow<CEmblemShop>(*mgr, NpcEmblemShop)->y, 60);
    EXPECT_EQ(mgr->sheetItem->x, shopX + uitest::NpcWindow<CEmblemShop>(*mgr, NpcEmblemShop)->width);
    PendingUiRequest = UiRequest::None;
    Frame();

    // The remake menu of a crafting NPC (its frame) stays while idle and ends the request with its 0.
    RepairStandIn();
    mgr->sheetItem->x = 700;
    ThePlayerData->NpcType = 1;
    ThePlayerData->NpcId = mkdata::kCombineNpc;
    PendingUiRequest = UiRequest::RemakeMenu;
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcItemReMake));
    EXPECT_EQ(Frame(), 0) << "idle, it stays and leaves the input";
    ASSERT_TRUE(mgr->Npc(NpcItemReMake));
    uitest::NpcWindow<RemakeMenuStandIn>(*mgr, NpcItemReMake)->processResult = 0;
    EXPECT_EQ(Frame(), 1);
    EXPECT_FALSE(mgr->Npc(NpcItemReMake));
    EXPECT_EQ(PendingUiRequest, UiRequest::None);

    // Menu -> rune mix -> back to the menu; the mix stays while idle.
    PendingUiRequest = UiRequest::RemakeMenu;
    Frame();
    uitest::NpcWindow<RemakeMenuStandIn>(*mgr, NpcItemReMake)->processResult = 126;
    Frame();
    EXPECT_EQ(PendingUiRequest, UiRequest::RuneMix);
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcRuneMix));
    EXPECT_EQ(mgr->windowIds[WindowRuneMix], uitest::NpcWindow<RuneMixFrameStandIn>(*mgr, NpcRuneMix));
    Frame();
    ASSERT_TRUE(mgr->Npc(NpcRuneMix));
    uitest::NpcWindow<RuneMixFrameStandIn>(*mgr, NpcRuneMix)->processResult = 120;
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcRuneMix));
    EXPECT_EQ(mgr->windowIds[WindowRuneMix], nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::RemakeMenu);
}

TEST_F(ServiceRequestTest, EveryWindowCodeOpensAndAnswers)
{
    RepairStandIn();
    const WindowCodeCase cases[] = {
        {"repair to the lapisian", UiRequest::Repair, NpcRepair, 5, UiRequest::Lapisian, {}, NpcGiven},
        {"lapisian back to repair", UiRequest::Lapisian, NpcRapisian, 2, UiRequest::Repair, {}, NpcGiven},
        {"lapisian closed", UiRequest::Lapisian, NpcRapisian, 4, UiRequest::None},
        {"remodeling back to the menu", UiRequest::Remodeling, NpcItemRemodeling, 2, UiRequest::RemakeMenu},
        {"item mix closed", UiRequest::ItemMix, NpcItemMix, 4, UiRequest::None},
        {"composition", UiRequest::Compensation, NpcItemCompensation, 2, UiRequest::None},
        {"lapis combination back to the menu",
         UiRequest::LapisMix,
         NpcRapisMix,
         120,
         UiRequest::RemakeMenu,
         {},
         NpcGiven},
        {"lapisian combination closed", UiRequest::LapisianMix, NpcRapisMix, 0, UiRequest::None},
        {"rune mix back to the menu", UiRequest::RuneMix, NpcRuneMix, 120, UiRequest::RemakeMenu},
    };
    RunWindowCodeCases(cases);
}

} // namespace
