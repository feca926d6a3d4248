// The modal boxes of the frame step and the pending-request switch: every request code becomes
// its popup or window in the next frame, is fed every frame while it stays, sends the player's
// answer and is closed when the code changes. The popups are the manager's own; the window
// families handle their codes (the NPC dialog among them) through the window-maker table.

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
#include "ui/framework/NpcRecords.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowMakers.h"
#include "world/CWorldMgr.h"

using namespace uihelpers;
using namespace npcrecords;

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

// The requester's name as the <p> argument; true when there is one.
bool NameArgument()
{
    const char* name = Player().RequesterName;
    SetMsgArg(MsgArgP, name);
    return name[0] != '\0';
}

// The codes the manager answers with its own popups and boxes.
bool IsPopupCode(int32_t code)
{
    const auto is = [code](UiRequest r) { return code == CodeOf(r); };
    return (code >= CodeOf(UiRequest::GuildConfirm) && code <= CodeOf(UiRequest::FriendRequest)) ||
           is(UiRequest::MemberRequest) || is(UiRequest::ItemUseQuestion) || is(UiRequest::PortalQuestion) ||
           is(UiRequest::UnionPartyInvitation) || is(UiRequest::MailAccountQuestion);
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

// First line of a popup.
static void FirstLine(CMessage& m, const char* text)
{
    if (CStaticText* line = m.GetLine(0))
    {
        line->Clear();
        line->SetText(text);
    }
}

int32_t CInterfaceMgr::ProcessPopupRequest(int32_t requestCode)
{
    const UiRequest code = static_cast<UiRequest>(requestCode);
    CPlayerData& pd = Player();
    switch (code)
    {
    case UiRequest::GuildConfirm:
        return RunPopup(
            popup1, 4,
            [&](CMessage& m)
            {
                std::string text = std::string(pd.RequesterName) + " " + GetMsg(8034);
                FirstLine(m, text.c_str());
            },
            [](int32_t r) { SendGuild_0D22(r == 1 ? 1 : 0); });
    case UiRequest::GuildInvitation:
        return RunPopup(
            popup2, 24, [](CMessage& m) { m.SetCustomText(GetMsg(10106)); },
            [](int32_t r) { SendGuild_InviteAnswer(r == 1 ? 1 : 0); });
    case UiRequest::GuildJoin:
        return RunPopup(
            popup3, 4, [](CMessage& m) { FirstLine(m, GetMsg(8034)); },
            [](int32_t r) { SendGuild_0D06(r == 1 ? 1 : 0); });
    case UiRequest::PartyInvitation:
    case UiRequest::UnionPartyInvitation:
        return RunPopup(
            popup4, 4, [](CMessage& m) { FirstLine(m, GetMsg(NameArgument() ? 204 : 10007)); },
            [code, &pd](int32_t r)
            {
                if (code == UiRequest::PartyInvitation)
                    SendParty_Answer(uint8_t(r - 1), pd.OwnId);
                else
                    SendUnionParty_Answer(uint8_t(r - 1), pd.OwnId);
                if (r == 2)
                    Print(7, 208);
            });
    case UiRequest::TradeQuestion:
        return RunPopup(
            popup5, 4, [](CMessage& m) { FirstLine(m, GetMsg(NameArgument() ? 210 : 10008)); },
            [](int32_t r)
            {
                SendTrade_Answer(uint8_t(r - 1));
                if (r == 2)
                    Print(7, 300);
            });
    case UiRequest::DuelIncoming:
    case UiRequest::GuildDuelIncoming:
        return RunPopup(popupDuel, 20, nullptr,
                        [code](int32_t r)
                        {
                            if (code == UiRequest::DuelIncoming)
                                SendDuel_Answer(r == 1 ? 1 : 0);
                            else
                                SendGuildDuel_Answer(r == 1 ? 1 : 0);
                            if (r == 2)
                                Print(7, code == UiRequest::DuelIncoming ? 5176 : 5306);
                        });
    case UiRequest::DuelOwnRequest:
    case UiRequest::GuildDuelOwnRequest:
        return RunPopup(popupDuel, 21, nullptr, nullptr);
    case UiRequest::Char021DQuestion:
        return RunPopup(
            popup10, 4,
            [&](CMessage& m) { FirstLine(m, (std::string(pd.RequesterName) + GetMsg(5367)).c_str()); },
            [](int32_t r)
            {
                SendChar_021E(r == 1 ? 0 : 1);
                Print(7, r == 1 ? 5369 : 5368);
            });
    case UiRequest::FriendRequest:
        return RunPopup(
            popup11, 4,
            [&](CMessage& m) { FirstLine(m, (std::string(pd.RequesterName) + GetMsg(10009)).c_str()); },
            [](int32_t r)
            {
                SendFriend_AddAnswer(r == 1 ? 1 : 0);
                if (r != 1)
                    Print(7, 5175);
            });
    case UiRequest::MemberRequest:
        return RunPopup(
            popup16, 23, [](CMessage&) { NameArgument(); },
            [](int32_t r)
            {
                if (!TheWorldMgr->OwnCharacter ||
                    TheWorldMgr->OwnCharacter->ActionState == CharacterAction::Dead)
                    return;
                SendChar_0224(r == 1 ? 0 : 1);
            });
    case UiRequest::ItemUseQuestion:
    {
        const int32_t r = RunPopup(
            popup22, 4, [](CMessage& m) { FirstLine(m, GetMsg(10100)); },
            [&pd](int32_t r)
            {
                if (r == 1)
                    SendItem_Use(pd.PendingItemBag, pd.PendingItemSlot);
            });
        return popup22 || r == EndConsumed ? EndConsumed : r;
    }
    case UiRequest::PortalQuestion:
        return RunPopup(
            popup23, 4, [](CMessage& m) { FirstLine(m, GetMsg(8043)); },
            [this](int32_t r)
            {
                uint8_t zone = 0;
                if (r == 1 && TheWorldMgr->ZoneAtOwnPosition(zone))
                {
                    CloseInventory();
                    SendChar_0227(zone);
                }
            });
    case UiRequest::MailAccountQuestion:
        mailAccountBox = Make<CMessageBox>(1, 255, 255, 0, GetMsg(7142));
        return EndConsumed;
    default:
        return GoOn;
    }
}

void CInterfaceMgr::DefaultRequest()
{
    if (chat && Npc(NpcCharChgSex))
        chat->SetInputLock(0);
    DeleteNpcWindows();
    if (ThePlayerData && ThePlayerData->TalkNpcObjectId)
        ThePlayerData->TalkNpcObjectId = 0;
}

// The popups and the mail-account question are the manager's own; every other code is its window
// family's row of the window-maker table. A code without either is none.
int32_t CInterfaceMgr::ProcessPendingRequest()
{
    const int32_t code = PendingUiRequest;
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
        return row.step(*this, code);
    if (IsPopupCode(code))
        return ProcessPopupRequest(code);
    DefaultRequest();
    // A question that came while another was asked gets its box in the next frame.
    if (ThePlayerData)
        ThePlayerData->AskWaitingRequest();
    return GoOn;
}
