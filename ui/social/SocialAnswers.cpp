/*
 * Forwards server answers to the chat, mailbox and guild-manager windows the interface manager
 * holds. Each function `dynamic_cast`s the held window, so an empty slot or a window of another
 * type makes it do nothing.
 */
#include "ui/social/SocialAnswers.h"

#include "ui/framework/CInterfaceMgr.h"
#include "ui/social/CChat.h"
#include "ui/social/CEtinManager.h"
#include "ui/social/CGuildManager.h"
#include "ui/social/CLetter.h"

void AddWhisperPartner(CInterfaceMgr& mgr, const char* name)
{
    if (auto* chat = dynamic_cast<CChat*>(mgr.chat.get()))
        chat->AddWhisperName(name);
}

void CloseLetterView(CInterfaceMgr& mgr)
{
    if (auto* mailbox = dynamic_cast<CLetter*>(mgr.Npc(NpcSlot::NpcLetter)))
        mailbox->CloseViewWindow();
}

void ShowGuildRanking(CInterfaceMgr& mgr)
{
    if (auto* manager = dynamic_cast<CGuildManager*>(mgr.Npc(NpcSlot::NpcGuildManager)))
        manager->UpdateRanking();
    // Checked separately from the guild manager, so the Etin manager still updates when no guild
    // manager is open.
    if (auto* etin = dynamic_cast<CEtinManager*>(mgr.Npc(NpcSlot::NpcEtinManager)))
        etin->UpdateRanking();
}

void RefreshGuildNpcRecords(CInterfaceMgr& mgr)
{
    if (auto* manager = dynamic_cast<CGuildManager*>(mgr.Npc(NpcSlot::NpcGuildManager)))
        manager->RefreshGuildNpcs();
    if (auto* etin = dynamic_cast<CEtinManager*>(mgr.Npc(NpcSlot::NpcEtinManager)))
        etin->RefreshGuildNpcs();
}
