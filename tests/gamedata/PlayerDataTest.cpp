/*
 * Tests CPlayerData's start values, which fields Reset clears and which it keeps, the single
 * global instance, and the guild-house rules. The guild-house tests set state through
 * testkit::PlayerDataBuilder and check the object behind its Data() reference, so builder calls
 * made after the reference is taken must show up in later checks. ApplyGuildHouseFile is fed a
 * zero-filled byte image laid out with the GuildHouseFile.h constants. Feature 55 is switched on
 * through a scoped feature table, so the default NPC records take their other cost column.
 */
#include "gamedata/CPlayerData.h"
#include "gamedata/GuildHouseFile.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PlayerDataBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace
{

TEST(PlayerDataTest, ConstructionGivesTheStartValues)
{
    // Nothing runs between construction and the checks, so every value below is what construction
    // alone leaves.
    auto pd = std::make_unique<CPlayerData>();
    EXPECT_EQ(pd->AdminLevel, 100);
    // One expected cooldown for each of the 21 item groups; only groups 1 to 11 are non-zero.
    const uint32_t cooldowns[21] = {0,      15000,  20000,  25000,  30000, 60000, 120000,
                                    180000, 240000, 300000, 600000, 2000,  0,     0,
                                    0,      0,      0,      0,      0,     0,     0};
    for (int g = 0; g < 21; ++g)
        EXPECT_EQ(pd->ItemCooldownTimes[g], cooldowns[g]) << "group " << g;
    EXPECT_EQ(pd->ItemTimerDuration, 20000u);
    EXPECT_EQ(pd->GuildHouseLevel, 30);
    EXPECT_EQ(pd->MailMode, 6);
    // -1 for signed fields and 255 for byte fields serve as the "none" value.
    EXPECT_EQ(pd->SkillCooldownOwnerId, -1);
    EXPECT_EQ(pd->SkillCooldownOwnerKind, 255);
    EXPECT_EQ(pd->UnionRole, -1);
    EXPECT_EQ(pd->UnionGroup, -1);
    EXPECT_EQ(pd->UnionTargetSlot, -1);
    EXPECT_EQ(pd->UnionValue, -1);
    EXPECT_EQ(pd->UnionSelectedGroup, -1);
    EXPECT_EQ(pd->TimerB, -1);
    EXPECT_EQ(pd->TradePartnerId, -1);
    EXPECT_EQ(pd->GuildHouseNpcs, nullptr);
    // Reset's values.
    EXPECT_EQ(pd->GuildRank, 255);
    EXPECT_EQ(pd->QuickSlotPlusPage, 1);
    EXPECT_EQ(pd->InfoByteA, 3);
    EXPECT_EQ(pd->InfoByteB, 2);
    EXPECT_EQ(pd->MoveMode, 2);
    EXPECT_EQ(pd->WorldFlag, 1);
    EXPECT_EQ(pd->SavePointCount, 1);
    // Every revolver page count starts at 3, not just the first.
    for (uint32_t c : pd->RevolverPageCounts)
        EXPECT_EQ(c, 3u);
    // Targets alternate 0 and -1 across its four entries.
    EXPECT_EQ(pd->Targets[0], 0);
    EXPECT_EQ(pd->Targets[1], -1);
    EXPECT_EQ(pd->Targets[2], 0);
    EXPECT_EQ(pd->Targets[3], -1);
    EXPECT_EQ(pd->CraftBag, -1);
    EXPECT_EQ(pd->CraftSlot, -1);
    // Every slot of every bag must start empty, with Type 0.
    for (const auto& bag : pd->Bags)
        for (const ITEM_DATA& slot : bag)
            EXPECT_EQ(slot.Type, 0);
    // The eight guild-house NPCs in their order, level 0.
    const uint16_t codes[8] = {2, 257, 513, 6, 769, 0, 3, 1025};
    // ASSERT rather than EXPECT, so the loop's GetAt calls on indices 0 to 7 never run past a
    // shorter list.
    ASSERT_EQ(pd->GuildNpcLevels.GetCount(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(pd->GuildNpcLevels.GetAt(i)->NpcCode, codes[i]);
        EXPECT_EQ(pd->GuildNpcLevels.GetAt(i)->Level, 0);
    }
}

TEST(PlayerDataTest, ResetClearsSessionStateAndKeepsIdentity)
{
    // Stack object. Before Reset it gets two kinds of fields: identity (admin level, faction,
    // name, notices, NPC levels) and session state (money, trade, crafting, bags, quick slots,
    // lists of heap objects).
    CPlayerData pd;
    pd.AdminLevel = 5;
    pd.Faction = 1;
    std::strcpy(pd.CharacterName, "Hero");
    pd.Money = 1234;
    pd.TradePartnerId = 77;
    pd.CraftBag = 2;
    pd.Bags[1][3].Type = 26;
    pd.QuickSlots[0][0].Used = 1;
    // Skills, effects and a party member that owns its own buff list are added, so Reset has
    // nested lists to empty.
    pd.Skills.Add(new SKILL_DATA{});
    pd.ActiveEffects.Insert(9, new SETSKILL_DATA{});
    auto* member = new PARTY_DATA;
    member->Buffs.Add(new PARTY_BUFF{});
    pd.PartyMembers.Add(member);
    pd.GuildName = "Knights";
    pd.Notices.Add(new NOTICE_DATA{});
    pd.GuildNpcLevels.GetAt(1)->Level = 3; // a filled list stays

    pd.Reset();

    EXPECT_EQ(pd.AdminLevel, 5);
    EXPECT_EQ(pd.Faction, 1);
    EXPECT_STREQ(pd.CharacterName, "Hero");
    // Notices keep their one entry through Reset, like the identity fields above.
    EXPECT_EQ(pd.Notices.GetCount(), 1);
    EXPECT_EQ(pd.Money, 0u);
    EXPECT_EQ(pd.TradePartnerId, -1); // "none" is -1, also after Reset
    EXPECT_EQ(pd.CraftBag, -1);
    EXPECT_EQ(pd.Bags[1][3].Type, 0);
    EXPECT_EQ(pd.QuickSlots[0][0].Used, 0u);
    EXPECT_EQ(pd.Skills.GetCount(), 0);
    EXPECT_EQ(pd.ActiveEffects.GetCount(), 0);
    EXPECT_EQ(pd.PartyMembers.GetCount(), 0);
    EXPECT_TRUE(pd.GuildName.empty());
    // The list still has eight entries and keeps the level set before Reset, so Reset does not
    // rebuild a filled NPC list.
    ASSERT_EQ(pd.GuildNpcLevels.GetCount(), 8);
    EXPECT_EQ(pd.GuildNpcLevels.GetAt(1)->Level, 3);
}

TEST(PlayerDataTest, GlobalObjectIsCreatedOnce)
{
    // A second CreatePlayerData returns the first pointer, which is also stored in ThePlayerData.
    // DestroyPlayerData then sets the global back to null, so a later test can create it again.
    CPlayerData* a = CreatePlayerData();
    EXPECT_EQ(CreatePlayerData(), a);
    EXPECT_EQ(ThePlayerData, a);
    DestroyPlayerData();
    EXPECT_EQ(ThePlayerData, nullptr);
}

TEST(GuildHouseTest, DefaultRecordsAndLevelClamp)
{
    CPlayerData pd;
    // GuildHouseNpcs is null after construction, so any lookup fails until the defaults are
    // written.
    EXPECT_EQ(pd.FindGuildHouseNpc(2, 1), nullptr); // nothing loaded yet
    pd.WriteDefaultGuildHouseNpcs();

    // Asking for level 9 of NPC 6 gives its level-5 record, and level 200 of NPC 1025 gives level
    // 3. A level above the records falls back to the highest one stored for that code.
    const GUILDHOUSE_NPC* npc = pd.FindGuildHouseNpc(6, 9);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->NpcCode, 6);
    EXPECT_EQ(npc->Level, 5);
    EXPECT_EQ(npc->CostA, 5000); // feature 55 off: the second column
    EXPECT_EQ(npc->CostB, 1000);
    EXPECT_EQ(npc->TextId, 8015);

    npc = pd.FindGuildHouseNpc(1025, 200);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->Level, 3);
    EXPECT_EQ(npc->Percent, 40);
    // An unknown code gives null whatever level is asked for.
    EXPECT_EQ(pd.FindGuildHouseNpc(9999, 1), nullptr);

    // The feature stays on while `installed` lives. The defaults are written again, so the cost
    // column is chosen when writing, not when reading.
    testkit::FakeGlobalDefine features{55};
    testkit::ScopedFeatureTable installed(&features);
    pd.WriteDefaultGuildHouseNpcs();
    npc = pd.FindGuildHouseNpc(3, 5);
    EXPECT_EQ(npc->CostA, 30000);
    EXPECT_EQ(npc->CostB, 3000);
    EXPECT_EQ(npc->ValueB, 90);
    EXPECT_EQ(npc->MaxRankPlace, 14);
}

TEST(GuildHouseTest, GuildNpcDataForAnUnlistedCodeIsLevelZero)
{
    CPlayerData pd;
    GUILD_NPC_DATA out{};
    // For a code not in the list, `out` gets that code at level 0 and is returned. A listed code
    // (257, index 1) gives its stored level.
    EXPECT_EQ(pd.GetGuildNpcData(&out, 4242)->Level, 0);
    EXPECT_EQ(out.NpcCode, 4242);
    pd.GuildNpcLevels.GetAt(1)->Level = 2; // code 257
    EXPECT_EQ(pd.GetGuildNpcData(&out, 257)->Level, 2);
}

TEST(GuildHouseTest, BuiltInFacilityRules)
{
    testkit::PlayerDataBuilder build;
    CPlayerData& pd = build.GuildHouseNpcs().Data();

    // Not ranked (31) while the house level is 30: no NPC facility.
    EXPECT_FALSE(pd.CanUseGuildHouseFacility(196));
    EXPECT_FALSE(pd.CanUseGuildHouseFacility(195));

    // The second argument is the ranking place. Place 10 opens map 195 with no NPC level, while
    // 196 still waits for NPC 257 to reach level 2.
    build.OwnGuild(500, 10);
    EXPECT_TRUE(pd.CanUseGuildHouseFacility(195)); // free map of NPC 257
    EXPECT_FALSE(pd.CanUseGuildHouseFacility(196));
    build.GuildNpcLevel(257, 2);
    EXPECT_TRUE(pd.CanUseGuildHouseFacility(196));
    EXPECT_TRUE(pd.CanUseGuildHouseFacility(198));  // level 2 is enough for 198
    EXPECT_FALSE(pd.CanUseGuildHouseFacility(197)); // 197 needs level 3
    build.GuildNpcLevel(257, 3);
    EXPECT_TRUE(pd.CanUseGuildHouseFacility(197));

    // Maps decided by the ranking place alone.
    struct Case
    {
        uint32_t map;
        uint8_t place;
        bool allowed;
    } cases[] = {{35, 14, true}, {35, 15, false}, {72, 6, true}, {73, 7, false},
                 {203, 2, true}, {214, 3, false}, {1, 31, true}};
    // Each case sets a new ranking place before its check. The pairs mark edges: map 35 allows
    // place 14 but not 15, 72 allows 6, 73 refuses 7, 203 allows 2, 214 refuses 3, and map 1 is
    // open even at place 31.
    for (const Case& c : cases)
    {
        build.OwnGuild(500, c.place);
        EXPECT_EQ(pd.CanUseGuildHouseFacility(c.map), c.allowed)
            << "map " << c.map << " place " << int(c.place);
    }
}

TEST(GuildHouseTest, FileRulesUseTheFacilityMaps)
{
    testkit::PlayerDataBuilder build;
    CPlayerData& pd = build.GuildHouseNpcs().Data();
    // A file image with the header values set and NPC 257's first triple 300, 301, 302.
    std::vector<uint8_t> file(GuildHouseFileSize, 0);
    // Header bytes at offsets 4 and 8.
    file[4] = 1; // value A
    file[8] = 1; // value B
    // Every record gets level 1, max rank place 20 and code bytes 1 and 1, which read low byte
    // first give 1 + 1*256 = 257.
    for (int i = 0; i < GuildHouseNpcCount; ++i)
    {
        uint8_t* rec = file.data() + GuildHouseRecordsOffset + i * GuildHouseRecordSize;
        rec[1] = 1;  // level 1
        rec[4] = 20; // max rank place
        rec[12] = 1; // NPC code 257
        rec[13] = 1;
    }
    const uint32_t triple[3] = {300, 305, 310};
    for (int k = 0; k < 3; ++k)
    {
        // Skips six 4-byte entries to reach NPC 257's group. Each value is written low byte first
        // into its entry's first two bytes; the other bytes stay zero.
        uint8_t* p = file.data() + GuildHouseMapsOffset + 6 * 4 + k * 4; // second group in the file: NPC 257
        p[0] = static_cast<uint8_t>(triple[k]);
        p[1] = static_cast<uint8_t>(triple[k] >> 8);
    }
    ASSERT_TRUE(pd.ApplyGuildHouseFile(file.data(), file.size()));
    // The file's map values are copied into GuildHouseFacilityRanges.
    EXPECT_EQ(pd.GuildHouseFacilityRanges[0], 300u);
    EXPECT_EQ(pd.GuildHouseFacilityRanges[2], 310u);

    build.OwnGuild(500, 25);
    // Place 25 is checked against the max rank place 20 read from the file.
    EXPECT_FALSE(pd.CanUseGuildHouseFacility(303)) << "place 25 is above the NPC's max rank place 20";
    build.OwnGuild(500, 5);
    // 303 lies between 300 and 310 but equals none of them, so only the place counts. At NPC level
    // 0, map 300 is refused; at level 2, 305 opens while 310 stays shut.
    EXPECT_TRUE(pd.CanUseGuildHouseFacility(303));  // inside the span, equal to none
    EXPECT_FALSE(pd.CanUseGuildHouseFacility(300)); // level 0 < 1
    build.GuildNpcLevel(257, 2);
    EXPECT_TRUE(pd.CanUseGuildHouseFacility(305));
    EXPECT_FALSE(pd.CanUseGuildHouseFacility(310));
    // Map 999 is outside every group, so it is allowed.
    EXPECT_TRUE(pd.CanUseGuildHouseFacility(999)); // no group, no special map

    // Too short: refused, nothing changed.
    EXPECT_FALSE(pd.ApplyGuildHouseFile(file.data(), file.size() - 1));
}

} // namespace
