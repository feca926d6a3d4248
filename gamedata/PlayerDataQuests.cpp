// The quest rules at NPCs and items: which mark an NPC shows, what talking to it does, what a
// carried quest item starts or completes, and whether an active quest's conditions are met.
#include "gamedata/CPlayerData.h"

#include <algorithm>

#include "gamedata/QuestFields.h"
#include "net/NetSenders.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"

namespace
{

namespace qf = questfields;

// The dialog state for a new quest's offer (1) and the one for information on a quest (3); only
// the information state uses QuestDialogIndex.
constexpr uint8_t kOfferState = 1, kInformationState = 3;
// Information indexes: 5 is opened for an active quest in an NPC's start list, and 6 is what the
// completion branch opens and what ShowsInProgressInformation and CloseFinishedQuestDialog test
// for.
constexpr uint32_t kStillInProgress = 5, kConditionsMet = 6;
constexpr int32_t kQuestMessageType = 17;
constexpr int32_t kNoRewardSlotMessage = 434;
constexpr float kQuestUiSoundDistance = 1000.0f;
// Written to NpcObjectId and NpcFace when a carried item opens an offer, so the dialog is not tied
// to an NPC on screen.
constexpr uint32_t kNoNpcObject = 0xFFFFFFFFu;
constexpr uint32_t kNoNpcFace = 55;

// UpdateQuestMarks returns one of these. Completion-list marks (1, 5) take priority over
// start-list marks (3, 2).
enum : int32_t
{
    MarkNone = 0,
    MarkComplete = 1,
    MarkStart = 2,
    MarkInProgress = 3,
    MarkItemsMissing = 5
};

// The ids of a quest list, its count cut to the list's capacity.
template <typename Visit> void ForEachQuestId(const NPC_QUEST_LIST& list, Visit visit)
{
    // Count comes from the data and is clamped. With Count 12 and a capacity of 10, only ids 0 to
    // 9 are visited. A visit that returns false ends the walk early.
    const uint32_t count = std::min<uint32_t>(list.Count, NpcListCapacity);
    for (uint32_t i = 0; i < count; ++i)
        if (!visit(list.QuestIds[i]))
            return;
}

bool CarriesQuestItem(const CPlayerData& pd, uint8_t type, uint8_t typeId, uint32_t count)
{
    // Item type 0 means nothing is required, so it passes without asking the bags. The sum
    // HasItemCount fills is not used here.
    uint32_t sum = 0;
    return type == 0 || pd.HasItemCount(type, typeId, count, sum);
}

bool CarriesRequiredItems(const CPlayerData& pd, const QUEST_INFO& q)
{
    // Every entry must be carried. Empty entries (type 0) pass, so a quest without required items
    // returns true.
    for (const QUEST_REQUIRED_ITEM& item : q.RequiredItems)
        if (!CarriesQuestItem(pd, item.Type, item.TypeId, item.Count))
            return false;
    return true;
}

bool CarriesStartItem(const CPlayerData& pd, const QUEST_INFO& q)
{
    // One piece of the start item is enough. A quest whose start item type is 0 always passes.
    return CarriesQuestItem(pd, qf::StartItemType(q), qf::StartItemTypeId(q), 1);
}

bool HasQuestPrerequisites(const QUEST_INFO& q)
{
    return qf::Prerequisite(q, 0) != 0 || qf::Prerequisite(q, 1) != 0 || qf::Prerequisite(q, 2) != 0;
}

// When the quest names prerequisites, at least one must be finished (successfully when asked).
bool QuestPrerequisitesMet(const CPlayerData& pd, const QUEST_INFO& q, bool needSuccess)
{
    // A quest that names no prerequisite is open to everyone.
    if (!HasQuestPrerequisites(q))
        return true;
    // The slots are OR-ed. With prerequisites {10, 0, 12}, finishing quest 12 alone satisfies the
    // rule, and slot 0 is skipped.
    for (int i = 0; i < 3; ++i)
        if (qf::Prerequisite(q, i) != 0 && pd.IsQuestFinished(qf::Prerequisite(q, i), needSuccess))
            return true;
    return false;
}

bool FailsKillRequirement(const CPlayerData& pd, const QUEST_INFO& q)
{
    // Only applies when the feature is defined. With a requirement of 50 and 49 kills, the quest
    // fails.
    return FeatureDefined(Feature::KillRequirement) && qf::KillRequirement(q) > pd.Kills;
}

// A quest whose third prerequisite lists it as a follow-up is hidden once any follow-up of that
// prerequisite was finished successfully: the chain went another way.
bool ChainTookAnotherBranch(const CPlayerData& pd, const QUEST_INFO& q)
{
    // The third prerequisite slot names the parent quest. When GetQuest finds no parent, nothing
    // is hidden.
    const QUEST_INFO* parent = pd.NpcFile.GetQuest(qf::Prerequisite(q, 2));
    if (!parent)
        return false;
    bool named = false;
    // The quest must be one of the parent's three follow-ups, or the rule does not apply.
    for (int b = 0; b < 3; ++b)
        named = named || qf::FollowUp(*parent, b) == q.QuestId;
    if (!named)
        return false;
    // A successful finish of any of the parent's follow-ups hides the quest.
    for (int b = 0; b < 3; ++b)
        if (qf::FollowUp(*parent, b) != 0 && pd.IsQuestFinished(qf::FollowUp(*parent, b), true))
            return true;
    return false;
}

bool QuestRaceAllowed(const CPlayerData& pd, const QUEST_INFO& q)
{
    // Unlike RaceAllows, rules 2 and 5 test Country rather than Race. Any rule above 5 admits
    // every player.
    switch (qf::RaceRule(q))
    {
    case 0:
        return pd.Race == 0;
    case 1:
        return pd.Race == 1;
    case 2:
        return pd.Country == 0;
    case 3:
        return pd.Race == 3;
    case 4:
        return pd.Race == 2;
    case 5:
        return pd.Country == 1;
    default:
        return true;
    }
}

bool QuestLevelAllowed(const CPlayerData& pd, const QUEST_INFO& q)
{
    // Both bounds are inclusive: a range of 10 to 20 admits levels 10 through 20.
    return pd.Level >= q.MinLevel && pd.Level <= q.MaxLevel;
}

// Race rule, grow type, sex and class; the level range too when asked.
bool QuestAvailable(const CPlayerData& pd, const QUEST_INFO& q, bool checkLevel)
{
    // TalkToQuestNpc's completion list passes checkLevel false, so a quest can be handed in after
    // the player levels past MaxLevel.
    return QuestRaceAllowed(pd, q) && pd.Grow >= qf::RequiredGrow(q) && qf::SexAllowed(q, pd.Sex) &&
           qf::ClassAllowed(q, pd.Class) && (!checkLevel || QuestLevelAllowed(pd, q));
}

bool IsQuestStartNpc(const QUEST_INFO& q, int32_t kind, int32_t id)
{
    // Both the NPC kind and the id must match.
    return qf::StartNpcKind(q) == kind && qf::StartNpcId(q) == id;
}

bool IsQuestCompletionNpc(const QUEST_INFO& q, int32_t kind, int32_t id)
{
    return qf::CompletionNpcKind(q) == kind && qf::CompletionNpcId(q) == id;
}

// Start types 0 to 2 begin by talking to the start NPC (type 2 with the start item carried).
bool QuestStartsHere(const CPlayerData& pd, const QUEST_INFO& q, int32_t kind, int32_t id)
{
    // Start types 3 and 4 begin from a carried item in CheckItemQuests, so here they never match.
    // Type 0 also needs a non-zero start NPC kind.
    switch (qf::StartType(q))
    {
    case 0:
        return qf::StartNpcKind(q) != 0 && IsQuestStartNpc(q, kind, id);
    case 1:
        return IsQuestStartNpc(q, kind, id);
    case 2:
        return IsQuestStartNpc(q, kind, id) && CarriesStartItem(pd, q);
    default:
        return false;
    }
}

bool QuestCountersReached(const QUEST_INFO& q, const QUEST_DATA& d)
{
    // Type 3 compares Count1 with a single total. The other types compare Count1 with the first
    // target and, when there is a second target, Count2 with it. A zero first or total target
    // never counts as reached here, unlike in CheckQuestRequirements. For example, first target 5,
    // second 0 and Count1 5 is reached.
    if (qf::CompletionType(q) == 3)
        return qf::TotalTarget(q) != 0 && d.Count1 >= qf::TotalTarget(q);
    return qf::FirstTarget(q) != 0 && d.Count1 >= qf::FirstTarget(q) &&
           (qf::SecondTarget(q) == 0 || d.Count2 >= qf::SecondTarget(q));
}

// Whether a completion-list quest ends at this NPC, and whether its condition holds there.
struct QuestCompletionCheck
{
    // For completion type 0, met is true even when the NPC does not match, so callers test both
    // fields.
    bool matchesNpc = false;
    bool met = false;
};

QuestCompletionCheck CheckQuestCompletion(const CPlayerData& pd, const QUEST_INFO& q, const QUEST_DATA& d,
                                          int32_t kind, int32_t id)
{
    // Type 0 finishes just by talking. Type 1 needs the required items, and only at an NPC with a
    // non-zero kind; kind 0 is item completion, handled in CheckItemQuests. Types 2 and 3 need the
    // counters. Any other type matches nothing.
    switch (qf::CompletionType(q))
    {
    case 0:
        return {IsQuestCompletionNpc(q, kind, id), true};
    case 1:
    {
        const bool here = qf::CompletionNpcKind(q) != 0 && IsQuestCompletionNpc(q, kind, id);
        return {here, here && CarriesRequiredItems(pd, q)};
    }
    case 2:
    case 3:
    {
        const bool here = IsQuestCompletionNpc(q, kind, id);
        return {here, here && QuestCountersReached(q, d)};
    }
    default:
        return {};
    }
}

void QuestMessage(int32_t id)
{
    // Prints the message text under message type 17.
    PrintText(kQuestMessageType, GetMsg(id));
}

void QuestErrorSound(const CPlayerData& pd)
{
    // The sound hook is optional; without it the refusal is silent.
    if (pd.Hooks.PlayCameraSound)
        pd.Hooks.PlayCameraSound("ui_error001.wav", kQuestUiSoundDistance);
}

// Sends the completion request when the bags have room for a reward item, else says why not.
void CompleteQuest(CPlayerData& pd, const QUEST_INFO& q, uint32_t objectId)
{
    // Each of the three result entries' Value22 is handed to the bag-space check. The information
    // dialog is closed in both branches; on success, this happens before the finish request goes
    // out.
    if (pd.HasFreeSlotForReward(q.Results[0].Value22, q.Results[1].Value22, q.Results[2].Value22))
    {
        pd.CloseFinishedQuestDialog();
        SendQuest_Finish(objectId, q.QuestId);
        return;
    }
    QuestMessage(kNoRewardSlotMessage);
    QuestErrorSound(pd);
    pd.CloseFinishedQuestDialog();
}

void OpenQuestOffer(CPlayerData& pd, uint16_t questId, uint32_t objectId)
{
    // objectId is the NPC's object, or the item type id for an item offer, which
    // OpenItemQuestOffer then follows with its own NPC fields.
    pd.QuestDialogState = kOfferState;
    pd.DialogNpcObjectId = objectId;
    pd.QuestDialogQuestId = questId;
    SetUiRequest(UiRequest::QuestDialog);
}

void OpenQuestInformation(CPlayerData& pd, uint16_t questId, uint32_t index)
{
    // index is kStillInProgress or kConditionsMet.
    SetUiRequest(UiRequest::QuestDialog);
    pd.QuestDialogState = kInformationState;
    pd.QuestDialogQuestId = questId;
    pd.QuestDialogIndex = index;
}

bool ShowsInProgressInformation(const CPlayerData& pd)
{
    // Same test as CloseFinishedQuestDialog. TalkToQuestNpc uses it to skip the start list once
    // the completion list has opened information.
    return RequestIs(UiRequest::QuestDialog) && pd.QuestDialogState == kInformationState &&
           pd.QuestDialogIndex == kConditionsMet;
}

// The offer of an item quest: the dialog shows the item's quest without an NPC.
void OpenItemQuestOffer(CPlayerData& pd, uint16_t questId, uint8_t itemTypeId)
{
    // The item type id travels in the dialog's object-id field, while NpcObjectId and NpcFace are
    // overwritten afterwards.
    OpenQuestOffer(pd, questId, itemTypeId);
    pd.NpcObjectId = kNoNpcObject;
    pd.NpcFace = kNoNpcFace;
}

// The first failing availability rule of a used quest item, in the order the player is told:
// 0 when every rule passes.
int32_t ItemQuestRefusal(const CPlayerData& pd, const QUEST_INFO& q)
{
    // Race and sex failures both give message 246. The level range is tested last, so a player
    // failing several rules only hears about the first.
    if (!QuestRaceAllowed(pd, q))
        return 246;
    if (pd.Grow < qf::RequiredGrow(q))
        return 247;
    if (!qf::ClassAllowed(q, pd.Class))
        return 248;
    if (!qf::SexAllowed(q, pd.Sex))
        return 246;
    if (!QuestLevelAllowed(pd, q))
        return 311;
    return 0;
}

} // namespace

// Entries with Failed set are skipped, so a failed quest counts as not active, as do null entries.
// The first match wins.
QUEST_DATA* CPlayerData::FindActiveQuest(uint16_t questId)
{
    for (int i = 0; i < Quests.GetCount(); ++i)
    {
        QUEST_DATA* d = Quests.GetAt(i);
        if (d && d->QuestId == questId && d->Failed == 0)
            return d;
    }
    return nullptr;
}

bool CPlayerData::IsQuestFinished(uint16_t questId, bool needSuccess) const
{
    // GetAt moves the list's cursor only; the entries stay as they are.
    auto& finished = const_cast<CVector<QUEST_FINISH_DATA>&>(FinishedQuests);
    // With needSuccess false, any finish record counts. With true, only a record whose Result is
    // non-zero counts.
    for (int i = 0; i < finished.GetCount(); ++i)
    {
        const QUEST_FINISH_DATA* f = finished.GetAt(i);
        if (f && f->QuestId == questId && (!needSuccess || f->Result != 0))
            return true;
    }
    return false;
}

bool CPlayerData::CheckQuestRequirements(QUEST_DATA* quest)
{
    if (!quest)
        return false;
    // Ready is cleared before the lookup, so an unknown quest is left not ready and returns false.
    quest->Ready = 0;
    const QUEST_INFO* q = NpcFile.GetQuest(quest->QuestId);
    if (!q)
        return false;
    bool met = true;
    // Two condition layouts. With the condition byte: all required items plus counters, where a
    // zero target means there is nothing to reach. Without it: at most one item and one counter.
    if (qf::HasConditionByte(*q))
    {
        met = CarriesRequiredItems(*this, *q);
        if (qf::CompletionType(*q) == 3)
            met = met && (qf::TotalTarget(*q) == 0 || quest->Count1 >= qf::TotalTarget(*q));
        else
            met = met && (qf::FirstTarget(*q) == 0 || quest->Count1 >= qf::FirstTarget(*q)) &&
                  (qf::SecondTarget(*q) == 0 || quest->Count2 >= qf::SecondTarget(*q));
    }
    else
    {
        const uint8_t itemIndex = qf::QuestItemIndex(*q);
        // An index of 0 or above 3 checks no item. An index of 2, for example, reads
        // RequiredItems[1] and needs SingleItemCount pieces of it.
        if (itemIndex >= 1 && itemIndex <= 3)
        {
            const QUEST_REQUIRED_ITEM& item = q->RequiredItems[itemIndex - 1];
            uint32_t sum = 0;
            met = HasItemCount(item.Type, item.TypeId, qf::SingleItemCount(*q), sum);
        }
        // Selector 1 reads Count1, and any other non-zero selector reads Count2. Selector 0 checks
        // no counter.
        if (qf::CounterSelector(*q) != 0)
            met = met &&
                  (qf::CounterSelector(*q) == 1 ? quest->Count1 : quest->Count2) >= qf::CounterTarget(*q);
    }
    quest->Ready = met ? 1 : 0;
    return met;
}

void CPlayerData::CheckAllQuestRequirements()
{
    // Refreshes every entry's Ready; null entries are rejected by CheckQuestRequirements.
    for (int i = 0; i < Quests.GetCount(); ++i)
        CheckQuestRequirements(Quests.GetAt(i));
}

int32_t CPlayerData::UpdateQuestMarks(const NPC_INFO& npc, int32_t kind, int32_t id)
{
    // Only quests that are active and known count here. Kill and prerequisite rules apply, with
    // any finish of a prerequisite enough. A met completion marks 1, and a matched type-1 quest
    // without its items marks 5. The walk stops at the first mark.
    int32_t mark = MarkNone;
    ForEachQuestId(npc.QuestList2,
                   [&](uint16_t questId)
                   {
                       const QUEST_DATA* d = FindActiveQuest(questId);
                       const QUEST_INFO* q = d ? NpcFile.GetQuest(questId) : nullptr;
                       if (!q || FailsKillRequirement(*this, *q) || !QuestPrerequisitesMet(*this, *q, false))
                           return true;
                       const QuestCompletionCheck c = CheckQuestCompletion(*this, *q, *d, kind, id);
                       if (c.matchesNpc && c.met)
                           mark = MarkComplete;
                       else if (c.matchesNpc && qf::CompletionType(*q) == 1)
                           mark = MarkItemsMissing;
                       return mark == MarkNone;
                   });
    if (mark != MarkNone)
        return mark;
    // The list is walked in order: the first active quest returns 3 at once, even if a later one
    // could start. Otherwise the first quest that is not finished, passes every rule and starts at
    // this NPC marks 2.
    ForEachQuestId(npc.QuestList1,
                   [&](uint16_t questId)
                   {
                       if (FindActiveQuest(questId))
                       {
                           mark = MarkInProgress;
                           return false;
                       }
                       const QUEST_INFO* q = NpcFile.GetQuest(questId);
                       if (!q || IsQuestFinished(questId, false) || FailsKillRequirement(*this, *q) ||
                           !QuestPrerequisitesMet(*this, *q, true) || ChainTookAnotherBranch(*this, *q))
                           return true;
                       if (QuestAvailable(*this, *q, true) && QuestStartsHere(*this, *q, kind, id))
                           mark = MarkStart;
                       return mark == MarkNone;
                   });
    return mark;
}

void CPlayerData::TalkToQuestNpc(const NPC_INFO& npc, int32_t kind, int32_t id, uint32_t npcObjectId)
{
    // The completion list again, but prerequisites need a successful finish and the level range is
    // ignored.
    bool done = false;
    ForEachQuestId(npc.QuestList2,
                   [&](uint16_t questId)
                   {
                       const QUEST_DATA* d = FindActiveQuest(questId);
                       const QUEST_INFO* q = d ? NpcFile.GetQuest(questId) : nullptr;
                       if (!q || !QuestPrerequisitesMet(*this, *q, true) || !QuestAvailable(*this, *q, false))
                           return true;
                       const QuestCompletionCheck c = CheckQuestCompletion(*this, *q, *d, kind, id);
                       if (c.matchesNpc && c.met)
                       {
                           // CompleteQuest first closes any information this walk opened at index
                           // 6, so a later completable quest replaces it.
                           CompleteQuest(*this, *q, npcObjectId);
                           done = true;
                           return false;
                       }
                       // A quest handed in elsewhere than where it began tells how far it got.
                       if (c.matchesNpc && qf::CompletionType(*q) != 0 &&
                           qf::CompletionNpcKind(*q) != qf::StartNpcKind(*q) &&
                           qf::CompletionNpcId(*q) != qf::StartNpcId(*q))
                           OpenQuestInformation(*this, questId, kConditionsMet);
                       return true;
                   });
    // A completion, or information left open by the walk above, ends the talk before any new
    // offer.
    if (done || ShowsInProgressInformation(*this))
        return;
    // The first active quest shows its progress. Otherwise the first startable quest is offered,
    // and the walk ends either way.
    ForEachQuestId(npc.QuestList1,
                   [&](uint16_t questId)
                   {
                       if (FindActiveQuest(questId))
                       {
                           OpenQuestInformation(*this, questId, kStillInProgress);
                           return false;
                       }
                       const QUEST_INFO* q = NpcFile.GetQuest(questId);
                       if (!q || IsQuestFinished(questId, false) || !QuestPrerequisitesMet(*this, *q, true))
                           return true;
                       if (!QuestAvailable(*this, *q, true) || !QuestStartsHere(*this, *q, kind, id))
                           return true;
                       OpenQuestOffer(*this, questId, npcObjectId);
                       return false;
                   });
}

bool CPlayerData::CheckItemQuests(bool verbose, uint8_t itemType, uint8_t itemTypeId)
{
    // The item's quest lists are found by its type and type id; an item without lists starts
    // nothing.
    const NPC_QUEST_LISTS* lists = NpcFile.GetNpcQuestLists(itemType, itemTypeId);
    if (!lists)
        return false;
    bool completed = false;
    // Only active quests that finish by carrying items with no NPC (type 1, NPC kind 0) complete
    // here, with the item type id sent as the object.
    ForEachQuestId(lists->Second,
                   [&](uint16_t questId)
                   {
                       const QUEST_INFO* q = FindActiveQuest(questId) ? NpcFile.GetQuest(questId) : nullptr;
                       if (!q || !QuestPrerequisitesMet(*this, *q, true) || qf::CompletionType(*q) != 1 ||
                           qf::CompletionNpcKind(*q) != 0 || !CarriesRequiredItems(*this, *q))
                           return true;
                       CompleteQuest(*this, *q, itemTypeId);
                       completed = true;
                       return false;
                   });
    // A completion returns false, the same as when no offer opened.
    if (completed)
        return false;
    bool opened = false;
    bool stop = false;
    ForEachQuestId(lists->First,
                   [&](uint16_t questId)
                   {
                       const QUEST_INFO* q = NpcFile.GetQuest(questId);
                       // 465 active, 466 already finished, 464 prerequisites not met. These are
                       // printed only when verbose, and only 465 stops the walk; the other two
                       // move on to the next quest.
                       const int32_t message = FindActiveQuest(questId)                       ? 465
                                               : IsQuestFinished(questId, false)              ? 466
                                               : q && !QuestPrerequisitesMet(*this, *q, true) ? 464
                                                                                              : 0;
                       if (message != 0 && verbose)
                           QuestMessage(message);
                       if (message == 465)
                           stop = true;
                       if (message != 0 || !q)
                           return !stop;
                       // The refusals and start type 4 are handled only when verbose. A refusal
                       // stops the walk with a message and the error sound.
                       if (verbose)
                       {
                           if (const int32_t refusal = ItemQuestRefusal(*this, *q))
                           {
                               QuestMessage(refusal);
                               QuestErrorSound(*this);
                               stop = true;
                               return false;
                           }
                           if (qf::StartType(*q) == 4)
                           {
                               if (!CarriesStartItem(*this, *q))
                                   return true;
                               OpenItemQuestOffer(*this, questId, itemTypeId);
                               opened = true;
                               return false;
                           }
                       }
                       // Start type 3 opens the offer whether or not verbose is set, but leaves
                       // opened false, so the result is true only for a type-4 offer.
                       if (QuestAvailable(*this, *q, true) && qf::StartType(*q) == 3 &&
                           CarriesStartItem(*this, *q))
                       {
                           OpenItemQuestOffer(*this, questId, itemTypeId);
                           return false;
                       }
                       return true;
                   });
    return opened;
}

void CPlayerData::CloseFinishedQuestDialog()
{
    // Only the information dialog at index 6 is closed; an offer or the index-5 information stays
    // open.
    if (RequestIs(UiRequest::QuestDialog) && QuestDialogState == kInformationState &&
        QuestDialogIndex == kConditionsMet)
    {
        SetUiRequest(UiRequest::None);
        QuestDialogState = 0;
    }
}

void CPlayerData::RememberQuestItem(uint8_t bag, uint8_t slot)
{
    // Pairs the slot with the quest the dialog shows now, so this must run while
    // QuestDialogQuestId names that quest.
    QuestItemBag = bag;
    QuestItemSlot = slot;
    QuestItemQuestId = QuestDialogQuestId;
}

void CPlayerData::UseQuestItemFor(uint16_t questId)
{
    // Bag 0 means nothing is remembered. The item is used only for the quest it was remembered
    // with, and forgotten in every case.
    if (QuestItemBag != 0 && QuestItemQuestId == questId)
        SendItem_Use(QuestItemBag, QuestItemSlot);
    ForgetQuestItem();
}

void CPlayerData::ForgetQuestItem()
{
    QuestItemBag = QuestItemSlot = 0;
    QuestItemQuestId = 0;
}

void CPlayerData::ForgetPendingItem()
{
    PendingItemBag = PendingItemSlot = 0;
}
