// The NPC services and crafting family's requests (RequestSteps.h). Several windows chain: an
// answer of one closes it and moves the request to the next window's code.

#include "ui/services/ServiceRequests.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <memory>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/NpcRecords.h"
#include "net/NetSenders.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/RequestSteps.h"
#include "ui/services/CGambler.h"
#include "ui/services/CGateKeeper.h"
#include "ui/services/CGem.h"
#include "ui/services/CItemCompensation.h"
#include "ui/services/CItemMix.h"
#include "ui/services/CItemReMake.h"
#include "ui/services/CItemRemodeling.h"
#include "ui/services/CPriest.h"
#include "ui/services/CRapisNRapisianMix.h"
#include "ui/services/CRapisian.h"
#include "ui/services/CRepair.h"
#include "ui/services/CRuneMix.h"
#include "ui/services/CSavePos.h"
#include "ui/services/CWarManager.h"
#include "ui/services/NpcDialogStep.h"
#include "world/CWorldMgr.h"

using namespace requeststeps;

namespace
{

constexpr int32_t kCardGameState = 8;

// The save point uses every frame's input once open. The waystone it remembered goes with the
// window, travelled with or closed unused: no later request may use it.
int32_t SavePointStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcSavePos))
        return RunPlain<CSavePos>(mgr, NpcSavePos, {}, nullptr);
    RunPlain<CSavePos>(mgr, NpcSavePos, {},
                       [&mgr](int32_t r)
                       {
                           if (r != 2)
                               return r != 0 ? EndConsumed : GoOn;
                           ThePlayerData->ForgetPendingItem();
                           SetUiRequest(UiRequest::None);
                           mgr.CloseWindow(mgr.NpcHeld(NpcSavePos));
                           return EndConsumed;
                       });
    return EndConsumed;
}

// Escape on the save point closes it unused.
void CancelSavePoint(CInterfaceMgr&, UiRequest)
{
    ThePlayerData->ForgetPendingItem();
    SetUiRequest(UiRequest::None);
}

// Repair: 3 goes to lapis socketing, 5 to lapisian insertion, 2 and 4 close.
int32_t RepairStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CRepair>(
        mgr, NpcRepair, -1, true,
        Chain(mgr, NpcRepair,
              {{2, UiRequest::None}, {4, UiRequest::None}, {3, UiRequest::Gem}, {5, UiRequest::Lapisian}}));
}

// Lapis socketing and lapisian insertion: 2 goes back to repair, 4 closes.
int32_t GemStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CGem>(mgr, NpcGem, WindowGem, true,
                           Chain(mgr, NpcGem, {{2, UiRequest::Repair}, {4, UiRequest::None}}));
}

int32_t LapisianStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CRapisian>(mgr, NpcRapisian, WindowRapisian, true,
                                Chain(mgr, NpcRapisian, {{2, UiRequest::Repair}, {4, UiRequest::None}}));
}

// The priest at the origin: any answer closes it.
int32_t PriestStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcPriest))
        return RunPlain<CPriest>(mgr, NpcPriest, {0, 0}, nullptr);
    if (mgr.Npc(NpcPriest)->Process() != 0)
    {
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcPriest));
        return EndConsumed;
    }
    if (const CPriest* priest = As<CPriest>(mgr, NpcPriest))
        return priest->IsMouseOverPressed() ? EndConsumed : GoOn;
    return uihelpers::PressedOver(mgr.Npc(NpcPriest)) ? EndConsumed : GoOn;
}

// The gambler: 2 to 4 close it, 4 starting the card game.
int32_t GamblerStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcGambler))
        return RunPlain<CGambler>(mgr, NpcGambler, {0, 0}, nullptr, true);
    const int32_t r = mgr.Npc(NpcGambler)->Process();
    const bool pressed = uihelpers::PressedOver(mgr.Npc(NpcGambler));
    if (r == 2 || r == 3 || r == 4)
    {
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcGambler));
        if (r == 4)
            ScreenState = kCardGameState;
    }
    return pressed || r > 1 || r == 100 ? EndConsumed : GoOn;
}

// A gate keeper's destinations as the window takes them: name (absent = empty), price, map id and
// the middle coordinate, which is passed on unused.
std::array<CGateKeeper::Destination, 3> DestinationsOf(const NPC_INFO& npc)
{
    std::array<CGateKeeper::Destination, 3> out{};
    for (size_t i = 0; i < out.size(); ++i)
    {
        const NPC_DESTINATION& d = npc.Destinations[i];
        out[i].name = d.Text ? d.Text : "";
        out[i].price = d.Value2;
        out[i].mapId = d.Value;
        out[i].coordinate = std::bit_cast<float>(d.Values[1]);
    }
    return out;
}

// The gate keeper gets its record's destinations; without a record nothing opens.
int32_t GateKeeperStep(CInterfaceMgr& mgr, UiRequest)
{
    const CPlayerData& pd = *ThePlayerData;
    if (!mgr.Npc(NpcGateKeeper))
    {
        const NPC_INFO* npc = pd.NpcFile.GetNpcKind2(uint16_t(pd.NpcId));
        if (!npc)
        {
            SetUiRequest(UiRequest::None);
            return GoOn;
        }
        const int32_t r = RunPlain<CGateKeeper>(mgr, NpcGateKeeper, {}, nullptr, true);
        if (CGateKeeper* keeper = As<CGateKeeper>(mgr, NpcGateKeeper))
            keeper->SetDestinations(pd.NpcObjectId, DestinationsOf(*npc));
        return r;
    }
    return RunPlain<CGateKeeper>(mgr, NpcGateKeeper, {}, nullptr, true);
}

// War grades at the origin: 2 closes.
int32_t WarGradesStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcWarManager))
        return RunPlain<CWarManager>(mgr, NpcWarManager, {0, 0}, nullptr, true);
    const int32_t r = mgr.Npc(NpcWarManager)->Process();
    const CWarManager* manager = As<CWarManager>(mgr, NpcWarManager);
    const bool pressed =
        manager ? manager->IsMouseOverPressed() : uihelpers::PressedOver(mgr.Npc(NpcWarManager));
    if (r == 2)
    {
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcWarManager));
    }
    return pressed || r > 1 ? EndConsumed : GoOn;
}

// The remake menu's layout by the crafting NPC's shop kind: remodel flag, second menu and talk text.
struct RemakeMenuKind
{
    int32_t shopKind;
    uint8_t remodel, secondMenu;
    int32_t text;
};
constexpr RemakeMenuKind kRemakeMenuKinds[] = {{15, 1, 0, 5525}, {16, 0, 0, 5526}, {20, 1, 1, 5524}};

const RemakeMenuKind* RemakeMenuKindOf(const NPC_INFO* npc)
{
    for (const RemakeMenuKind& k : kRemakeMenuKinds)
        if (npc && npcrecords::ShopKindOf(*npc) == k.shopKind)
            return &k;
    return nullptr;
}

// The menu for the NPC being talked to, beside the inventory. A talk target without a shop record,
// or of a shop kind that has no crafting menu, opens nothing: the request ends (a menu without
// layout or buttons could never be left).
int32_t OpenRemakeMenu(CInterfaceMgr& mgr)
{
    const CPlayerData& pd = *ThePlayerData;
    const NPC_INFO* npc = pd.NpcFile.GetShopNpc(uint16_t(pd.NpcId));
    const RemakeMenuKind* kind = RemakeMenuKindOf(npc);
    if (!kind)
    {
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "remake menu: NPC %u has no crafting shop record (kind %d); nothing opens",
                                  unsigned(pd.NpcId), npc ? npcrecords::ShopKindOf(*npc) : -1);
        SetUiRequest(UiRequest::None);
        return GoOn;
    }
    std::unique_ptr<INpcWindow> window = MakeNpcWindow<CItemReMake>(UiRequest::RemakeMenu);
    if (!window)
        return EndFree;
    PlaceBesideInventory(mgr, *window, false);
    if (auto* menu = dynamic_cast<CItemReMake*>(window.get()))
    {
        menu->Init(window->x, window->y, kind->remodel, kind->secondMenu);
        menu->SetText(GetMsg(kind->text));
        menu->SetNpcFace(npcrecords::FaceOf(*npc, 1));
    }
    else
        window->Init(window->x, window->y);
    GiveNpc(*window);
    mgr.OpenWindow(mgr.NpcHeld(NpcItemReMake), std::unique_ptr<CWindow>(std::move(window)), -1);
    return GoOn;
}

// Its answers are the code of the next request (0: none, or one of the windows its buttons open);
// 1 is input used; anything else (-1 while idle, 100 for the wheel) leaves the frame to the others.
int32_t RemakeMenuStep(CInterfaceMgr& mgr, UiRequest)
{
    constexpr UiRequest kMoves[] = {UiRequest::None,         UiRequest::Remodeling, UiRequest::ItemMix,
                                    UiRequest::Compensation, UiRequest::LapisMix,   UiRequest::LapisianMix,
                                    UiRequest::RuneMix};
    if (!mgr.Npc(NpcItemReMake))
        return OpenRemakeMenu(mgr);
    const int32_t r = mgr.Npc(NpcItemReMake)->Process();
    const auto next =
        std::find_if(std::begin(kMoves), std::end(kMoves), [r](UiRequest q) { return CodeOf(q) == r; });
    if (next != std::end(kMoves))
    {
        SetUiRequest(*next);
        mgr.CloseWindow(mgr.NpcHeld(NpcItemReMake));
        return EndConsumed;
    }
    return r == 1 ? EndConsumed : GoOn;
}

int32_t RemodelingStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CItemRemodeling>(
        mgr, NpcItemRemodeling, WindowItemRemodeling, true,
        Chain(mgr, NpcItemRemodeling, {{2, UiRequest::RemakeMenu}, {4, UiRequest::None}}));
}

int32_t ItemMixStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CItemMix>(mgr, NpcItemMix, WindowItemMix, true,
                               Chain(mgr, NpcItemMix, {{2, UiRequest::RemakeMenu}, {4, UiRequest::None}}));
}

int32_t CompositionStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CItemCompensation>(
        mgr, NpcItemCompensation, -1, true,
        Chain(mgr, NpcItemCompensation, {{2, UiRequest::None}, {4, UiRequest::None}}));
}

// Lapis combination (124) and lapisian combination (125) share a window that takes its mode from
// the code it opens for.
int32_t LapisCombinationStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CRapisNRapisianMix>(mgr, NpcRapisMix, WindowRapisNRapisianMix, true,
                                         MixResults(mgr, NpcRapisMix));
}

int32_t RuneMixStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CRuneMix>(mgr, NpcRuneMix, WindowRuneMix, true, MixResults(mgr, NpcRuneMix));
}

// The portal's question: OK moves the own character to the zone of the portal it stands in.
int32_t PortalQuestionStep(CInterfaceMgr& mgr, UiRequest)
{
    return mgr.RunPopup(
        mgr.popup23, 4, [](CMessage& m) { m.SetFirstLine(GetMsg(8043)); },
        [&mgr](int32_t r)
        {
            uint8_t zone = 0;
            if (r == 1 && TheWorldMgr->ZoneAtOwnPosition(zone))
            {
                mgr.CloseInventory();
                SendChar_0227(zone);
            }
        });
}

// clang-format off
const RequestCodeRow kServiceRows[] = {
    {UiRequest::PortalQuestion, {&PortalQuestionStep}},
    {UiRequest::NpcDialog,    {&NpcDialogStep, nullptr, nullptr, nullptr}},
    {UiRequest::SavePoint,    {&SavePointStep, &CancelSavePoint, nullptr, &MakeNpcWindowOf<CSavePos>}},
    {UiRequest::Repair,       {&RepairStep, [](CInterfaceMgr& mgr, UiRequest) { CloseSubDialogOrEnd(mgr, NpcRepair); },
                                       nullptr, &MakeNpcWindowOf<CRepair>}},
    {UiRequest::Gem,          {&GemStep, [](CInterfaceMgr& mgr, UiRequest) { CloseSubDialogOrEnd(mgr, NpcGem); },
                                       nullptr, &MakeNpcWindowOf<CGem>}},
    {UiRequest::Priest,       {&PriestStep, [](CInterfaceMgr& mgr, UiRequest) { CloseSubDialogOrEnd(mgr, NpcPriest); }, nullptr, &MakeNpcWindowOf<CPriest>}},
    {UiRequest::Gambler,      {&GamblerStep, [](CInterfaceMgr& mgr, UiRequest) { CloseSubDialogOrEnd(mgr, NpcGambler); }, nullptr, &MakeNpcWindowOf<CGambler>}},
    {UiRequest::GateKeeper,   {&GateKeeperStep, nullptr, nullptr, &MakeNpcWindowOf<CGateKeeper>}},
    {UiRequest::WarManager,   {&WarGradesStep, nullptr, nullptr, &MakeNpcWindowOf<CWarManager>}},
    {UiRequest::Lapisian,     {&LapisianStep, nullptr, nullptr, &MakeNpcWindowOf<CRapisian>}},
    {UiRequest::RemakeMenu,   {&RemakeMenuStep, nullptr, nullptr, &MakeNpcWindowOf<CItemReMake>}},
    {UiRequest::Remodeling,   {&RemodelingStep, nullptr, nullptr, &MakeNpcWindowOf<CItemRemodeling>}},
    {UiRequest::ItemMix,      {&ItemMixStep, nullptr, nullptr, &MakeNpcWindowOf<CItemMix>}},
    {UiRequest::Compensation, {&CompositionStep, nullptr, nullptr, &MakeNpcWindowOf<CItemCompensation>}},
    {UiRequest::LapisMix,     {&LapisCombinationStep, nullptr, nullptr, &MakeNpcWindowOf<CRapisNRapisianMix>}},
    {UiRequest::LapisianMix,  {&LapisCombinationStep, nullptr, nullptr, &MakeNpcWindowOf<CRapisNRapisianMix>}},
    {UiRequest::RuneMix,      {&RuneMixStep, nullptr, nullptr, &MakeNpcWindowOf<CRuneMix>}},
};
// clang-format on

} // namespace

std::span<const RequestCodeRow> ServiceRequestRows()
{
    return kServiceRows;
}
