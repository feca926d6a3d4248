// The modal boxes of the frame step and the pending-request switch: every request code becomes
// its popup or window in the next frame, is fed every frame while it stays, sends the player's
// answer and is closed when the code changes. The window families handle every code (the popups'
// questions and the NPC dialog among them) through the window-maker table; the manager keeps the
// popup slots, runs a popup for its family and closes the popups when the code changes.

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowMakers.h"

using namespace uihelpers;

namespace
{

constexpr int32_t GoOn = CInterfaceMgr::kRequestGoOn;
constexpr int32_t EndConsumed = 1;

CPlayerData& Player()
{
    return *ThePlayerData;
}

void Print(int32_t type, int32_t message)
{
    PrintText(type, GetMsg(message));
}

} // namespace

int32_t CInterfaceMgr::ProcessModalBoxes()
{
    bool open = false;
    if (noticeBox)
    {
        open = true;
        if (noticeBox->Process() != 0)
            CloseBox(noticeBox);
    }
    if (mailAccountBox)
    {
        open = true;
        if (const int32_t r = mailAccountBox->Process())
        {
            SetUiRequest(r == 1 ? UiRequest::MailAccountCreate : UiRequest::None);
            CloseBox(mailAccountBox);
        }
    }
    if (resetBox)
    {
        open = true;
        if (const int32_t r = resetBox->Process())
        {
            CloseBox(resetBox);
            if (r == 1)
                ConfirmReset();
        }
    }
    return open ? 1 : 0;
}

void CInterfaceMgr::ConfirmReset()
{
    switch (resetConfirmState)
    {
    case 1:
        resetConfirmState = 2;
        resetBox = Make<CMessageBox>(1, 255, 255, 0, GetMsg(5169));
        break;
    case 2:
        resetConfirmState = 0;
        SendChar_ResetStats();
        break;
    case 3:
        resetConfirmState = 4;
        resetBox = Make<CMessageBox>(1, 255, 255, 0, GetMsg(5170));
        break;
    case 4:
        resetConfirmState = 0;
        if (Player().AreExtraBagsEmpty())
            SendSkill_Reset();
        else
            Print(17, 5171);
        break;
    default:
        break;
    }
}

int32_t CInterfaceMgr::RunPopup(std::unique_ptr<CMessage>& slot, int32_t kind,
                                const std::function<void(CMessage&)>& fill,
                                const std::function<void(int32_t)>& answer)
{
    if (slot && slot->kind != kind)
        CloseBox(slot); // the code moved on inside one group (duel asked, then waiting)
    if (!slot)
    {
        slot = Make<CMessage>();
        if (!slot)
            return GoOn;
        if (popupGoneFor < kPopupHold)
            slot->HoldButtons(kPopupHold);
        slot->Create(kind);
        if (fill)
            fill(*slot);
        return GoOn;
    }
    if (PopupCovered(*slot))
        return GoOn;
    const int32_t r = slot->Update();
    if (r == 1 || r == 2)
    {
        SetUiRequest(UiRequest::None);
        CloseBox(slot);
        if (answer)
            answer(r);
        return EndConsumed;
    }
    return slot->IsMouseOverPressed() ? EndConsumed : GoOn;
}

void CInterfaceMgr::CountPopupGone()
{
    popupGoneFor = PopupShown() ? 0.0f : std::min(popupGoneFor + FrameElapsed, kPopupHold);
}

bool CInterfaceMgr::PopupShown() const
{
    for (const CMessage* popup :
         {popup1.get(), popup2.get(), popup3.get(), popup4.get(), popup5.get(), popupDuel.get(),
          popup10.get(), popup11.get(), popup16.get(), popup22.get(), popup23.get()})
        if (popup)
            return true;
    return false;
}

bool CInterfaceMgr::PopupCovered(const CMessage& popup) const
{
    for (const CWindow* above :
         {static_cast<const CWindow*>(tutorial.get()), static_cast<const CWindow*>(itemDetailedView.get())})
        if (above && above->visible && above->x < popup.x + popup.width &&
            popup.x < above->x + above->width && above->y < popup.y + popup.height &&
            popup.y < above->y + above->height)
            return true;
    return false;
}

void CInterfaceMgr::DefaultRequest()
{
    if (chat && Npc(NpcCharChgSex))
        chat->SetInputLock(0);
    DeleteNpcWindows();
    if (ThePlayerData->TalkNpcObjectId)
        ThePlayerData->TalkNpcObjectId = 0;
}

// Every code is its window family's row of the window-maker table (the popups' families fill the
// manager's popup slots); a code without a row is none.
int32_t CInterfaceMgr::ProcessPendingRequest()
{
    const UiRequest code = PendingUiRequest;
    // A request that replaces another (an invitation arriving while a duel challenge is asked)
    // closes the other's box: every box shows its own request's text and answers only that one.
    if (code != servedRequest)
    {
        servedRequest = code;
        for (std::unique_ptr<CMessage>* popup : {&popup1, &popup2, &popup3, &popup4, &popup5, &popupDuel,
                                                 &popup10, &popup11, &popup16, &popup22, &popup23})
            CloseBox(*popup);
    }
    if (const RequestRow row = WindowMakers.Request(code); row.step)
    {
        const int32_t result = row.step(*this, code);
        CountPopupGone();
        return result;
    }
    CountPopupGone();
    DefaultRequest();
    // A question that came while another was asked gets its box in the next frame.
    ThePlayerData->AskWaitingRequest();
    return GoOn;
}
