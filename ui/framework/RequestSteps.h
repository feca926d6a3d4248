#pragma once

// The patterns by which a window family's request handling opens, feeds and closes its on-demand
// windows in the interface manager's slots (WindowMakers.h, the request-code rows). Each window
// is made by its family (whose type the framework never sees) and held by the manager as a
// CWindow.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/INpcWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/WindowMakers.h"

namespace requeststeps
{

constexpr int32_t GoOn = CInterfaceMgr::kRequestGoOn;
constexpr int32_t EndFree = 0;
constexpr int32_t EndConsumed = 1;

// What a window's answer does; without one, 2 closes the window and ends the request and any
// other non-zero answer uses the input.
using ResultHandler = std::function<int32_t(int32_t)>;

// The window of a slot as the family made it; null while closed or of another class (a code's
// maker may make a window of another class than the one the family names).
template <class T> T* As(const CInterfaceMgr& mgr, NpcSlot slot)
{
    return dynamic_cast<T*>(mgr.Npc(slot));
}

// The window of a code: its row's maker, else the class the family names; null when it could not
// be made.
template <class T> std::unique_ptr<INpcWindow> MakeNpcWindow(UiRequest request)
{
    if (const NpcWindowMaker make = WindowMakers.Request(request).make)
        return make();
    return uihelpers::Make<T>();
}

// The values a stand-in's row hands it (its mode, an NPC object id ...); real windows take what
// they need through their own calls.
template <class T> void GiveInitValues(INpcWindow& window, std::vector<int32_t> init)
{
    if constexpr (requires(T & t) { t.Init(std::move(init)); })
        if (T* standIn = dynamic_cast<T*>(&window))
            standIn->Init(std::move(init));
}

// The talk target handed to a window that asks for it.
inline void GiveNpc(INpcWindow& window)
{
    const CPlayerData& pd = *ThePlayerData;
    window.SetNpc(pd.NpcName, int32_t(pd.NpcType), int32_t(pd.NpcId));
}

// The requester's name (another player's question) as the <p> argument of the popup's text; true
// when there is one.
bool RequesterNameArgument();

// Opens the inventory, brings it to the front and puts the window on its left (on its right
// without room there; centrePair: both centred side by side instead, the emblem shop).
void PlaceBesideInventory(CInterfaceMgr& mgr, CWindow& window, bool centrePair);
// One frame of an open window: its answer through the handler, or the default above.
int32_t FeedWindow(CInterfaceMgr& mgr, NpcSlot slot, const ResultHandler& onResult);
// The handler of a chained window: each (answer, next request) pair closes the window and moves
// the request on (None ends it); other non-zero answers use the input.
ResultHandler Chain(CInterfaceMgr& mgr, NpcSlot slot,
                    std::initializer_list<std::pair<int32_t, UiRequest>> moves);
// The handler of the mix windows: they answer 0 (no request) and 120 (back to the remake menu) in
// the request codes' numbers, 1 is input used; the window answers anything else (-1) while idle.
ResultHandler MixResults(CInterfaceMgr& mgr, NpcSlot slot);
// The inventory shown (its textures loaded) and brought to the front.
void OpenInventory(CInterfaceMgr& mgr);
// The chat's keys blocked (1) or freed (0).
void LockChat(CInterfaceMgr& mgr, int32_t lock);

// The beside-the-inventory pattern: made on the first frame beside the inventory (opened and
// brought to the front), handed the talk target when the row says so; later frames feed it.
template <class T>
int32_t RunBeside(CInterfaceMgr& mgr, NpcSlot slot, int32_t windowId, bool giveNpc,
                  const ResultHandler& onResult, std::vector<int32_t> init = {}, bool centrePair = false)
{
    if (!mgr.Npc(slot))
    {
        std::unique_ptr<INpcWindow> window = MakeNpcWindow<T>(PendingUiRequest);
        if (!window)
            return EndFree; // the code stays: the next frame tries again
        PlaceBesideInventory(mgr, *window, centrePair);
        window->Init(window->x, window->y);
        GiveInitValues<T>(*window, std::move(init));
        if (giveNpc)
            GiveNpc(*window);
        mgr.OpenWindow(mgr.NpcHeld(slot), std::unique_ptr<CWindow>(std::move(window)), windowId);
        return GoOn;
    }
    return FeedWindow(mgr, slot, onResult);
}

// The plain pattern: made and initialised as the row says (the first two values place it).
template <class T>
int32_t RunPlain(CInterfaceMgr& mgr, NpcSlot slot, std::vector<int32_t> init, const ResultHandler& onResult,
                 bool giveNpc = false)
{
    if (!mgr.Npc(slot))
    {
        std::unique_ptr<INpcWindow> window = MakeNpcWindow<T>(PendingUiRequest);
        if (!window)
            return GoOn;
        if (init.size() >= 2)
            window->Init(init[0], init[1]);
        else
            window->Init(window->x, window->y);
        GiveInitValues<T>(*window, std::move(init));
        if (giveNpc)
            GiveNpc(*window);
        mgr.NpcHeld(slot) = std::move(window);
        return GoOn;
    }
    return FeedWindow(mgr, slot, onResult);
}

// The guild manager and the etin manager keep the chat's keys while open.
template <class T> int32_t RunChatLocking(CInterfaceMgr& mgr, NpcSlot slot)
{
    const bool opening = !mgr.Npc(slot);
    const int32_t r = RunPlain<T>(mgr, slot, {},
                                  [&mgr, slot](int32_t result)
                                  {
                                      if (result != 2)
                                          return result != 0 ? EndConsumed : GoOn;
                                      LockChat(mgr, 0);
                                      SetUiRequest(UiRequest::None);
                                      mgr.CloseWindow(mgr.NpcHeld(slot));
                                      return EndConsumed;
                                  });
    if (opening && mgr.Npc(slot))
        LockChat(mgr, 1);
    return r;
}

// The cancel key on a window with sub-dialogs: an open sub-dialog closes first, else the request
// ends.
inline void CloseSubDialogOrEnd(CInterfaceMgr& mgr, NpcSlot slot)
{
    INpcWindow* window = dynamic_cast<INpcWindow*>(mgr.Npc(slot));
    if (!window || !window->CloseSubDialog())
        SetUiRequest(UiRequest::None);
}

} // namespace requeststeps
