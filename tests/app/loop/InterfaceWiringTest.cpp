#include "tests/app/loop/LoopFixture.h"
#include "ui/framework/CInterfaceMgr.h"

#include "app/GameLoop.h"
#include "app/Seams.h"
#include "app/WorldRelease.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/InputEvents.h"
#include "platform/window/ImageCursor.h"
#include "render/CRenderer.h"
#include "tests/kit/MouseRayKit.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/SeamRows.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/WindowMakers.h"
#include "ui/hud/CMapBoard.h"
#include "ui/hud/CPartyMiniBar.h"
#include "ui/hud/CRevolverSlot.h"
#include "ui/hud/CUnionPartyGroup.h"
#include "ui/hud/CWarMiniMap.h"
#include "ui/services/CRepair.h"
#include "ui/sheets/CSheetOption.h"
#include "ui/social/CEtinManager.h"
#include "ui/social/CGuildManager.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/CShop.h"
#include "ui/trade/CTrade.h"
#include "world/CWorldFacts.h"
#include "world/CWorldMgr.h"
#include "world/IWorldInterface.h"

#include <set>
#include <string>
#include <utility>

namespace
{

// The in-world states build the interface manager at world entry and anew at a map change; the
// windows keep the places they were left at through CONFIG.INI, and the map board gets the map.
class InterfaceWiringTest : public WorldLoopFixture
{
protected:
    // The program's seams installed and the world entered: the manager made at world entry.
    CInterfaceMgr* EnterWorldWithSeams()
    {
        InstallSeams();
        WriteSampleTables();
        ThePlayerData->MapId = 1;
        ScreenState = StateWorldEntry;
        EXPECT_EQ(GameLoop(), 1);
        return CurrentInterfaceHolder() ? CurrentInterfaceHolder()->InterfaceMgr.get() : nullptr;
    }
};

// With the program's seams the manager's window 7 is the options window of the sheets.
TEST_F(InterfaceWiringTest, TheManagersOptionsWindowIsTheSheetsOne)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    auto* options = dynamic_cast<CSheetOption*>(mgr->sheetOption.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(mgr->windowIds[WindowSheetOption], options);
    EXPECT_EQ(options->visible, 0);
    options->OnOptionsHotKey();
    EXPECT_EQ(options->visible, 1);
    RemoveSeams();
}

// Every row of the seam table is installed by InstallSeams and checked on its own: with any one row
// taken out the table is incomplete and names that row.
TEST_F(InterfaceWiringTest, EverySeamRowIsInstalledAndCheckedOnItsOwn)
{
    EXPECT_FALSE(AllSeamsInstalled());
    InstallSeams();
    ASSERT_TRUE(AllSeamsInstalled()) << MissingSeam();
    std::set<std::string> names;
    for (size_t row = 0; row < testkit::SeamCount(); ++row)
    {
        names.insert(testkit::SeamName(row));
        testkit::RemoveSeam(row);
        EXPECT_FALSE(AllSeamsInstalled()) << testkit::SeamName(row);
        EXPECT_STREQ(MissingSeam(), testkit::SeamName(row));
        InstallSeams();
        EXPECT_EQ(MissingSeam(), nullptr) << testkit::SeamName(row);
    }
    EXPECT_EQ(names.size(), testkit::SeamCount()) << "a name of its own for every row";
    EXPECT_EQ(testkit::SeamName(testkit::SeamCount()), nullptr);

    // The routes the rows added to the table lead where the program expects.
    EXPECT_EQ(TollanNet_GetReceiver(), TheNetWork);
    EXPECT_EQ(TheRenderer.settings.world, &TheWorldFacts);
    RemoveSeams();
    EXPECT_EQ(TollanNet_GetReceiver(), nullptr);
    float ground = 0.0f;
    EXPECT_FALSE(TheRenderer.settings.world->GetGroundHeight(0.0f, 0.0f, ground)) << "no ground known";
    EXPECT_EQ(WindowMakers.Window(WindowSheetOption), nullptr);
}

// The player data's hooks are one row checked whole: with any one hook empty the row is missing.
TEST_F(InterfaceWiringTest, ThePlayerDataHooksAreCheckedWhole)
{
    using Clear = void (*)(PlayerDataHooks&);
    const std::pair<const char*, Clear> hooks[] = {
        {"ReleaseHeldCharacter", [](PlayerDataHooks& h) { h.ReleaseHeldCharacter = nullptr; }},
        {"PlayCameraSound", [](PlayerDataHooks& h) { h.PlayCameraSound = nullptr; }},
        {"EndOwnTransformation", [](PlayerDataHooks& h) { h.EndOwnTransformation = nullptr; }},
        {"ShowOwnCharacter", [](PlayerDataHooks& h) { h.ShowOwnCharacter = nullptr; }},
        {"IsDuelProtected", [](PlayerDataHooks& h) { h.IsDuelProtected = nullptr; }},
        {"SetDuelProtected", [](PlayerDataHooks& h) { h.SetDuelProtected = nullptr; }},
        {"PlayCameraSoundChecked", [](PlayerDataHooks& h) { h.PlayCameraSoundChecked = nullptr; }},
        {"HasOptionsSheet", [](PlayerDataHooks& h) { h.HasOptionsSheet = nullptr; }},
        {"SelectUnionPartyGroup", [](PlayerDataHooks& h) { h.SelectUnionPartyGroup = nullptr; }},
        {"AdvanceRevolverPage", [](PlayerDataHooks& h) { h.AdvanceRevolverPage = nullptr; }},
        {"AddMapAlarm", [](PlayerDataHooks& h) { h.AddMapAlarm = nullptr; }},
        {"OwnActionLimitsItemUse", [](PlayerDataHooks& h) { h.OwnActionLimitsItemUse = nullptr; }},
        {"OwnTargetId", [](PlayerDataHooks& h) { h.OwnTargetId = nullptr; }},
        {"UseQuickSlot", [](PlayerDataHooks& h) { h.UseQuickSlot = nullptr; }},
        {"UseRevolverSlot", [](PlayerDataHooks& h) { h.UseRevolverSlot = nullptr; }},
        {"UseSkillSlot", [](PlayerDataHooks& h) { h.UseSkillSlot = nullptr; }},
    };
    for (const auto& [name, clear] : hooks)
    {
        InstallSeams();
        ASSERT_EQ(MissingSeam(), nullptr) << name;
        clear(ThePlayerData->Hooks);
        const char* missing = MissingSeam();
        ASSERT_NE(missing, nullptr) << name;
        EXPECT_EQ(std::string(missing).rfind("player data hooks", 0), 0u) << name << ": " << missing;
    }
    RemoveSeams();
    EXPECT_FALSE(ThePlayerData->Hooks.UseSkillSlot) << "the row takes every hook out";
}

// A window with nothing but the frame's duties.
struct PlainWindow : CWindow
{
    int32_t Process() override { return 0; }
    void Render() override {}
};

std::unique_ptr<CWindow> MakePlainWindow()
{
    return std::make_unique<PlainWindow>();
}

int32_t PlainStep(CInterfaceMgr&, UiRequest)
{
    return CInterfaceMgr::kRequestGoOn;
}

// The window-maker table: a filled row makes its window, through the interface of its kind when
// asked; empty rows, rows out of range and a window without the interface make nothing.
TEST_F(InterfaceWiringTest, WindowMakerRowsMakeTheBuiltWindows)
{
    InstallSeams();
    std::unique_ptr<CWindow> made = WindowMakers.MakeWindow(WindowSheetOption);
    EXPECT_NE(dynamic_cast<CSheetOption*>(made.get()), nullptr);
    std::unique_ptr<IOptionsWindow> options = WindowMakers.MakeWindowAs<IOptionsWindow>(WindowSheetOption);
    ASSERT_NE(options, nullptr);
    EXPECT_NE(dynamic_cast<CSheetOption*>(options->Window()), nullptr);
    EXPECT_NE(WindowMakers.Window(WindowItemDetailedView), nullptr);
    for (int32_t id : {int32_t(WindowRuneMix), 23, -1, CWindowMakers::kWindowRows})
        EXPECT_EQ(WindowMakers.MakeWindow(id), nullptr) << id;
    // Request rows: the families' codes (the popups' questions and the NPC dialog among them) are
    // filled; codes without a window and codes out of range are not.
    // (116 and -1 are numbers no request has, the table's size is past its end.)
    for (int32_t code : {0, 116, -1, CWindowMakers::kRequestCodes})
        EXPECT_EQ(WindowMakers.Request(static_cast<UiRequest>(code)).step, nullptr) << code;
    for (UiRequest code :
         {UiRequest::GuildConfirm, UiRequest::TradeQuestion, UiRequest::Trade, UiRequest::SavePoint,
          UiRequest::AppearanceChange, UiRequest::ItemUseQuestion, UiRequest::PortalQuestion,
          UiRequest::Mailbox, UiRequest::MailAccountQuestion, UiRequest::NpcDialog, UiRequest::Shop,
          UiRequest::Repair, UiRequest::QuestDialog, UiRequest::Auction, UiRequest::RuneMix})
        EXPECT_NE(WindowMakers.Request(code).step, nullptr) << CodeOf(code);
    EXPECT_NE(WindowMakers.MakeWindow(RowGuildRankMini), nullptr);
    WindowMakers.SetWindow(WindowRuneMix, &MakePlainWindow);
    EXPECT_NE(WindowMakers.MakeWindow(WindowRuneMix), nullptr);
    EXPECT_EQ(WindowMakers.MakeWindowAs<IOptionsWindow>(WindowRuneMix), nullptr);
    constexpr auto kUnnamed = static_cast<UiRequest>(200); // a row no request uses
    WindowMakers.SetRequest(kUnnamed, RequestRow{&PlainStep});
    EXPECT_NE(WindowMakers.Request(kUnnamed).step, nullptr);
    // A family's row taken out leaves the table incomplete.
    WindowMakers.SetRequest(UiRequest::Repair, RequestRow{});
    EXPECT_FALSE(AllSeamsInstalled());
    RemoveSeams();
    EXPECT_EQ(WindowMakers.Window(WindowRuneMix), nullptr);
    EXPECT_EQ(WindowMakers.Window(WindowItemDetailedView), nullptr);
    EXPECT_EQ(WindowMakers.Window(WindowChat), nullptr);
    EXPECT_EQ(WindowMakers.Request(kUnnamed).step, nullptr);
    EXPECT_EQ(WindowMakers.Request(UiRequest::Shop).step, nullptr);
}

// The notices row is checked whole: with any one of its steps empty the table is incomplete.
TEST_F(InterfaceWiringTest, TheNoticesRowIsCheckedWhole)
{
    using Clear = void (*)(NoticeRow&);
    const std::pair<const char*, Clear> steps[] = {
        {"init", [](NoticeRow& r) { r.init = nullptr; }},
        {"process", [](NoticeRow& r) { r.process = nullptr; }},
        {"processRevival", [](NoticeRow& r) { r.processRevival = nullptr; }},
        {"renderRevival", [](NoticeRow& r) { r.renderRevival = nullptr; }},
        {"renderOverlays", [](NoticeRow& r) { r.renderOverlays = nullptr; }},
    };
    for (const auto& [name, clear] : steps)
    {
        InstallSeams();
        ASSERT_EQ(MissingSeam(), nullptr) << name;
        NoticeRow row = WindowMakers.Notices();
        clear(row);
        WindowMakers.SetNotices(row);
        EXPECT_FALSE(AllSeamsInstalled()) << name;
    }
    RemoveSeams();
    EXPECT_EQ(WindowMakers.Notices().process, nullptr) << "the table is emptied whole";
}

// The inventory key opens and closes the sheets' inventory through the program's hot keys row;
// with the row taken out the table is incomplete and the key does nothing.
TEST_F(InterfaceWiringTest, TheHotkeysRowOpensTheInventory)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(mgr->sheetItem, nullptr);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_TRUE(TheInput->Keyboard() || TheInput->Init()); // the loop's input has no keyboard yet
    const auto pressInventoryKey = [mgr]
    {
        int32_t used = 0;
        for (bool down : {true, false})
        {
            testkit::PushKey(SDL_SCANCODE_I, SDLK_i, down);
            SDL_Event e;
            while (SDL_PollEvent(&e))
                InputHandleEvent(e);
            TheInput->UpdateMouse();
            if (down)
                used = mgr->ProcessHotkeys();
        }
        return used;
    };
    for (int32_t shown : {1, 0})
    {
        EXPECT_EQ(pressInventoryKey(), 1) << shown;
        EXPECT_EQ(mgr->sheetItem->visible, shown);
    }
    WindowMakers.SetHotkeys(nullptr);
    EXPECT_FALSE(AllSeamsInstalled());
    EXPECT_EQ(pressInventoryKey(), 0);
    EXPECT_EQ(mgr->sheetItem->visible, 0);
    InstallSeams();
    EXPECT_EQ(MissingSeam(), nullptr);
    RemoveSeams();
    EXPECT_EQ(WindowMakers.Hotkeys(), nullptr) << "the table is emptied whole";
}

// The player data's forwards reach the manager's raid group window, revolver bar and war radar.
TEST_F(InterfaceWiringTest, PlayerDataForwardsReachTheHudWindows)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    auto* group = dynamic_cast<CUnionPartyGroup*>(mgr->unionPartyGroup.get());
    auto* revolver = dynamic_cast<CRevolverSlot*>(mgr->revolverSlot.get());
    auto* radar = dynamic_cast<CWarMiniMap*>(mgr->warMiniMap.get());
    ASSERT_TRUE(group && revolver && radar);

    for (const auto& [asked, shown] : {std::pair{3, 3}, {4, 4}, {5, 4}, {-1, 4}, {0, 0}})
    {
        ThePlayerData->SelectUnionPartyGroup(asked);
        EXPECT_EQ(ThePlayerData->UnionSelectedGroup, shown) << asked;
        EXPECT_EQ(group->groupButtons[size_t(shown)].enabled, 0) << "the shown group's button is off";
    }

    ThePlayerData->RevolverPageCounts[0] = 3;
    std::vector<int32_t> entries;
    for (int i = 0; i < 4; ++i)
    {
        ThePlayerData->AdvanceRevolverPage();
        entries.push_back(revolver->current);
    }
    EXPECT_EQ(entries, (std::vector<int32_t>{1, 2, 0, 1}));
    // A use that waited for a dismount comes back to the bar's page and entry.
    ThePlayerData->RevolverPageCounts[2] = 5;
    ThePlayerData->PendingSlotUse = 1;
    ThePlayerData->PendingSlotKind = 1;
    ThePlayerData->PendingSlotIndex = 2;
    ThePlayerData->PendingSlotIndex2 = 4;
    ThePlayerData->ResumePendingSlotUse(0);
    EXPECT_EQ(revolver->page, 2);
    EXPECT_EQ(revolver->current, 4);

    const uint32_t now = clock.Now();
    ThePlayerData->AddMapAlarm(40.0f, 60.0f, 1);
    ASSERT_EQ(radar->focuses.size(), 1u);
    EXPECT_EQ(radar->focuses[0].x, 40);
    EXPECT_EQ(radar->focuses[0].y, 60);
    EXPECT_EQ(radar->focuses[0].kind, 1);
    EXPECT_EQ(radar->focuses[0].expiryTick, now + 5000);
    RemoveSeams();
    ThePlayerData->AddMapAlarm(1.0f, 1.0f, 1);
    EXPECT_EQ(radar->focuses.size(), 1u) << "the hooks go with the seams";
}

// In the running program a request code reaches its family's window through the table: the
// repair NPC's code opens the services' window, no request closes it, the shop's code opens the
// trade family's window.
TEST_F(InterfaceWiringTest, RequestCodesOpenTheFamiliesWindows)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    PendingUiRequest = UiRequest::Repair;
    mgr->Process();
    EXPECT_NE(dynamic_cast<CRepair*>(mgr->Npc(NpcRepair)), nullptr);
    PendingUiRequest = UiRequest::None;
    mgr->Process();
    EXPECT_EQ(mgr->Npc(NpcRepair), nullptr);
    PendingUiRequest = UiRequest::Shop;
    mgr->Process();
    EXPECT_NE(dynamic_cast<CShop*>(mgr->Npc(NpcShop)), nullptr);
    PendingUiRequest = UiRequest::None;
    mgr->Process();
    EXPECT_EQ(mgr->Npc(NpcShop), nullptr);
    RemoveSeams();
}

// F1..F8 reach the party bars through the program's seam: the slot is marked once the interface's
// first step has made the bars, and before that the call finds nothing to mark.
TEST_F(InterfaceWiringTest, ThePartyKeysMarkThePartyBarsSlot)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(WorldInterface, nullptr);
    mgr->partyMiniBar.reset();
    WorldInterface->SelectPartySlot(3);
    mgr->Process();
    auto* bars = dynamic_cast<CPartyMiniBar*>(mgr->partyMiniBar.get());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->selected, -1);
    WorldInterface->SelectPartySlot(2);
    EXPECT_EQ(bars->selected, 2);
    RemoveSeams();
}

TEST_F(InterfaceWiringTest, ManagerBuiltAtWorldEntryAndRebuiltAtMapChange)
{
    InstallSeams(); // the manager's windows come from the families' rows
    WriteSampleTables();
    ThePlayerData->MapId = 1;
    ScreenState = StateWorldEntry;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    ASSERT_NE(CurrentInterfaceHolder(), nullptr);
    CInterfaceMgr* first = CurrentInterfaceHolder()->InterfaceMgr.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mapBoard, nullptr);
    EXPECT_EQ(dynamic_cast<CMapBoard&>(*first->mapBoard).boardMapId, 1);
    first->miniMap->x = 123;
    first->miniMap->y = 45;
    first->resetConfirmState = 3;

    WorldRequest = RequestMapChange;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateMapChange);
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    CInterfaceMgr* second = CurrentInterfaceHolder()->InterfaceMgr.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->resetConfirmState, 0); // a fresh manager
    EXPECT_EQ(second->miniMap->x, 123);
    EXPECT_EQ(second->miniMap->y, 45);
    EXPECT_EQ(dynamic_cast<CMapBoard&>(*second->mapBoard).boardMapId, 1); // the new board loaded it
    RemoveSeams();
}

} // namespace

namespace
{

// The in-world input step runs the cursor step after the mouse poll and before the interface: a
// monster under the mouse gives the attack cursor, a window under it the arrow.
TEST_F(InterfaceWiringTest, InputStepRunsTheCursorBeforeTheInterface)
{
    InstallSeams(); // the cursor picks through the world's answers
    WriteSampleTables();
    ThePlayerData->MapId = 1;
    ScreenState = StateWorldEntry;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    ASSERT_NE(TheInput, nullptr);
    TheCursor.LoadCursors();
    testkit::AimMouseAlongZ(*TheWorldMgr);
    testkit::MonsterUnderMouse(*TheWorldMgr, 5);
    TheCursor.mode = 0;
    InWorldInputStep(CurrentInterfaceHolder());
    EXPECT_EQ(TheCursor.hoveredMonsterId, 5);
    EXPECT_EQ(platform::window::CurrentImageCursor(), TheCursor.cursors[1]);
    TheCursor.mode = 3; // the interface found the mouse over a window in the last frame
    InWorldInputStep(CurrentInterfaceHolder());
    EXPECT_EQ(platform::window::CurrentImageCursor(), TheCursor.cursors[0]);
    TheWorldMgr->RemoveMonster(5);
    TheCursor.hoveredMonsterId = -1;
    TheCursor.FreeCursors();
    RemoveSeams();
}

} // namespace

// The trade family's codes make the real trade window, in stake mode for code 15, and the end of a
// stake that the server sends hides the inventory through the receiver's seam.
TEST_F(InterfaceWiringTest, TradeCodesOpenTheTradeWindowAndAStakesEndClosesTheInventory)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    for (UiRequest code : {UiRequest::Trade, UiRequest::StakeTrade})
    {
        PendingUiRequest = code;
        mgr->Process();
        const CTrade* trade = dynamic_cast<CTrade*>(mgr->Npc(NpcTrade));
        ASSERT_NE(trade, nullptr) << CodeOf(code);
        EXPECT_EQ(trade->stake, code == UiRequest::StakeTrade ? 1 : 0);
        EXPECT_EQ(mgr->sheetItem->visible, 1) << "opened beside the inventory";
        ThePlayerData->TradePartnerId = -1;
        PendingUiRequest = UiRequest::None;
        mgr->Process();
        EXPECT_EQ(mgr->Npc(NpcTrade), nullptr);
    }
    ASSERT_NE(TheNetWork, nullptr);
    TheNetWork->OnDuel_2408(0);
    EXPECT_EQ(mgr->sheetItem->visible, 0);
    RemoveSeams();
}

// The auction answers reach the auction house through the program's seam: a search page while it
// is closed opens it (request 117) with the page's offers, a refusal shows its box, an interest
// added joins the window's list, and the window's lists go with it.
TEST_F(InterfaceWiringTest, AuctionAnswersReachTheAuctionHouse)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(TheNetWork, nullptr);
    PendingUiRequest = UiRequest::None;
    testkit::DeliverPeerMessages(
        *TheNetWork, R"([{"msg": "Auction_SearchPage", "fields": {"next": 1, "offers": [)"
                     R"({"auction_id": 7, "item_type": 1, "item_type_id": 1}, {"auction_id": 8}]}}])");
    CAuction* auction = dynamic_cast<CAuction*>(mgr->Npc(NpcAuction));
    ASSERT_NE(auction, nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::Auction);
    EXPECT_EQ(auction->currentTab, 0);
    ASSERT_EQ(auction->searchResults.size(), 2u);
    EXPECT_EQ(auction->searchResults[1]->AuctionId, 8u);
    EXPECT_EQ(auction->nextPageEnabled, 1);
    EXPECT_EQ(ThePlayerData->Auctions.SellingLoaded + ThePlayerData->Auctions.BiddingLoaded, 2)
        << "opening fetched the own offers and bids";
    auction->BeginRequest(false);
    testkit::DeliverPeerMessages(*TheNetWork, R"([{"msg": "Auction_Registered", "fields": {"result": 3}},)"
                                              R"( {"msg": "Auction_InterestAdded", "fields": {"result": 0,)"
                                              R"( "auction_id": 8}}])");
    EXPECT_EQ(auction->ready, 1);
    EXPECT_EQ(auction->shownMessage, 7125);
    EXPECT_NE(auction->messageBox, nullptr);
    ASSERT_EQ(auction->interestList.size(), 1u);
    PendingUiRequest = UiRequest::None;
    mgr->Process();
    EXPECT_EQ(mgr->Npc(NpcAuction), nullptr);
    EXPECT_EQ(ThePlayerData->Auctions.ListOfType(AuctionSearchResults), nullptr);
    EXPECT_EQ(ThePlayerData->Auctions.SellingLoaded + ThePlayerData->Auctions.BiddingLoaded, 0);
    RemoveSeams();
}

// The guild-house answers reach the guild house manager and the Etin manager through the
// program's seam: a reset of the service levels (0x0D38) refreshes both at once, a new ranking
// (0x0D37) gives both the own guild's place.
TEST_F(InterfaceWiringTest, GuildHouseAnswersReachBothManagers)
{
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(TheNetWork, nullptr);
    PendingUiRequest = UiRequest::GuildManager;
    mgr->Process();
    auto* manager = dynamic_cast<CGuildManager*>(mgr->Npc(NpcGuildManager));
    ASSERT_NE(manager, nullptr);
    mgr->NpcHeld(NpcEtinManager) = std::make_unique<CEtinManager>();
    auto* etin = dynamic_cast<CEtinManager*>(mgr->Npc(NpcEtinManager));
    ASSERT_NE(etin, nullptr);
    for (int i = 0; i < ThePlayerData->GuildNpcLevels.GetCount(); ++i)
        if (GUILD_NPC_DATA* npc = ThePlayerData->GuildNpcLevels.GetAt(i); npc->NpcCode == 6)
            npc->Level = 3;
    manager->RefreshGuildNpcs();
    etin->RefreshGuildNpcs();
    ASSERT_EQ(manager->levels[3].Level, 3);
    ASSERT_EQ(etin->levels[3].Level, 3);
    testkit::DeliverPeerMessages(*TheNetWork, R"([{"msg": "Guild_0D38", "fields": {"guild_id": 900}}])");
    EXPECT_EQ(manager->levels[3].Level, 0);
    EXPECT_EQ(etin->levels[3].Level, 0);
    EXPECT_EQ(ThePlayerData->GuildHouseValueB, 900u);

    auto* own = new GUILD_DATA2{};
    own->GuildId = 41;
    own->RankPos = 31;
    ThePlayerData->GuildRanking.Insert(41, own);
    ThePlayerData->OwnGuildId = 41;
    testkit::DeliverPeerMessages(*TheNetWork, R"([{"msg": "Guild_0D37", "fields": {"guilds": [)"
                                              R"({"guild_id": 41, "points": 5000, "place": 2}]}}])");
    EXPECT_EQ(manager->guildRanking, 2);
    EXPECT_EQ(etin->guildRanking, 2);
    PendingUiRequest = UiRequest::None;
    mgr->Process();
    EXPECT_EQ(mgr->Npc(NpcGuildManager), nullptr);
    EXPECT_EQ(mgr->Npc(NpcEtinManager), nullptr);
    RemoveSeams();
}

namespace
{

// The frames of the world drawn on the recording device for as long as it lives; what earlier suites
// loaded without a device goes before, and what the frames loaded goes while the device is there.
struct DrawnWorld
{
    DrawnWorld()
    {
        ReleaseWorldResources();
        TheRenderer.settings.Reset();
        TheRenderer.settings.recordingDevice = true;
        made = TheRenderer.Create();
    }
    ~DrawnWorld()
    {
        ReleaseWorldResources();
        TheRenderer.Destroy();
        TheRenderer.settings.Reset();
    }
    DrawnWorld(const DrawnWorld&) = delete;
    DrawnWorld& operator=(const DrawnWorld&) = delete;
    uint64_t Frames() const { return TheRenderer.Device()->FramesPresented(); }
    bool made = false;
};

// The petition box never outlives its petition: a petition (0xF201) opens the box at the next
// frame, whatever the game-master flag; a logout (0x0107) empties the petition list, and the fade
// to the selection that follows draws the world and its interface, where the box must already be
// gone. In the sanitizer tree a box drawn over the freed petition is a report.
TEST_F(InterfaceWiringTest, ALogoutClosesThePetitionBoxBeforeTheFadeDrawsIt)
{
    DrawnWorld drawn;
    ASSERT_TRUE(drawn.made);
    CInterfaceMgr* mgr = EnterWorldWithSeams();
    ASSERT_NE(mgr, nullptr);
    ASSERT_EQ(ThePlayerData->IsGM, 0);
    AppActive = 1;

    testkit::DeliverPeerMessages(*TheNetWork, R"([{"msg": "0xF201", "fields": {"petition": 3, "value1": 11,)"
                                              R"( "value2": 22, "name": "Ann", "text": "68656c70206d65"}}])");
    ASSERT_EQ(GameLoop(), 1);
    ASSERT_NE(mgr->noticeState.gmDialog, nullptr) << "the box opened on the petition";

    testkit::DeliverPeerMessages(*TheNetWork, R"([{"msg": "Char_Logout"}])");
    EXPECT_EQ(ThePlayerData->GmUserQueue.GetCount(), 0) << "the logout emptied the list";
    const uint64_t before = drawn.Frames();
    GameLoop(); // the fade to the selection
    EXPECT_GE(drawn.Frames() - before, 2u) << "the fade drew its frames";
    EXPECT_EQ(mgr->noticeState.gmDialog, nullptr) << "the box went with its petition";
    RemoveSeams();
}

} // namespace
