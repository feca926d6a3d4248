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
        // third destination has no name.
        for (int d = 0; d < 3; ++d)
        {
            NpcDestinationRow& dest = r.destinations[size_t(d)];
            dest.value = static_cast<uint16_t>(10 * id + d);
            dest.values = {FloatBits(100.0f * float(d + 1)), FloatBits(0.5f * float(d + 1)),
                           FloatBits(-64.0f * float(d + 1))};
            dest.text = d == 2 ? "" : "Town " + std::to_string(d + 1);
            dest.value2 = 500u * uint32_t(d + 1) * id;
        }
    }
    for (int kind = 3; kind <= 13; ++kind)
        for (NpcRow& r : t.byKind[kind])
            r.values = OtherValues(0, kServiceNpcFace);

    for (QuestRow& q : t.quests)
    {
        if (q.id == kQuestWithFollowUp)
            for (FixedBlock<26>& result : q.results)
                result.Set16(24, kFollowUpQuest);
        if (q.id == kFollowUpQuest)
            q.results[0].Set8(22, 1); // the reward item needs a free bag slot
    }
    AddSpecialWorldNpcs(t);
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
