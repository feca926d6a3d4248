// The context menus' life in the interface manager (open, process, close) and the commands their
// options and the raid windows' results carry out.

#include "ui/social/ContextMenus.h"

#include <cstring>
#include <new>

#include "actors/CCharacter.h"
#include "engine/SGeometry.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/text/TextCodec.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IChatWindow.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"
#include "world/WorldMgrLife.h"
#include "world/WorldVector.h"

using namespace uihelpers;

namespace
{

// SameFaction is false when either character is null, so neither a character that has left view
// nor a missing own character ever counts as the same faction.
constexpr int32_t kChatCategory = 7;
constexpr int32_t kRefusalCategory = 17;
constexpr float kInspectReach = 3.0f;
constexpr int32_t kMenuOffset = 10;
constexpr int32_t kRaidRankLowest = 2;

// The character the command is about as the world knows it now; null once it left view.
const CCharacter* KnownCharacter(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
}

bool SameFaction(const CCharacter* c)
{
    const CCharacter* own = GetOwnCharacter();
    return c && own && c->Faction == own->Faction;
}

// A notice naming a character of the own faction; the name goes in as an argument, never as text
// to format.
void NoticeNaming(const CCharacter* c, int32_t message)
{
    // Also returns when c is null, so a command aimed at a character that has left view still goes
    // out, only without its notice.
    if (!SameFaction(c))
        return;
    SetMsgNameArg(MsgArgP, c->Name);
    PrintSystemMessage(message, kChatCategory);
}

// Linear scan that skips null entries and returns the first member with the id, or null.
const PARTY_DATA* PartyMemberWithId(uint32_t id)
{
    CVector<PARTY_DATA>& members = ThePlayerData->PartyMembers;
    for (int32_t i = 0; i < members.GetCount(); ++i)
        if (const PARTY_DATA* m = members.GetAt(i); m && m->CharId == id)
            return m;
    return nullptr;
}

// The raid member in the selected slot; null for an empty slot.
const PARTY_DATA* SelectedRaidMember()
{
    return ThePlayerData->UnionPartyMembers.Lookup(uint32_t(ThePlayerData->UnionTargetSlot));
}

} // namespace

namespace
{

// 1 while the raid group panel is shown.
uint8_t GroupShown()
{
    return ThePlayerData->UnionUiReady ? 1 : 0;
}

} // namespace

std::unique_ptr<IContextMenus> ContextMenus::Make(CInterfaceMgr& mgr)
{
    // The nothrow form yields an empty pointer instead of throwing when allocation fails, which is
    // how Make reports running out of memory.
    return std::unique_ptr<IContextMenus>(new (std::nothrow) ContextMenus(mgr));
}

void ContextMenus::Keep(std::unique_ptr<CContextMenu> opened, int32_t offered)
{
    // A menu that offers nothing (offered 0) is dropped here along with whatever menu was open
    // before, so any call that reaches Keep either replaces or closes the current menu.
    menu = offered ? std::move(opened) : nullptr;
    // 2 marks a menu as open and 0 none; either value clears the 1 that Process treats as a
    // pending request, so one request opens at most one menu.
    ThePlayerData->ContextMenuState = menu ? 2 : 0;
}

void ContextMenus::OpenPicked()
{
    // Dropped first so that a failed allocation below also leaves no menu open.
    menu.reset();
    auto opened = uihelpers::Make<CContextMenu>();
    if (!opened)
        return Keep(nullptr, 0);
    const UiMouseState mouse = UiMouse();
    const uint32_t target = ThePlayerData->ContextMenuTarget;
    const int32_t mx = mouse.x - kMenuOffset, my = mouse.y - kMenuOffset;
    // Inside a raid group the picked character gets list 3, told whether the group panel is shown;
    // otherwise the per-character menu is used.
    const int32_t offered = ThePlayerData->InUnionParty ? opened->OpenList(3, mx, my, GroupShown(), target)
                                                        : opened->OpenForCharacter(target, mx, my, 0);
    Keep(std::move(opened), offered);
}

// The menus the windows ask for open under the pointer as the picked character's does: a menu
// whose corner were the pointer itself would count the pointer outside (the edges are not inside)
// and close on the next frame.
void ContextMenus::OpenOwn()
{
    auto opened = uihelpers::Make<CContextMenu>();
    const UiMouseState mouse = UiMouse();
    const int32_t offered =
        opened ? opened->OpenList(1, mouse.x - kMenuOffset, mouse.y - kMenuOffset, GroupShown(), 0) : 0;
    Keep(std::move(opened), offered);
}

void ContextMenus::OpenPartySlot()
{
    IFrameWindow* bar = CInterfaceMgr::FrameOf(m_mgr.partyMiniBar);
    // Without the party bar window or a selected slot, offered stays 0 and Keep closes any open
    // menu.
    const int32_t* slot = bar ? bar->SelectedSlot() : nullptr;
    auto opened = uihelpers::Make<CContextMenu>();
    const UiMouseState mouse = UiMouse();
    const int32_t offered =
        opened && slot ? opened->OpenForPartySlot(*slot, mouse.x - kMenuOffset, mouse.y - kMenuOffset) : 0;
    Keep(std::move(opened), offered);
}

void ContextMenus::OpenRaidMember()
{
    const PARTY_DATA* member = SelectedRaidMember();
    // At rank kRaidRankLowest an empty slot opens nothing and leaves the current menu as it is;
    // other ranks still get list 2 for an empty slot, with target 0.
    if (!member && ThePlayerData->UnionRole == kRaidRankLowest)
        return;
    auto opened = uihelpers::Make<CContextMenu>();
    const UiMouseState mouse = UiMouse();
    const int32_t offered = opened ? opened->OpenList(2, mouse.x - kMenuOffset, mouse.y - kMenuOffset, 0,
                                                      member ? member->CharId : 0)
                                   : 0;
    Keep(std::move(opened), offered);
}

// Returns 1 when the open menu claims the frame: pressed inside it, released away from any option,
// or closed by a choice or an outside click. Otherwise returns 0, after opening a requested menu
// if there is one.
int32_t ContextMenus::Process()
{
    if (menu)
    {
        const int32_t chosen = menu->Process();
        if (chosen == CContextMenu::kNothing)
        {
            // kNothing without a press inside falls through to the pending-request check below.
            if (menu->IsPressedInside())
                return 1;
        }
        else if (chosen == CContextMenu::kReleasedOffOption)
            return 1;
        else
        {
            const uint32_t target = menu->targetId;
            // kOutside closes the menu without a command; any other value is an option id, run
            // with the target read from the menu before it closes.
            if (chosen != CContextMenu::kOutside)
                RunCommand(chosen, target);
            m_mgr.CloseContextMenu();
            return 1;
        }
    }
    // State 1 is a request to open the picked character's menu; OpenPicked moves it to 2 or 0, so
    // the request is served once.
    if (ThePlayerData->ContextMenuState == 1)
        OpenPicked();
    return 0;
}

void ContextMenus::Render() const
{
    if (menu)
        menu->Render();
}

void ContextMenus::RunCommand(int32_t id, uint32_t target)
{
    // c is null for a target the world no longer knows; most cases still send their request, and
    // only the notice or the check that needs c is skipped.
    const CCharacter* c = KnownCharacter(target);
    CCharacter* own = GetOwnCharacter();
    switch (id)
    {
    case 0:
        SendParty_Request(target);
        NoticeNaming(c, 203);
        break;
    case 1:
        SendParty_Expel(target);
        NoticeNaming(c, 301);
        break;
    case 2:
        SendParty_ChangeLeader(target);
        NoticeNaming(c, 302);
        break;
    case 3:
        SendParty_Leave();
        PrintSystemMessage(358, kChatCategory);
        break;
    case 4:
    case 5090:
        // A private shop is viewed only when no other interface request is pending.
        if (RequestIs(UiRequest::None))
            SendSelfShop_View(target);
        break;
    case 5:
    case 5091:
        SendTrade_Request(target);
        NoticeNaming(c, 209);
        break;
    case 6:
    case 5008:
        if (c)
            SendDuel_Request(target);
        break;
    case 7:
        if (SameFaction(c))
            SendGuildDuel_Request(target);
        break;
    case 8:
    case 5366:
        // Line of sight is checked from the own character to its selected target, not to the
        // menu's target, although only the menu's target is sent.
        if (SameFaction(c) && own && TheWorldMgr)
            if (const CCharacter* aim = KnownCharacter(own->SelectedTarget);
                aim && TheWorldMgr->CheckLineOfSight(VecOf(own->Position), VecOf(aim->Position)))
                SendChar_021D(target);
        break;
    case 9:
    case 5421:
        m_mgr.CloseWindow(m_mgr.NpcHeld(NpcCharItemInfo));
        if (own)
            if (const CCharacter* aim = KnownCharacter(own->SelectedTarget))
            {
                // Inspect also uses the own selected target rather than the menu target; its id is
                // stored even beyond kInspectReach, where only the refusal is printed.
                ThePlayerData->InspectTargetId = aim->Id;
                if (Distance(VecOf(own->Position), VecOf(aim->Position)) <= kInspectReach)
                    SendUser_Inspect(aim->Id);
                else
                    PrintSystemMessage(233, kRefusalCategory);
            }
        break;
    case CContextMenu::kWhisperOption:
        if (IChatWindow* window = dynamic_cast<IChatWindow*>(m_mgr.chat.get()))
        {
            const char* name = nullptr;
            // The name comes from the party list first, then from a same-faction character in
            // view; with neither, the chat window is left untouched.
            if (const PARTY_DATA* member = PartyMemberWithId(target))
                name = member->Name;
            else if (SameFaction(c))
                name = c->Name;
            if (name)
            {
                platform::text::CopyToField(window->WhisperTarget(), IChatWindow::kWhisperTargetSize, name,
                                            platform::text::RegionCodePage());
                window->SetWhisperMode();
                window->OpenInput();
            }
        }
        break;
    case 6500:
    case 6503:
        m_mgr.OpenRaidSettings(id == 6500);
        break;
    case 6501:
        SendUnionParty_Leave();
        break;
    case 6502:
        SendUnionParty_Break();
        break;
    case 6504:
    case 6505:
        // GroupShown reads this flag, so after 6504 later menus report the group panel as shown,
        // and after 6505 as hidden.
        ThePlayerData->UnionUiReady = id == 6504 ? 1 : 0;
        break;
    case 6506:
        ThePlayerData->UnionValue = ThePlayerData->UnionTargetSlot;
        break;
    case 6507:
    case 6508:
    case 6509:
        // 6507 to 6509 act on the member in the selected raid slot and ignore the target argument;
        // an empty slot sends nothing.
        if (const PARTY_DATA* member = SelectedRaidMember())
        {
            if (id == 6507)
                SendUnionParty_ChangeLeader(member->CharId);
            else if (id == 6508)
                SendUnionParty_ChangeSubLeader(member->CharId);
            else
                SendUnionParty_Expel(member->CharId);
        }
        break;
    case 6510:
        if (const PARTY_DATA* member = SelectedRaidMember())
            if (IChatWindow* window = dynamic_cast<IChatWindow*>(m_mgr.chat.get()))
            {
                // A zeroed buffer the size of the chat window's whisper field, filled from the
                // member's name in the region code page.
                char name[IChatWindow::kWhisperTargetSize] = {};
                platform::text::CopyToField(name, member->Name, platform::text::RegionCodePage());
                window->StartWhisper(name);
            }
        break;
    case 6513:
        SendUnionParty_Request(target);
        NoticeNaming(c, 203);
        break;
    default:
        break;
    }
}
