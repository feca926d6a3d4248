// The chat, mail, guild and community family's requests (RequestSteps.h).

#include "ui/social/SocialRequests.h"

#include <string>

#include "net/NetSenders.h"
#include "shell/ShellUtil.h"
#include "shell/UiRequest.h"
#include "ui/framework/RequestSteps.h"
#include "ui/social/CEmblemShop.h"
#include "ui/social/CEtinManager.h"
#include "ui/social/CGuild.h"
#include "ui/social/CGuildManager.h"
#include "ui/social/CLetter.h"
#include "ui/social/CLetterAccountCreate.h"
#include "ui/social/PopupAnswers.h"

using namespace requeststeps;

namespace
{

// The mail windows open (made, then placed by their own Init) with the window sound; the request
// goes on.
template <class T> int32_t OpenWithSound(CInterfaceMgr& mgr, NpcSlot slot)
{
    std::unique_ptr<INpcWindow> window = MakeNpcWindow<T>(PendingUiRequest);
    if (!window)
        return GoOn;
    window->Init(0, 0);
    mgr.NpcHeld(slot) = std::move(window);
    PlayInterfaceSound(uihelpers::kWindowSound);
    return GoOn;
}

// The mailbox: its answers close it, close its writing or reading window, bring the inventory to
// the front (to attach an item) or mark the selected letter read.
int32_t MailboxStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcLetter))
        return OpenWithSound<CLetter>(mgr, NpcLetter);
    CLetter* letter = As<CLetter>(mgr, NpcLetter);
    if (!letter)
        return GoOn;
    const int32_t r = letter->Process(mgr.sheetItem.get());
    switch (r)
    {
    case 2:
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcLetter));
        break;
    case 3:
    case 11:
        letter->CloseWriteWindow();
        break;
    case 4:
        letter->CloseViewWindow();
        break;
    case 5:
        OpenInventory(mgr);
        break;
    case 12:
        if (POSTBOX_POSTINFO* l = letter->GetSelectedLetter(); l && !l->ReadFlag)
        {
            SendLetter_1D12(l->LetterId1, l->LetterId2);
            ThePlayerData->MarkLetterRead(l->LetterId1, l->LetterId2);
        }
        break;
    default:
        break;
    }
    return r != 0 ? EndConsumed : GoOn;
}

// The cancel key in the mailbox closes its writing window, else its reading window, else the
// mailbox.
void MailboxCancel(CInterfaceMgr& mgr, UiRequest)
{
    CloseSubDialogOrEnd(mgr, NpcLetter);
}

// The mail account: answer 2 sends the entered name in lower case with the pending item, 3 closes.
int32_t MailAccountStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcLetterAccountCreate))
        return OpenWithSound<CLetterAccountCreate>(mgr, NpcLetterAccountCreate);
    CLetterAccountCreate* window = As<CLetterAccountCreate>(mgr, NpcLetterAccountCreate);
    if (!window)
        return GoOn;
    const int32_t r = window->Process();
    if (r == 2)
    {
        // Capitals become small letters; the bytes of double-byte characters stay as they are.
        const std::string account =
            CLetterAccountCreate::LowerCaseName(window->accountName, GetRegionCodePage());
        const CPlayerData& pd = *ThePlayerData;
        SendLetter_1D04(pd.PendingItemBag, pd.PendingItemSlot, account.c_str());
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcLetterAccountCreate));
    }
    else if (r == 3)
    {
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcLetterAccountCreate));
    }
    return r != 0 ? EndConsumed : GoOn;
}

// The emblem shop beside the inventory, both centred without room on its left.
int32_t EmblemShopStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunBeside<CEmblemShop>(
        mgr, NpcEmblemShop, -1, true,
        [&mgr](int32_t r)
        {
            if (r == 2)
            {
                SetUiRequest(UiRequest::None);
                mgr.CloseWindow(mgr.NpcHeld(NpcEmblemShop));
                return EndConsumed;
            }
            const CEmblemShop* shop = As<CEmblemShop>(mgr, NpcEmblemShop);
            return (shop && shop->IsMouseOverPressed()) || r != 0 ? EndConsumed : GoOn;
        },
        {}, true);
}

int32_t GuildStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunPlain<CGuild>(mgr, NpcGuild, {}, nullptr, true);
}

int32_t GuildManagerStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunChatLocking<CGuildManager>(mgr, NpcGuildManager);
}

int32_t EtinManagerStep(CInterfaceMgr& mgr, UiRequest)
{
    return RunChatLocking<CEtinManager>(mgr, NpcEtinManager);
}

// clang-format off
const RequestCodeRow kSocialRows[] = {
    {UiRequest::GuildConfirm,         {&PopupAnswerStep}},
    {UiRequest::GuildInvitation,      {&PopupAnswerStep}},
    {UiRequest::GuildJoin,            {&PopupAnswerStep}},
    {UiRequest::PartyInvitation,      {&PopupAnswerStep}},
    {UiRequest::UnionPartyInvitation, {&PopupAnswerStep}},
    {UiRequest::DuelIncoming,         {&PopupAnswerStep}},
    {UiRequest::DuelOwnRequest,       {&PopupAnswerStep}},
    {UiRequest::GuildDuelIncoming,    {&PopupAnswerStep}},
    {UiRequest::GuildDuelOwnRequest,  {&PopupAnswerStep}},
    {UiRequest::Char021DQuestion,     {&PopupAnswerStep}},
    {UiRequest::FriendRequest,        {&PopupAnswerStep}},
    {UiRequest::MemberRequest,        {&PopupAnswerStep}},
    {UiRequest::MailAccountQuestion,  {&PopupAnswerStep}},
    {UiRequest::Mailbox,           {&MailboxStep, &MailboxCancel}},
    {UiRequest::MailAccountCreate, {&MailAccountStep}},
    {UiRequest::EmblemShop,        {&EmblemShopStep, nullptr, nullptr, &MakeNpcWindowOf<CEmblemShop>}},
    {UiRequest::Guild,             {&GuildStep, nullptr, nullptr, &MakeNpcWindowOf<CGuild>}},
    {UiRequest::GuildManager,      {&GuildManagerStep, nullptr, nullptr, &MakeNpcWindowOf<CGuildManager>}},
    {UiRequest::EtinManager,       {&EtinManagerStep, nullptr, nullptr, &MakeNpcWindowOf<CEtinManager>}},
};
// clang-format on

} // namespace

std::span<const RequestCodeRow> SocialRequestRows()
{
    return kSocialRows;
}
