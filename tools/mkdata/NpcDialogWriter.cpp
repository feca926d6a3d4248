#include "tools/mkdata/NpcDialogWriter.h"

#include <bit>
#include <string>
#include <vector>

#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

struct ShopKindRow
{
    uint16_t id;
    uint8_t shopKind;
    const char* name;
};

constexpr ShopKindRow kShopKinds[] = {
    {kEmblemShopNpc, 8, "Emblem Seller"},
    {kBankNpc, 9, "Banker"},
    {kRemodelNpc, 15, "Remodeller"},
    {kMixNpc, 16, "Mixer"},
    {kCombineNpc, 20, "Combiner"},
    {kEtinNpc, 100, "Etin Steward"},
    {kAuctionNpc, 117, "Auctioneer"},
    // The remaining shop kinds with a role title of their own, and one (11) without.
    {11, 4, "Jeweler"},
    {12, 5, "Alchemist"},
    {13, 6, "Grocer"},
    {14, 7, "Fletcher"},
    {15, 10, "Gem Dealer"},
    {16, 11, "Peddler"},
};

// The four values of a record: shop NPCs keep the portrait first (after their shop-kind byte),
// the other kinds their faction first and the portrait second; then the model and the movement.
std::array<uint32_t, 4> ShopValues(int32_t face)
{
    return {uint32_t(face), 50u, 2000u, 11u};
}
std::array<uint32_t, 4> OtherValues(uint32_t faction, int32_t face)
{
    return {faction, uint32_t(face), 0u, 31u};
}

uint32_t FloatBits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

// The NPCs the world singles out: kind 2 ids 52..57 carry the event emitter, kind 7 ids
// 541..543 are drawn at a fifth of their size, and one of kind 6 has no model (index 55). They
// walk 3 units per 1.5 s; the ids below them are plain records.
void AddSpecialWorldNpcs(NpcQuestTable& t)
{
    auto fill = [&t](int kind, uint16_t last, const NpcRow& plain)
    {
        std::vector<NpcRow>& rows = t.byKind[kind];
        while (rows.size() < last)
        {
            NpcRow& r = rows.emplace_back(plain);
            r.id = static_cast<uint16_t>(rows.size());
        }
    };
    NpcRow plain = t.byKind[2].back();
    plain.name = "Gate Keeper";
    fill(2, 51, plain);
    plain = t.byKind[7].front();
    fill(7, 540, plain);
    auto add = [&t](int kind, uint16_t id, uint32_t model, const std::string& name)
    {
        NpcRow r;
        r.kind = static_cast<uint8_t>(kind);
        r.id = id;
        r.values = {0u, uint32_t(kServiceNpcFace), 1500u, model};
        r.name = name;
        r.description = "Watches the travellers.";
        t.byKind[kind].push_back(r);
    };
    for (uint16_t id = 52; id <= 57; ++id)
        add(2, id, 20u + id % 4, "Beacon Warden " + std::to_string(id));
    for (uint16_t id = 541; id <= 543; ++id)
        add(7, id, 7u, "Tiny Sprite " + std::to_string(id));
    constexpr uint32_t kNoModel = 55;
    add(6, 2, kNoModel, "Whispering Voice");
}

// Stored positions of a quest's fixed part (see the quest reader).
constexpr size_t kQuestRace = 4, kQuestSexFlags = 6, kQuestClassFlags = 8, kQuestPrerequisite1 = 14,
                 kQuestPrerequisite3 = 21, kQuestKills = 23, kQuestRepeat = 34, kQuestStartType = 50,
                 kQuestStartKind = 51, kQuestStartId = 52, kQuestStartItem = 54, kQuestCompletionType = 65,
                 kQuestCompletionKind = 66, kQuestCompletionId = 67, kQuestItems = 69, kQuestTotal = 78,
                 kQuestMonster1 = 79, kQuestTarget1 = 81, kQuestMonster2 = 82, kQuestTarget2 = 84,
                 kQuestCondition = 85;
constexpr uint8_t kAnyone = 6;

// Any race, sex and class may take the quest.
void MakeQuestOpenToAll(QuestRow& q)
{
    q.fixed.Set8(kQuestRace, kAnyone).Set8(kQuestSexFlags, 1).Set8(kQuestSexFlags + 1, 1);
    for (size_t c = 0; c < 6; ++c)
        q.fixed.Set8(kQuestClassFlags + c, 1);
}

QuestRow& StartAndEndAt(QuestRow& q, uint8_t startType, uint8_t kind, uint16_t id, uint8_t completionType)
{
    q.fixed.Set8(kQuestStartType, startType).Set8(kQuestStartKind, kind).Set16(kQuestStartId, id);
    q.fixed.Set8(kQuestCompletionType, completionType)
        .Set8(kQuestCompletionKind, kind)
        .Set16(kQuestCompletionId, id);
    return q;
}

QuestRow* FindQuestRow(NpcQuestTable& t, uint16_t id)
{
    for (QuestRow& q : t.quests)
        if (q.id == id)
            return &q;
    return nullptr;
}

QuestRow& NewQuest(NpcQuestTable& t, uint16_t id, const char* name, uint16_t minLevel, uint16_t maxLevel)
{
    QuestRow q;
    q.id = id;
    q.name = name;
    q.summary = std::string(name) + ".";
    q.fixed.Set16(0, minLevel).Set16(2, maxLevel);
    MakeQuestOpenToAll(q);
    for (int k = 0; k < 7; ++k)
        q.texts[size_t(k)] = std::string(name) + " text " + std::to_string(k + 1);
    t.quests.push_back(q);
    return t.quests.back();
}

// The quests of the quest rules: one of every start and completion type, a delivery, a counted
// total and monster counts with condition bytes, prerequisites, a chain with branches, a kill
// requirement, character limits, rewards with items and follow-ups and a repeatable quest; the
// shop NPC 1 and service NPC 3.1 offer and take them, and two items carry item quests.
void AddQuestRules(NpcQuestTable& t)
{
    // The counted quests need no item.
    for (uint16_t id : {kQuestWithFollowUp, kTotalQuest, kUseItemQuest})
        FindQuestRow(t, id)->fixed.Set8(kQuestItems, 0).Set8(kQuestItems + 1, 0).Set8(kQuestItems + 2, 0);
    // Quest 1: the rats of shop NPC 1, counted by monster 0, the Field Rat (three, the count capped
    // at it); levels 1 to 20, so the test server's level-16 character is offered it.
    StartAndEndAt(*FindQuestRow(t, kQuestWithFollowUp), 1, 1, 1, 2)
        .fixed.Set16(kQuestMonster1, kFieldRat)
        .Set8(kQuestTarget1, 3)
        .Set8(kQuestCondition, 1)
        .Set16(0, 1)
        .Set16(2, 20);
    // Quest 2 follows quest 1 at the same NPC: deliver two of item (26, 2).
    QuestRow& pelts = StartAndEndAt(*FindQuestRow(t, kFollowUpQuest), 1, 1, 1, 1);
    pelts.fixed.Set16(kQuestPrerequisite1, kQuestWithFollowUp).Set8(kQuestItems, 26).Set8(kQuestItems + 1, 2);
    pelts.fixed.Set8(kQuestItems + 2, 2).Set8(kQuestCondition, 1).Set16(0, 1);
    // Quest 3 at service NPC 3.1: a counted total of five (kind 3).
    StartAndEndAt(*FindQuestRow(t, kTotalQuest), 0, 3, 1, 3)
        .fixed.Set8(kQuestTotal, 5)
        .Set8(kQuestCondition + 1, 1)
        .Set16(0, 1);
    // Quest 4 starts when item (26, 4) is picked up and is handed in by carrying it and two more.
    QuestRow& ring = *FindQuestRow(t, kPickupQuest);
    ring.fixed.Set8(kQuestStartType, 3).Set8(kQuestStartItem, 26).Set8(kQuestStartItem + 1, 4).Set16(0, 1);
    ring.fixed.Set8(kQuestCompletionType, 1).Set8(kQuestCompletionKind, 0);
    ring.fixed.Set8(kQuestItems, 26).Set8(kQuestItems + 1, 4).Set8(kQuestItems + 2, 3);
    // Quest 5 starts by using item (26, 5); repeatable; 10 kills needed where kills count.
    QuestRow& hunt = *FindQuestRow(t, kUseItemQuest);
    hunt.fixed.Set8(kQuestStartType, 4).Set8(kQuestStartItem, 26).Set8(kQuestStartItem + 1, 5);
    hunt.fixed.Set32(kQuestRepeat, 1).Set32(kQuestKills, 10).Set8(kQuestCompletionType, 2);
    hunt.fixed.Set8(kQuestCompletionKind, 3).Set16(kQuestCompletionId, 1).Set16(kQuestMonster1, 2);
    hunt.fixed.Set8(kQuestTarget1, 2).Set16(kQuestMonster2, 3).Set8(kQuestTarget2, 1);
    // Quest 6 at NPC 3.1 for a grown elf woman of a class 0 (grow type 2, race rule 1).
    StartAndEndAt(NewQuest(t, kLimitedQuest, "Elder's Errand", 5, 40), 2, 3, 1, 0)
        .fixed.Set8(kQuestRace, 1)
        .Set8(5, 2)
        .Set8(kQuestSexFlags, 0)
        .Set8(kQuestClassFlags + 1, 0)
        .Set8(kQuestStartItem, 26)
        .Set8(kQuestStartItem + 1, 1);
    // Quests 7 and 8 branch from quest 6; 8 also needs quest 3.
    for (uint16_t id : {kBranchQuestA, kBranchQuestB})
        StartAndEndAt(NewQuest(t, id, id == kBranchQuestA ? "Left Path" : "Right Path", 1, 99), 1, 3, 1, 0)
            .fixed.Set16(kQuestPrerequisite3, kLimitedQuest);
    FindQuestRow(t, kBranchQuestB)->fixed.Set16(kQuestPrerequisite1, kTotalQuest);
    QuestRow& errand = *FindQuestRow(t, kLimitedQuest);
    errand.results[0].Set16(24, kBranchQuestA).Set8(22, 1);
    errand.results[1].Set16(24, kBranchQuestB);

    // Quest 1 tells its story and pays 1500 gold and item (26, 2) for its first result.
    QuestRow& rats = *FindQuestRow(t, kQuestWithFollowUp);
    rats.texts[0] = "Well done! The cellar is quiet again. Take this for your trouble.";
    rats.texts[3] = "Rats have taken over my cellar and eat through the grain. Kill three of them and I "
                    "will pay you well.";
    rats.texts[5] = "The rats are still there. Come back when three of them are dead.";
    rats.results[0].Set32(5, 1500).Set16(9, 26).Set16(11, 2);
    // Quest 2, offered as soon as quest 1 is handed in, asks for two of that reward.
    QuestRow& potions = *FindQuestRow(t, kFollowUpQuest);
    potions.texts[0] = "Just in time. My apprentice will be on his feet again soon.";
    potions.texts[3] = "The wolves have hurt my apprentice. Could you bring me two of those potions?";
    // Quest 9: a prompt and two replies (the second condition byte counts them).
    NewQuest(t, kReplyQuest, "Crossroads", 1, 99)
        .fixed.Set8(kQuestCondition + 1, 2)
        .Set8(kQuestItems, 0)
        .Set8(kQuestItems + 1, 0)
        .Set8(kQuestItems + 2, 0);
    FindQuestRow(t, kReplyQuest)->texts[0] =
        "Which road will you take?<The northern road><The southern road>";

    for (NpcRow& r : t.byKind[1])
        if (r.id == 1)
            r.questList1 = {kQuestWithFollowUp, kFollowUpQuest},
            r.questList2 = {kQuestWithFollowUp, kFollowUpQuest};
    for (NpcRow& r : t.byKind[3])
        if (r.id == 1)
        {
            r.questList1 = {kTotalQuest, kLimitedQuest, kBranchQuestA, kBranchQuestB};
            r.questList2 = {kTotalQuest, kUseItemQuest, kLimitedQuest, kBranchQuestA, kBranchQuestB};
        }
    t.questLists.push_back(
        {26 * 256 + 4, {std::vector<uint16_t>{kPickupQuest}, std::vector<uint16_t>{kPickupQuest}}});
    t.questLists.push_back({26 * 256 + 5, {std::vector<uint16_t>{kUseItemQuest}, std::vector<uint16_t>{}}});
}

// Shops of 30 and 31 goods (a full page, and one good on the second), and a shop whose goods are
// a stack, each race charm, a plain good and a good without an item record.
void AddShopSamples(NpcQuestTable& t)
{
    const struct
    {
        uint16_t id;
        const char* name;
    } shops[] = {{kShopOf30, "Merchant of Thirty"},
                 {kShopOf31, "Merchant of Thirty-One"},
                 {kShopOfSamples, "Curio Merchant"}};
    for (const auto& shop : shops)
    {
        NpcRow r;
        r.kind = 1;
        r.id = shop.id;
        r.value = 1;
        r.values = ShopValues(kShopNpcFace);
        r.name = shop.name;
        r.description = "Goods of every kind.";
        if (shop.id != kShopOfSamples)
            for (int i = 0; i < (shop.id == kShopOf30 ? 30 : 31); ++i)
                r.goods.push_back({static_cast<uint8_t>(1 + i % 20), static_cast<uint8_t>(1 + i / 20)});
        else
        {
            r.goods.push_back({26, 1}); // stacks up to 20
            for (uint8_t rule = 0; rule <= 6; ++rule)
                r.goods.push_back({42, static_cast<uint8_t>(3 + rule)});
            r.goods.push_back({2, 1});
            r.goods.push_back({25, 1}); // type 25 has no records
        }
        t.byKind[1].push_back(r);
    }
}

} // namespace

NpcQuestTable NpcDialogTable()
{
    NpcQuestTable t = SampleNpcQuests();
    for (NpcRow& r : t.byKind[1])
        r.values = ShopValues(kShopNpcFace);
    for (const ShopKindRow& k : kShopKinds)
    {
        NpcRow r;
        r.kind = 1;
        r.id = k.id;
        r.value = k.shopKind;
        r.values = ShopValues(kShopNpcFace);
        r.name = k.name;
        r.description = std::string("Welcome. ") + k.name + " at your service.";
        t.byKind[1].push_back(r);
    }
    t.byKind[2].resize(3, t.byKind[2].front());
    for (uint16_t id = 1; id <= 3; ++id)
    {
        NpcRow& r = t.byKind[2][id - 1u];
        r.id = id;
        r.values = OtherValues(id - 1u, kGateKeeperFace);
        r.name = "Gate Keeper " + std::to_string(id);
        // Map id, the position (x, a value passed on unused, z) as floats, name and price; the
        // third destination has no name, except gate keeper 1's, the guild war map the test
        // server's keeper sends the player to.
        for (int d = 0; d < 3; ++d)
        {
            NpcDestinationRow& dest = r.destinations[size_t(d)];
            dest.value = static_cast<uint16_t>(10 * id + d);
            dest.values = {FloatBits(100.0f * float(d + 1)), FloatBits(0.5f * float(d + 1)),
                           FloatBits(-64.0f * float(d + 1))};
            dest.text = d == 2 ? "" : "Town " + std::to_string(d + 1);
            dest.value2 = 500u * uint32_t(d + 1) * id;
        }
        if (id == kGateKeeperNoFaction)
        {
            r.destinations[2].value = kGuildWarMapId;
            r.destinations[2].text = kGuildWarMapName;
        }
    }
    for (int kind = 3; kind <= 13; ++kind)
        for (NpcRow& r : t.byKind[kind])
            r.values = OtherValues(0, kServiceNpcFace);

    for (QuestRow& q : t.quests)
    {
        MakeQuestOpenToAll(q);
        if (q.id == kQuestWithFollowUp)
            for (FixedBlock<26>& result : q.results)
                result.Set16(24, kFollowUpQuest);
        if (q.id == kFollowUpQuest)
            q.results[0].Set8(22, 1); // the reward item needs a free bag slot
    }
    AddShopSamples(t);
    AddSpecialWorldNpcs(t);
    AddQuestRules(t);
    return t;
}

void WriteNpcDialogData(DataFolder& folder)
{
    folder.AddMember("data/NPC/NpcQuest.SData", EncodeSData(NpcQuestBody(NpcDialogTable())));
    const struct
    {
        int32_t face;
        uint32_t colour;
    } faces[] = {{kGateKeeperFace, kGateKeeperFaceColour},
                 {kServiceNpcFace, kServiceNpcFaceColour},
                 {kNoNpcFace, kNoNpcFaceColour}};
    for (const auto& f : faces)
        folder.AddMember("data/interface/NpcFace/" + std::to_string(f.face) + ".tga",
                         EncodeTga32(SolidImage(64, 64, f.colour)));
}

} // namespace mkdata
