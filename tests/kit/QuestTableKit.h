#pragma once

// Quest tables for the quest rules: quest records and the quest lists of NPCs and items, written
// as the sample-data writer stores them and read into a player data's NPC file; and the active
// and finished quests and carried items beside them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tools/mkdata/SDataWriter.h"

namespace testkit
{

class QuestTableKit
{
public:
    QuestTableKit() = default;
    explicit QuestTableKit(mkdata::NpcQuestTable base) : table(std::move(base)) {}

    // A quest any character may take at levels 0 to 99, begun by talking to the NPC (kind, id)
    // (start type 1) and handed in there (completion type 0). The fixed part's positions are the
    // stored ones: start type at 50, completion type at 65 and so on. The table finds a quest by
    // its place (id 1 is the first record): the places before it get quests nobody can take.
    mkdata::QuestRow& Quest(uint16_t id, uint8_t kind = 3, uint16_t npcId = 1)
    {
        while (table.quests.size() < id)
        {
            mkdata::QuestRow filler;
            filler.id = uint16_t(table.quests.size() + 1);
            table.quests.push_back(filler);
        }
        mkdata::QuestRow q;
        q.id = id;
        q.name = "Quest " + std::to_string(id);
        q.summary = "Summary " + std::to_string(id);
        q.fixed.Set16(0, 0).Set16(2, 99).Set8(4, 6).Set8(6, 1).Set8(7, 1);
        for (int c = 0; c < 6; ++c)
            q.fixed.Set8(8 + c, 1);
        q.fixed.Set8(50, 1).Set8(51, kind).Set16(52, npcId);
        q.fixed.Set8(65, 0).Set8(66, kind).Set16(67, npcId);
        for (int k = 0; k < 7; ++k)
            q.texts[size_t(k)] = "Text " + std::to_string(k);
        table.quests[id - 1u] = q;
        return table.quests[id - 1u];
    }
    // The NPC record of kind 1 to 13 with its start and completion lists; found by its place too,
    // so the places before it get records without lists.
    QuestTableKit& Npc(uint8_t kind, uint16_t id, std::vector<uint16_t> starts,
                       std::vector<uint16_t> completions)
    {
        std::vector<mkdata::NpcRow>& rows = table.byKind[kind];
        while (rows.size() < id)
        {
            mkdata::NpcRow r;
            r.kind = kind;
            r.id = uint16_t(rows.size() + 1);
            r.name = "Npc " + std::to_string(kind) + "." + std::to_string(r.id);
            rows.push_back(r);
        }
        rows[id - 1u].questList1 = std::move(starts);
        rows[id - 1u].questList2 = std::move(completions);
        return *this;
    }
    // The quest lists of an item (type, type id).
    QuestTableKit& Item(uint8_t type, uint8_t typeId, std::vector<uint16_t> starts,
                        std::vector<uint16_t> completions)
    {
        table.questLists.push_back(
            {uint32_t(type) * 256 + typeId, {std::move(starts), std::move(completions)}});
        return *this;
    }
    bool Load(CPlayerData& pd) const
    {
        const std::string body = mkdata::NpcQuestBody(table);
        return pd.NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    }
    const NPC_INFO* NpcRecord(const CPlayerData& pd, uint8_t kind, uint16_t id) const
    {
        return kind == 1   ? pd.NpcFile.GetShopNpc(id)
               : kind == 2 ? pd.NpcFile.GetNpcKind2(id)
                           : pd.NpcFile.GetNpc(kind, id);
    }

    mkdata::NpcQuestTable table;
};

inline QUEST_DATA* AddActiveQuest(CPlayerData& pd, uint16_t id, uint8_t count1 = 0, uint8_t count2 = 0)
{
    auto* q = new QUEST_DATA{};
    q->QuestId = id;
    q->Count1 = count1;
    q->Count2 = count2;
    pd.Quests.Add(q);
    return q;
}

inline void AddFinishedQuest(CPlayerData& pd, uint16_t id, uint16_t result = 1)
{
    auto* f = new QUEST_FINISH_DATA{};
    f->QuestId = id;
    f->Result = result;
    pd.FinishedQuests.Add(f);
}

inline void PutItem(CPlayerData& pd, int bag, int slot, uint8_t type, uint8_t typeId, uint8_t count = 1)
{
    ITEM_DATA& item = pd.Bags[bag][slot];
    item = ITEM_DATA{};
    item.Type = type;
    item.TypeId = typeId;
    item.Count = count;
}

// Three quests that give an NPC each quest mark: 901 begins there and ends elsewhere, 902 ends
// there (completion type 0), 903 is a delivery there whose item nobody carries.
inline void AddQuestMarkQuests(QuestTableKit& kit, uint8_t kind, uint16_t id)
{
    kit.Quest(901, kind, id).fixed.Set8(66, 13).Set16(67, 99);
    kit.Quest(902, kind, id);
    kit.Quest(903, kind, id).fixed.Set8(65, 1).Set8(69, 26).Set8(70, 200).Set8(71, 1);
    kit.Npc(kind, id, {901}, {903, 902});
}

// The active and finished quests that make the NPC of AddQuestMarkQuests show mark 0, 1, 2, 3
// or 5 to a character of level 0 to 99.
inline void SetQuestMark(CPlayerData& pd, int32_t mark)
{
    pd.Quests.RemoveAll();
    pd.FinishedQuests.RemoveAll();
    if (mark == 0)
        AddFinishedQuest(pd, 901);
    else if (mark == 1)
        AddActiveQuest(pd, 902);
    else if (mark == 3)
        AddActiveQuest(pd, 901);
    else if (mark == 5)
        AddActiveQuest(pd, 903);
}

} // namespace testkit
