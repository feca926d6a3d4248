/*
 * Runs the NPC talk dialog one frame at a time. The first call only builds the dialog from the
 * NPC's record and returns GoOn; later calls run it and report whether the frame's input was used.
 * A service or second-button answer closes the dialog and clears the request. OnNpcDialogAnswer
 * then picks the next request, reset question or server message from the NPC's type, using the
 * record's shop kind for shops. An answer of 3 goes to the quest talk instead, except at type 13.
 */
#include "ui/services/NpcDialogStep.h"

#include "gamedata/CPlayerData.h"
#include "gamedata/NpcRecords.h"
#include "net/NetSenders.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/services/CNpcWindow.h"
#include "ui/services/CTalk.h"

using namespace uihelpers;
using namespace npcrecords;

namespace
{

constexpr int32_t GoOn = CInterfaceMgr::kRequestGoOn;
// Tells the manager that the frame's input was used.
constexpr int32_t EndConsumed = 1;

bool MouseOver(const CWindow* w)
{
    const UiMouseState m = UiMouse();
    return w && Contains(*w, m.x, m.y);
}

// The dialog opened and filled from the NPC's record; null when it could not be made.
std::unique_ptr<CTalk> OpenDialog(CPlayerData& pd)
{
    std::unique_ptr<CTalk> talk = Make<CTalk>();
    if (!talk)
        return nullptr;
    // The 250 x 382 dialog is centred; on an 800 x 600 screen it sits at (275, 109).
    talk->Init(ScreenWidth / 2 - 125, ScreenHeight / 2 - 191, 250, 382);
    talk->SetNpcName(pd.NpcName, int32_t(pd.NpcType), uint16_t(pd.NpcId));
    // The buttons come without a record too (kind 14 has no table, and its service is the
    // priest's): the quest button then stays disabled and a shop shows its plain caption.
    const NPC_INFO* npc = TalkRecord(pd);
    // Quest marks are only updated when there is a record, and a nonzero result enables the quest
    // button.
    const int32_t hasQuest =
        npc && pd.UpdateQuestMarks(*npc, int32_t(pd.NpcType), int32_t(pd.NpcId)) != 0 ? 1 : 0;
    if (pd.NpcType == 1)
        talk->SetShopButtons(npc ? ShopKindOf(*npc) : 0, hasQuest);
    else
        talk->SetServiceButtons(int32_t(pd.NpcType), hasQuest);
    if (npc)
    {
        if (pd.NpcType == 2)
        {
            const int32_t faction = FactionOf(*npc);
            // A keeper of faction 1 or 2 serves only players whose Faction + 1 matches it: a
            // player of faction 0 keeps the button at a faction-1 keeper and loses it at a
            // faction-2 keeper. Any other record faction leaves the button enabled.
            if ((faction == 1 || faction == 2) && faction != int32_t(pd.Faction) + 1)
                talk->serviceButton.Enable(0);
        }
        talk->SetText(npc->Description);
        talk->SetNpcFace(FaceOf(*npc, pd.NpcType));
        // The quest dialog opened from this talk shows the same portrait.
        pd.NpcFace = uint32_t(pd.CurrentNpcFace);
    }
    return talk;
}

void OnNpcDialogAnswer(CInterfaceMgr& mgr, int32_t r)
{
    CPlayerData& pd = *ThePlayerData;
    const int32_t type = int32_t(pd.NpcType);
    const NPC_INFO* npc = TalkRecord(pd);
    // At type 13, answers 2 and 3 choose which reset is offered rather than the quest.
    if (r == 3 && type != 13)
    {
        if (npc)
            pd.TalkToQuestNpc(*npc, type, int32_t(pd.NpcId), pd.NpcObjectId);
        return;
    }
    switch (type)
    {
    case 1:
    {
        const int32_t shop = npc ? ShopKindOf(*npc) : 0;
        // Any other kind, including 0 when there is no record, opens the plain shop.
        SetUiRequest(shop == 9                                  ? UiRequest::Bank
                     : shop == 8                                ? UiRequest::EmblemShop
                     : shop == 100                              ? UiRequest::EtinManager
                     : shop == 117                              ? UiRequest::Auction
                     : (shop == 15 || shop == 16 || shop == 20) ? UiRequest::RemakeMenu
                                                                : UiRequest::Shop);
        break;
    }
    case 2:
        SetUiRequest(UiRequest::GateKeeper);
        break;
    case 3:
        SetUiRequest(UiRequest::Repair);
        SendChar_0555();
        break;
    case 4:
        SendChar_0218();
        // The message is always sent, but the window opens only for levels below 16 or a
        // WarGradeFlag of 0.
        if (pd.Level < 16 || pd.WarGradeFlag == 0)
            SetUiRequest(UiRequest::WarManager);
        break;
    case 5:
        SetUiRequest(UiRequest::Gambler);
        break;
    case 6:
        SetUiRequest(pd.GetMapKind() == 1 ? UiRequest::GuildStore : UiRequest::Storage);
        break;
    case 11:
        SetUiRequest(pd.GetMapKind() == 1 ? UiRequest::GuildManager : UiRequest::Guild);
        break;
    case 13:
        // Answer 2 pairs state 1, the free stat resets and message 5172; any other answer pairs
        // state 3, the skill resets and message 5173.
        mgr.resetConfirmState = r == 2 ? 1 : 3;
        MsgArgV = r == 2 ? pd.FreeStatResets : pd.FreeSkillResets;
        mgr.resetBox = Make<CMessageBox>(1, 255, 255, 255, GetMsg(r == 2 ? 5172 : 5173));
        break;
    case 14:
        SendPriest_0F01();
        break;
    default:
        break; // 7 to 10 and 12 offer no service
    }
}

} // namespace

int32_t NpcDialogStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.talk)
    {
        mgr.talk = OpenDialog(*ThePlayerData);
        return GoOn;
    }
    // If the cast fails, the mouse-down test is skipped and only the pointer-over test remains.
    auto* talk = dynamic_cast<CTalk*>(mgr.talk.get());
    const int32_t r = mgr.talk->Process();
    if (r == CTalk::ResultScrolling)
        return EndConsumed;
    // 0 means the dialog stays open; the input counts as used while a press or the pointer is over
    // it.
    if (r == 0)
        return (talk && talk->IsMouseDownOver()) || MouseOver(mgr.talk.get()) ? EndConsumed : GoOn;
    // Clearing comes before the answer, so a request set by OnNpcDialogAnswer replaces None
    // instead of being wiped.
    SetUiRequest(UiRequest::None);
    mgr.CloseWindow(mgr.talk);
    // Any other nonzero answer just closes the dialog.
    if (r == CTalk::ResultService || r == CTalk::ResultSecond)
        OnNpcDialogAnswer(mgr, r);
    return EndConsumed;
}
