/*
 * Shared steps for the interface manager's request handling. They place an on-demand window beside
 * the inventory sheet and run one frame of an NPC slot's window, mapping its result to a step
 * outcome. Small helpers cover the sheet, the chat lock and the requester name.
 */
#include "ui/framework/RequestSteps.h"

#include <algorithm>

#include "shell/ConfigIni.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"

namespace requeststeps
{

void PlaceBesideInventory(CInterfaceMgr& mgr, CWindow& window, bool centrePair)
{
    CWindow* inventory = mgr.sheetItem.get();
    if (!inventory)
        return;
    OpenInventory(mgr);
    // The window goes left of the sheet first; if that is off screen, it either centres the pair
    // (moving the sheet) or goes to the sheet's right. Example: on a 1024-wide screen with a sheet
    // of 250 and a window of 300, x = (1024 - 250 - 300) / 2 = 237 and the sheet moves to 537.
    window.x = inventory->x - window.width;
    if (window.x < 0 && centrePair)
    {
        window.x = std::max(0, (ScreenWidth - inventory->width - window.width) / 2);
        inventory->x = window.x + window.width;
    }
    else if (window.x < 0)
        window.x = inventory->x + inventory->width;
    window.y = inventory->y;
}

int32_t FeedWindow(CInterfaceMgr& mgr, NpcSlot slot, const ResultHandler& onResult)
{
    CWindow* window = mgr.Npc(slot);
    auto* npcWindow = dynamic_cast<INpcWindow*>(window);
    // A window that is not an INpcWindow gets the plain Process, without the sheet.
    const int32_t r = npcWindow ? npcWindow->Process(mgr.sheetItem.get()) : window->Process();
    if (onResult)
        return onResult(r);
    // Without a handler, result 2 clears the request and closes the slot's window; any other
    // non-zero result counts as used input.
    if (r == 2)
    {
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(slot));
        return EndConsumed;
    }
    return r != 0 ? EndConsumed : GoOn;
}

ResultHandler Chain(CInterfaceMgr& mgr, NpcSlot slot,
                    std::initializer_list<std::pair<int32_t, UiRequest>> moves)
{
    return [&mgr, slot, list = std::vector<std::pair<int32_t, UiRequest>>(moves)](int32_t r)
    {
        // The first pair whose result matches sets its request and closes the window.
        for (const auto& [result, next] : list)
            if (r == result)
            {
                SetUiRequest(next);
                mgr.CloseWindow(mgr.NpcHeld(slot));
                return EndConsumed;
            }
        return r != 0 ? EndConsumed : GoOn;
    };
}

ResultHandler MixResults(CInterfaceMgr& mgr, NpcSlot slot)
{
    return [&mgr, slot](int32_t r)
    {
        if (r == CodeOf(UiRequest::None) || r == CodeOf(UiRequest::RemakeMenu))
        {
            SetUiRequest(r == CodeOf(UiRequest::None) ? UiRequest::None : UiRequest::RemakeMenu);
            mgr.CloseWindow(mgr.NpcHeld(slot));
            return EndConsumed;
        }
        return r == 1 ? EndConsumed : GoOn;
    };
}

void OpenInventory(CInterfaceMgr& mgr)
{
    CWindow* inventory = mgr.sheetItem.get();
    if (!inventory)
        return;
    if (!inventory->visible)
    {
        if (IInventoryWindow* sheet = mgr.Inventory())
            sheet->LoadTextures();
        inventory->visible = 1;
    }
    mgr.BringToFront(inventory);
}

void LockChat(CInterfaceMgr& mgr, int32_t lock)
{
    if (mgr.chat)
        mgr.chat->SetInputLock(lock);
}

bool RequesterNameArgument()
{
    const char* name = ThePlayerData->RequesterName;
    SetMsgArg(MsgArgP, name);
    // The name is set as the message argument even when empty; the result tells whether there is
    // one.
    return name[0] != '\0';
}

} // namespace requeststeps
