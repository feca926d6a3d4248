// The character sheets family's requests (RequestSteps.h).

#include "ui/sheets/SheetRequests.h"

#include <iterator>

#include "net/NetSenders.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/RequestSteps.h"
#include "ui/framework/UiMouse.h"
#include "ui/sheets/CCharItemInfo.h"
#include "ui/sheets/CCharacterChgSex.h"
#include "ui/sheets/CQuest.h"

using namespace requeststeps;

namespace
{

void PrintLine(int32_t type, int32_t message)
{
    PrintText(type, GetMsg(message));
}

// Appearance change (20) and sex change (21): the chat's keys stay blocked while it is open.
int32_t AppearanceStep(CInterfaceMgr& mgr, UiRequest request)
{
    if (!mgr.Npc(NpcCharChgSex))
    {
        std::unique_ptr<CCharacterChgSex> window =
            uihelpers::Make<CCharacterChgSex>(request == UiRequest::SexChange);
        if (!window)
            return GoOn;
        const CPlayerData& pd = *ThePlayerData;
        window->SetOriginalAppearance(pd.Hair, pd.Face, pd.Height, pd.Sex);
        mgr.NpcHeld(NpcCharChgSex) = std::move(window);
        LockChat(mgr, 1);
        return GoOn;
    }
    const int32_t r = mgr.Npc(NpcCharChgSex)->Process();
    if (r == 2)
    {
        // Changed or cancelled, the window is done with the scroll that opened it.
        ThePlayerData->ForgetPendingItem();
        LockChat(mgr, 0);
        SetUiRequest(UiRequest::None);
        mgr.CloseWindow(mgr.NpcHeld(NpcCharChgSex));
    }
    return r != 0 ? EndConsumed : GoOn;
}

// The inspection of another player opens above and left of the mouse.
int32_t InspectionStep(CInterfaceMgr& mgr, UiRequest)
{
    if (!mgr.Npc(NpcCharItemInfo))
    {
        std::unique_ptr<CCharItemInfo> window = uihelpers::Make<CCharItemInfo>();
        if (!window)
            return GoOn;
        const UiMouseState m = UiMouse();
        window->Init(m.x - 20, m.y - 170);
        mgr.NpcHeld(NpcCharItemInfo) = std::move(window);
        return GoOn;
    }
    return FeedWindow(mgr, NpcCharItemInfo, nullptr);
}

// The quest dialog's text by talk state: the reply text (0) when giving up, the offer text (3) for
// an offer, and for a result the text of its index, except index 3, which shows the quest's
// second text. Other states, and indexes past the seven texts, show none.
const char* QuestDialogText(const QUEST_INFO& q, int32_t mode, int32_t step)
{
    switch (mode)
    {
    case 1:
        return q.Texts[3];
    case 2:
        return q.Texts[0];
    case 3:
    case 4:
        if (step == 3)
            return q.Summary;
        return step >= 0 && step < int32_t(std::size(q.Texts)) ? q.Texts[step] : nullptr;
    default:
        return nullptr;
    }
}

// The NPC quest dialog: opened in place of every other NPC window with the text of its talk
// state; its answer starts, gives up or follows up the quest.
int32_t QuestDialogStep(CInterfaceMgr& mgr, UiRequest)
{
    CPlayerData& pd = *ThePlayerData;
    if (!mgr.Npc(NpcQuest))
    {
        mgr.DeleteNpcWindows();
        const QUEST_INFO* record = pd.NpcFile.GetQuest(pd.QuestDialogQuestId);
        if (!record)
        {
            SetUiRequest(UiRequest::None);
            return GoOn;
        }
        std::unique_ptr<CQuest> quest = uihelpers::Make<CQuest>();
        if (!quest)
            return GoOn;
        if (!quest->Open(pd.QuestDialogState, pd.QuestDialogQuestId))
        {
            SetUiRequest(UiRequest::None);
            return GoOn;
        }
        quest->SetQuest(uint8_t(pd.QuestDialogIndex), record);
        quest->SetNpc(pd.NpcName, int32_t(pd.NpcType), int32_t(pd.NpcId));
        quest->SetText(QuestDialogText(*record, pd.QuestDialogState, int32_t(pd.QuestDialogIndex)));
        quest->Process();
        mgr.NpcHeld(NpcQuest) = std::move(quest);
        return GoOn;
    }
    const int32_t r = mgr.Npc(NpcQuest)->Process();
    if (r == 100)
        return EndConsumed;
    if (r == 0)
        return uihelpers::PressedOver(mgr.Npc(NpcQuest)) ? EndConsumed : GoOn;
    SetUiRequest(UiRequest::None);
    mgr.CloseWindow(mgr.NpcHeld(NpcQuest));
    if (pd.QuestDialogState == 4)
    {
        pd.QuestDialogState = 1;
        pd.QuestDialogQuestId = pd.QuestDialogValue;
        SetUiRequest(UiRequest::QuestDialog);
        return EndConsumed;
    }
    if (pd.QuestDialogState == 2)
    {
        SendQuest_Giveup(pd.QuestDialogQuestId, uint8_t(r - 1));
        return EndConsumed;
    }
    if (r == 1 && pd.QuestDialogState == 1)
    {
        const QUEST_INFO* record = pd.NpcFile.GetQuest(pd.QuestDialogQuestId);
        // Each result block's item flag asks for a free bag slot for its reward.
        if (record && !pd.HasFreeSlots(record->Results[0].Value22, record->Results[1].Value22,
                                       record->Results[2].Value22))
        {
            PrintLine(17, 5174);
            uihelpers::PlayWave("ui_error001.wav");
            return EndConsumed;
        }
        pd.UseQuestItemFor(pd.QuestDialogQuestId);
        SendQuest_Start(pd.NpcObjectId, pd.QuestDialogQuestId);
        return EndConsumed;
    }
    if (r == 2)
        pd.ForgetQuestItem();
    return EndConsumed;
}

// The question before an inventory item is used: OK uses the item the inventory kept aside.
int32_t ItemUseQuestionStep(CInterfaceMgr& mgr, UiRequest)
{
    CPlayerData& pd = *ThePlayerData;
    const int32_t r = mgr.RunPopup(
        mgr.popup22, 4, [](CMessage& m) { m.SetFirstLine(GetMsg(10100)); },
        [&pd](int32_t answer)
        {
            if (answer == 1)
                SendItem_Use(pd.PendingItemBag, pd.PendingItemSlot);
            // Answered either way, the question is done with its item.
            pd.ForgetPendingItem();
        });
    return mgr.popup22 || r == EndConsumed ? EndConsumed : r;
}

// Escape on the appearance change: it closes, and the scroll it remembered stays unused.
void CancelAppearance(CInterfaceMgr&, UiRequest)
{
    ThePlayerData->ForgetPendingItem();
    SetUiRequest(UiRequest::None);
}

// clang-format off
const RequestCodeRow kSheetRows[] = {
    {UiRequest::ItemUseQuestion,  {&ItemUseQuestionStep}},
    {UiRequest::AppearanceChange, {&AppearanceStep, &CancelAppearance}},
    {UiRequest::SexChange,        {&AppearanceStep, &CancelAppearance}},
    {UiRequest::Inspection,       {&InspectionStep}},
    {UiRequest::QuestDialog,      {&QuestDialogStep}},
};
// clang-format on

} // namespace

std::span<const RequestCodeRow> SheetRequestRows()
{
    return kSheetRows;
}
