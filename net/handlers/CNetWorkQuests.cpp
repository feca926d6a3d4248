// The active and finished quest lists, quest progress, the rewards of a finished quest and the
// quest dialog the server opens.
#include "net/handlers/CNetWork.h"

#include <algorithm>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/QuestFields.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{

// Keeps the player's active quests (each with three byte counters) and finished quests (each with
// a result) in step with the server's quest messages, and turns the outcomes into dialog state,
// sounds, message lines and rewards. The list handlers append what the server sends, while start,
// finish and progress edit entries matched by quest id. Start clears a finished entry and one
// active copy before adding a fresh entry with the table's time limit. Finish records the reward,
// opens the quest dialog, then removes every active copy and updates the finished list. Handlers
// that change entries end by refreshing the NPC quest marks.
constexpr uint8_t kGiveUpMode = 2, kFinishedMode = 3, kFollowUpMode = 4;
// Every quest sound uses this distance when passed to the camera sound hook.
constexpr float kQuestSoundDistance = 1000.0f;
// Effect row attached to the own character when a finished quest succeeds.
constexpr int32_t kRewardEffectRow = 12;
// Inventory bags 0 to 5 with 24 slots each: a reward outside them lies outside the bags.
constexpr uint32_t kLastRewardBag = 5, kLastRewardSlot = 23;
// Count1 to Count3 are the only counters, so a progress index must be below this.
constexpr uint32_t kCounterCount = 3;

// Little-endian read, low byte first: the bytes 0x34, 0x12 give 0x1234.
uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Without a sound hook, quest sounds are skipped without any error.
void QuestSound(const char* wave)
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kQuestSoundDistance);
}

// Callers set the MsgArg globals first, because the message text is formatted from them.
void QuestLine(int32_t type, int32_t id)
{
    PrintText(type, GetMsg(id));
}

// With no world manager there are no NPCs to mark, so the refresh is skipped.
void RefreshQuestMarks()
{
    if (TheWorldMgr)
        TheWorldMgr->UpdateNpcQuestMarks();
}

// Deletes at most one entry, the first match in list order; null entries are passed over.
void RemoveFirstFinished(CPlayerData& pd, uint32_t questId)
{
    for (int i = 0; i < pd.FinishedQuests.GetCount(); ++i)
        if (const QUEST_FINISH_DATA* f = pd.FinishedQuests.GetAt(i); f && f->QuestId == questId)
        {
            pd.FinishedQuests.DeleteAt(i);
            return;
        }
}

void RemoveActive(CPlayerData& pd, uint32_t questId, bool all)
{
    // The index only advances when an entry is kept, because DeleteAt moves the next entry into
    // the same index.
    for (int i = 0; i < pd.Quests.GetCount();)
    {
        const QUEST_DATA* q = pd.Quests.GetAt(i);
        if (!q || q->QuestId != questId)
        {
            ++i;
            continue;
        }
        pd.Quests.DeleteAt(i);
        if (!all)
            return;
    }
}

// The quest id keeps its low 16 bits and the result its low byte, so a success value of 0x105 is
// stored as 5.
void AddFinished(CPlayerData& pd, uint32_t questId, uint32_t success)
{
    auto* f = new QUEST_FINISH_DATA{};
    f->QuestId = uint16_t(questId);
    f->Result = uint16_t(success & 0xFF);
    pd.FinishedQuests.Add(f);
}

void AddActive(CPlayerData& pd, uint16_t questId, uint16_t time, const uint8_t* counters)
{
    auto* q = new QUEST_DATA{};
    q->QuestId = questId;
    q->Time = time;
    // With no counters given, the value-initialised entry keeps all three counts at zero.
    if (counters)
    {
        q->Count1 = counters[0];
        q->Count2 = counters[1];
        q->Count3 = counters[2];
    }
    // Requirements are checked on the new entry before it joins the list.
    pd.CheckQuestRequirements(q);
    pd.Quests.Add(q);
}

// The item a finished quest puts into the bags, at full durability when the table knows it.
void PlaceRewardItem(CPlayerData& pd, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId)
{
    if (bag > kLastRewardBag || slot > kLastRewardSlot)
    {
        DefaultLogger.Print(TQLOG_WARN, "quest reward item outside the bags (bag %u, slot %u) dropped", bag,
                            slot);
        return;
    }
    // The whole slot is replaced, so the reward takes the place of whatever the slot held.
    ITEM_DATA& item = pd.Bags[bag][slot];
    item = ITEM_DATA{};
    item.Type = uint8_t(type);
    item.TypeId = uint8_t(typeId);
    item.Count = 1;
    // Without a table entry the durability stays zero from the reset above.
    if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId))
        item.Durability = info->MaxDurability;
}

// The progress lines of one counted objective: "<p>: <t> N1/N2" style texts with the count capped
// at the target when a condition byte asks for it.
void ShowProgressLine(const QUEST_INFO& q, uint32_t target, uint8_t counter, int32_t plainId,
                      int32_t cappedId)
{
    // With a condition byte the shown count is capped: target 10 and counter 12 print 10/10, while
    // the plain text prints 12.
    if (questfields::HasConditionByte(q))
    {
        MsgArgV = int32_t(std::min<uint32_t>(target, counter));
        MsgArgV2 = int32_t(target);
        QuestLine(6, cappedId);
    }
    else
    {
        MsgArgV = counter;
        QuestLine(6, plainId);
    }
}

} // namespace

// Each 7-byte record holds the quest id, the time and three counter bytes. Entries are appended,
// and the list is not cleared first.
void CNetWork::OnQuest_List(uint32_t count, const uint8_t* records)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* r = records + size_t(i) * 7;
        AddActive(*ThePlayerData, Read16(r), Read16(r + 2), r + 4);
    }
}

// Each 3-byte record holds a 16-bit quest id and a result byte.
void CNetWork::OnQuest_0906(uint32_t count, const uint8_t* records)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* r = records + size_t(i) * 3;
        AddFinished(*ThePlayerData, Read16(r), r[2]);
    }
}

// The first parameter is unused. The finished entry is dropped first so that the quest no longer
// counts as done, and only one older active copy is replaced.
void CNetWork::OnQuest_Start(uint32_t, uint32_t questId)
{
    CPlayerData& pd = *ThePlayerData;
    QuestSound("bgm_quest01.wav");
    RemoveFirstFinished(pd, questId);
    RemoveActive(pd, questId, false);
    // A quest id missing from the table still loses its old entries but gets no new one. The time
    // limit is cut to 16 bits.
    if (const QUEST_INFO* q = pd.NpcFile.GetQuest(uint16_t(questId)))
        AddActive(pd, q->QuestId, uint16_t(questfields::TimeLimit(*q) & 0xFFFF), nullptr);
    NetWorkInterface->ResetQuestSheetSelection();
    RefreshQuestMarks();
}

void CNetWork::OnQuest_Finish(uint32_t npcId, uint32_t questId, uint32_t success, uint32_t rewardChoice,
                              uint32_t, uint32_t money, uint32_t bag, uint32_t slot, uint32_t type,
                              uint32_t typeId)
{
    CPlayerData& pd = *ThePlayerData;
    // An unknown quest changes nothing at all, not even the active list.
    const QUEST_INFO* q = pd.NpcFile.GetQuest(uint16_t(questId));
    if (!q)
        return;
    if (success != 0)
    {
        pd.QuestDialogIndex = rewardChoice;
        pd.QuestDialogState = kFinishedMode;
        pd.QuestDialogQuestId = uint16_t(questId);
        pd.QuestFinishPending = 1;
        pd.DialogNpcObjectId = npcId;
        // The dialog opens in finished mode with the reward choice as its index, unless a
        // follow-up switches it below.
        SetUiRequest(UiRequest::QuestDialog);
        // A reward index past the three result blocks names no follow-up.
        const uint16_t followUp = rewardChoice <= 2 ? questfields::FollowUp(*q, int(rewardChoice)) : 0;
        // A follow-up quest switches the dialog to follow-up mode, and the dialog's NPC becomes
        // pd.NpcObjectId instead of the message's npcId.
        if (followUp != 0)
        {
            pd.QuestDialogState = kFollowUpMode;
            pd.QuestDialogValue = followUp;
            pd.DialogNpcObjectId = pd.NpcObjectId;
        }
        QuestSound("bgm_quest02.wav");
        QuestLine(6, 243);
        if (money != 0)
        {
            // Money is added to the current amount here, not replaced with a total.
            pd.Money += money;
            char amount[64] = {};
            CPlayerData::FormatNumberEx(money, amount, sizeof(amount), 0);
            SetMsgArg(MsgArgB, amount);
            QuestLine(3, 53);
        }
        // Bag 0 means the finish carries no item, so a reward can never be placed in bag 0.
        if (bag != 0)
            PlaceRewardItem(pd, bag, slot, type, typeId);
        if (CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr)
        {
            own->PlayLevelUp();
            own->AttachEffect(kRewardEffectRow, 1, 0.0f);
        }
    }
    else
    {
        QuestLine(6, 244);
    }
    // Success and failure both remove every active copy of the quest.
    RemoveActive(pd, questId, true);
    // A quest with a nonzero repeat word leaves no finished entry behind; any other quest gets one
    // holding the result.
    if (questfields::RepeatWord(*q) != 0)
        RemoveFirstFinished(pd, questId);
    else
        AddFinished(pd, questId, success);
    // Every active quest is rechecked because the finished list has just changed.
    pd.CheckAllQuestRequirements();
    RefreshQuestMarks();
}

void CNetWork::OnQuest_Progress(uint32_t questId, uint32_t index, uint32_t value)
{
    CPlayerData& pd = *ThePlayerData;
    // Only the three counters may change: another index would reach the flags after them.
    if (index >= kCounterCount)
    {
        // The quest marks are still refreshed even when the counter is rejected.
        DefaultLogger.Print(TQLOG_WARN, "quest %u progress for counter %u ignored", questId, index);
        RefreshQuestMarks();
        return;
    }
    // Every active copy with this id is updated, not only the first one.
    for (int i = 0; i < pd.Quests.GetCount(); ++i)
    {
        QUEST_DATA* d = pd.Quests.GetAt(i);
        if (!d || d->QuestId != questId)
            continue;
        // The pointer table maps index 0 to 2 onto Count1 to Count3. The value keeps its low byte,
        // so 300 is stored as 44.
        uint8_t* counters[kCounterCount] = {&d->Count1, &d->Count2, &d->Count3};
        *counters[index] = uint8_t(value);
        pd.CheckQuestRequirements(d);
        // The counter stays written even when the quest has no table entry; only the text is
        // skipped.
        const QUEST_INFO* q = pd.NpcFile.GetQuest(uint16_t(questId));
        if (!q)
            continue;
        SetMsgArg(MsgArgP, q->Name);
        // Completion type 3 counts a single total target on Count1 and shows one line.
        if (questfields::CompletionType(*q) == 3)
        {
            if (questfields::TotalTarget(*q) != 0)
                ShowProgressLine(*q, questfields::TotalTarget(*q), d->Count1, 349, 350);
            continue;
        }
        const struct
        {
            uint16_t monster;
            uint8_t target;
            uint8_t counter;
        } objectives[2] = {{questfields::FirstMonster(*q), questfields::FirstTarget(*q), d->Count1},
                           {questfields::SecondMonster(*q), questfields::SecondTarget(*q), d->Count2}};
        for (const auto& o : objectives)
        {
            // An objective with a target of 0, or with a monster the table does not know, prints
            // nothing.
            const MONSTER_INFO* monster = o.target != 0 ? pd.GameTables.GetMonsterInfo(o.monster) : nullptr;
            if (!monster)
                continue;
            SetMsgArg(MsgArgT, monster->Name);
            ShowProgressLine(*q, o.target, o.counter, 351, 352);
        }
    }
    RefreshQuestMarks();
}

// Only the dialog is set up here; both quest lists stay as they are.
void CNetWork::OnQuest_Giveup(uint32_t questId)
{
    ThePlayerData->QuestDialogState = kGiveUpMode;
    ThePlayerData->QuestDialogQuestId = uint16_t(questId);
    SetUiRequest(UiRequest::QuestDialog);
}
