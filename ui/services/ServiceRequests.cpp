// The NPC services and crafting family's requests (RequestSteps.h). Several windows chain: an
// answer of one closes it and moves the request to the next window's code.

#include "ui/services/ServiceRequests.h"

#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "net/NetSenders.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/NpcRecords.h"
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

// The save point uses every frame's input once open.
int32_t SavePointStep(CInterfaceMgr& mgr, int32_t)
{
    if (!mgr.Npc(NpcSavePos))
        return RunPlain<CSavePos>(mgr, NpcSavePos, {}, nullptr);
    RunPlain<CSavePos>(mgr, NpcSavePos, {}, nullptr);
    return EndConsumed;
}

// Repair: 3 goes to lapis socketing, 5 to lapisian insertion, 2 and 4 close.
int32_t RepairStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CRepair>(mgr, NpcRepair, -1, true,
                              Chain(mgr, NpcRepair,
                                    {{2, CodeOf(UiRequest::None)},
                                     {4, CodeOf(UiRequest::None)},
                                     {3, CodeOf(UiRequest::Gem)},
                                     {5, CodeOf(UiRequest::Lapisian)}}));
}

// Lapis socketing and lapisian insertion: 2 goes back to repair, 4 closes.
int32_t GemStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CGem>(
        mgr, NpcGem, WindowGem, true,
        Chain(mgr, NpcGem, {{2, CodeOf(UiRequest::Repair)}, {4, CodeOf(UiRequest::None)}}));
}

int32_t LapisianStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CRapisian>(
        mgr, NpcRapisian, WindowRapisian, true,
        Chain(mgr, NpcRapisian, {{2, CodeOf(UiRequest::Repair)}, {4, CodeOf(UiRequest::None)}}));
}

// The priest at the origin: any answer closes it.
int32_t PriestStep(CInterfaceMgr& mgr, int32_t)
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
int32_t GamblerStep(CInterfaceMgr& mgr, int32_t)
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
int32_t GateKeeperStep(CInterfaceMgr& mgr, int32_t)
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
int32_t WarGradesStep(CInterfaceMgr& mgr, int32_t)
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
    std::unique_ptr<CNpcWindow> window = MakeNpcWindow<CItemReMake>(CodeOf(UiRequest::RemakeMenu));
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

// Its answers 0 and 121 to 126 are the next request code; 1 is input used; anything else (-1
// while idle, 100 for the wheel) leaves the frame to the others.
int32_t RemakeMenuStep(CInterfaceMgr& mgr, int32_t)
{
    if (!mgr.Npc(NpcItemReMake))
        return OpenRemakeMenu(mgr);
    const int32_t r = mgr.Npc(NpcItemReMake)->Process();
    if (r == 0 || (r >= 121 && r <= 126))
    {
        PendingUiRequest = r;
        mgr.CloseWindow(mgr.NpcHeld(NpcItemReMake));
        return EndConsumed;
    }
    return r == 1 ? EndConsumed : GoOn;
}

int32_t RemodelingStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CItemRemodeling>(
        mgr, NpcItemRemodeling, WindowItemRemodeling, true,
        Chain(mgr, NpcItemRemodeling, {{2, CodeOf(UiRequest::RemakeMenu)}, {4, CodeOf(UiRequest::None)}}));
}

int32_t ItemMixStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CItemMix>(
        mgr, NpcItemMix, WindowItemMix, true,
        Chain(mgr, NpcItemMix, {{2, CodeOf(UiRequest::RemakeMenu)}, {4, CodeOf(UiRequest::None)}}));
}

int32_t CompositionStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CItemCompensation>(
        mgr, NpcItemCompensation, -1, true,
        Chain(mgr, NpcItemCompensation, {{2, CodeOf(UiRequest::None)}, {4, CodeOf(UiRequest::None)}}));
}

// Lapis combination (124) and lapisian combination (125) share a window that takes its mode from
// the code it opens for.
int32_t LapisCombinationStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CRapisNRapisianMix>(mgr, NpcRapisMix, WindowRapisNRapisianMix, true,
                                         MixResults(mgr, NpcRapisMix));
}

int32_t RuneMixStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CRuneMix>(mgr, NpcRuneMix, WindowRuneMix, true, MixResults(mgr, NpcRuneMix));
}

// The portal's question: OK moves the own character to the zone of the portal it stands in.
int32_t PortalQuestionStep(CInterfaceMgr& mgr, int32_t)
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
    {CodeOf(UiRequest::PortalQuestion), {&PortalQuestionStep}},
    {CodeOf(UiRequest::NpcDialog),    {&NpcDialogStep, nullptr, nullptr, nullptr}},
    {CodeOf(UiRequest::SavePoint),    {&SavePointStep, nullptr, nullptr, &MakeNpcWindowOf<CSavePos>}},
    {CodeOf(UiRequest::Repair),       {&RepairStep, [](CInterfaceMgr& mgr, int32_t) { CloseSubDialogOrEnd(mgr, NpcRepair); },
                                       nullptr, &MakeNpcWindowOf<CRepair>}},
    {CodeOf(UiRequest::Gem),          {&GemStep, [](CInterfaceMgr& mgr, int32_t) { CloseSubDialogOrEnd(mgr, NpcGem); },
                                       nullptr, &MakeNpcWindowOf<CGem>}},
    {CodeOf(UiRequest::Priest),       {&PriestStep, [](CInterfaceMgr& mgr, int32_t) { CloseSubDialogOrEnd(mgr, NpcPriest); }, nullptr, &MakeNpcWindowOf<CPriest>}},
    {CodeOf(UiRequest::Gambler),      {&GamblerStep, [](CInterfaceMgr& mgr, int32_t) { CloseSubDialogOrEnd(mgr, NpcGambler); }, nullptr, &MakeNpcWindowOf<CGambler>}},
    {CodeOf(UiRequest::GateKeeper),   {&GateKeeperStep, nullptr, nullptr, &MakeNpcWindowOf<CGateKeeper>}},
    {CodeOf(UiRequest::WarManager),   {&WarGradesStep, nullptr, nullptr, &MakeNpcWindowOf<CWarManager>}},
    {CodeOf(UiRequest::Lapisian),     {&LapisianStep, nullptr, nullptr, &MakeNpcWindowOf<CRapisian>}},
    {CodeOf(UiRequest::RemakeMenu),   {&RemakeMenuStep, nullptr, nullptr, &MakeNpcWindowOf<CItemReMake>}},
    {CodeOf(UiRequest::Remodeling),   {&RemodelingStep, nullptr, nullptr, &MakeNpcWindowOf<CItemRemodeling>}},
    {CodeOf(UiRequest::ItemMix),      {&ItemMixStep, nullptr, nullptr, &MakeNpcWindowOf<CItemMix>}},
    {CodeOf(UiRequest::Compensation), {&CompositionStep, nullptr, nullptr, &MakeNpcWindowOf<CItemCompensation>}},
    {CodeOf(UiRequest::LapisMix),     {&LapisCombinationStep, nullptr, nullptr, &MakeNpcWindowOf<CRapisNRapisianMix>}},
    {CodeOf(UiRequest::LapisianMix),  {&LapisCombinationStep, nullptr, nullptr, &MakeNpcWindowOf<CRapisNRapisianMix>}},
    {CodeOf(UiRequest::RuneMix),      {&RuneMixStep, nullptr, nullptr, &MakeNpcWindowOf<CRuneMix>}},
};
// clang-format on

} // namespace

std::span<const RequestCodeRow> ServiceRequestRows()
{
    return kServiceRows;
}
