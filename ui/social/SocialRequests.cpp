// The chat, mail, guild and community family's requests (RequestSteps.h).

#include "ui/social/SocialRequests.h"

#include <cctype>
#include <string>

#include "net/NetSenders.h"
#include "ui/framework/RequestSteps.h"
#include "ui/social/CEmblemShop.h"
#include "ui/social/CGuild.h"
#include "ui/social/standins/CEtinManager.h"
#include "ui/social/standins/CGuildManager.h"
#include "ui/social/standins/CGuildStore.h"
#include "ui/social/standins/CLetter.h"
#include "ui/social/standins/CLetterAccountCreate.h"

using namespace requeststeps;

namespace
{

constexpr int32_t kRequestMailbox = 27;

// The mail windows open with the window sound; the request goes on.
template <class T> int32_t OpenWithSound(CInterfaceMgr& mgr, NpcSlot slot)
{
    mgr.NpcHeld(slot) = uihelpers::Make<T>();
    if (mgr.Npc(slot))
        PlayInterfaceSound(uihelpers::kWindowSound);
    return GoOn;
}

// The mailbox: its answers close it, close its writing or reading window, bring the inventory to
// the front (to attach an item) or mark the selected letter read.
int32_t MailboxStep(CInterfaceMgr& mgr, int32_t)
{
    if (!mgr.Npc(NpcLetter))
        return OpenWithSound<CLetter>(mgr, NpcLetter);
    CLetter* letter = As<CLetter>(mgr, NpcLetter);
    const int32_t r = letter->Process();
    switch (r)
    {
    case 2:
        PendingUiRequest = 0;
        mgr.CloseWindow(mgr.NpcHeld(NpcLetter));
        break;
    case 3:
    case 11:
        letter->writingOpen = 0;
        break;
    case 4:
        letter->readingOpen = 0;
        break;
    case 5:
    case 6:
        OpenInventory(mgr);
        break;
    case 12:
        if (POSTBOX_POSTINFO* l = letter->SelectedLetter(*ThePlayerData); l && !l->ReadFlag)
        {
            SendLetter_1D12(l->LetterId1, l->LetterId2);
            l->ReadFlag = 1;
        }
        break;
    default:
        break;
    }
    return r != 0 ? EndConsumed : GoOn;
}

// The cancel key in the mailbox closes its writing window, else its reading window, else the
// mailbox.
void MailboxCancel(CInterfaceMgr& mgr, int32_t)
{
    CloseSubDialogOrEnd(mgr, NpcLetter);
}

// The mail account: answer 2 sends the entered name in lower case with the pending item, 3 closes.
int32_t MailAccountStep(CInterfaceMgr& mgr, int32_t)
{
    if (!mgr.Npc(NpcLetterAccountCreate))
        return OpenWithSound<CLetterAccountCreate>(mgr, NpcLetterAccountCreate);
    CLetterAccountCreate* window = As<CLetterAccountCreate>(mgr, NpcLetterAccountCreate);
    const int32_t r = window->Process();
    if (r == 2)
    {
        std::string account = window->accountName;
        for (char& c : account)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const CPlayerData& pd = *ThePlayerData;
        SendLetter_1D04(pd.PendingItemBag, pd.PendingItemSlot, account.c_str());
        PendingUiRequest = 0;
        mgr.CloseWindow(mgr.NpcHeld(NpcLetterAccountCreate));
    }
    else if (r == 3)
    {
        PendingUiRequest = 0;
        mgr.CloseWindow(mgr.NpcHeld(NpcLetterAccountCreate));
    }
    return r != 0 ? EndConsumed : GoOn;
}

// The emblem shop beside the inventory, both centred without room on its left.
int32_t EmblemShopStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CEmblemShop>(
        mgr, NpcEmblemShop, -1, true,
        [&mgr](int32_t r)
        {
            if (r == 2)
            {
                PendingUiRequest = 0;
                mgr.CloseWindow(mgr.NpcHeld(NpcEmblemShop));
                return EndConsumed;
            }
            const CEmblemShop* shop = As<CEmblemShop>(mgr, NpcEmblemShop);
            return (shop && shop->IsMouseOverPressed()) || r != 0 ? EndConsumed : GoOn;
        },
        {}, true);
}

int32_t GuildStep(CInterfaceMgr& mgr, int32_t)
{
    return RunPlain<CGuild>(mgr, NpcGuild, {}, nullptr, true);
}

int32_t GuildManagerStep(CInterfaceMgr& mgr, int32_t)
{
    return RunChatLocking<CGuildManager>(mgr, NpcGuildManager);
}

int32_t EtinManagerStep(CInterfaceMgr& mgr, int32_t)
{
    return RunChatLocking<CEtinManager>(mgr, NpcEtinManager);
}

int32_t GuildStoreStep(CInterfaceMgr& mgr, int32_t)
{
    return RunBeside<CGuildStore>(mgr, NpcGuildStore, -1, true, nullptr);
}

// clang-format off
const RequestCodeRow kSocialRows[] = {
    {kRequestMailbox, {&MailboxStep, &MailboxCancel}},
    {28,              {&MailAccountStep}},
    {109,             {&EmblemShopStep, nullptr, nullptr, &MakeNpcWindowOf<CEmblemShop>}},
    {111,             {&GuildStep, nullptr, nullptr, &MakeNpcWindowOf<CGuild>}},
    {113,             {&GuildManagerStep}},
    {114,             {&GuildStoreStep, [](CInterfaceMgr& mgr, int32_t) { CloseSubDialogOrEnd(mgr, NpcGuildStore); }}},
    {115,             {&EtinManagerStep}},
};
// clang-format on

} // namespace

std::span<const RequestCodeRow> SocialRequestRows()
{
    return kSocialRows;
}
