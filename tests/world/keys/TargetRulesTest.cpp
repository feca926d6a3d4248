// Who is an enemy of the own character, and the stop of the server's automatic attack.
#include <gtest/gtest.h>

#include "gamedata/CPlayerData.h"
#include "tests/world/WorldTestKit.h"
#include "world/CWorldMgr.h"
#include "world/TargetRules.h"

namespace
{

// The player data exists for the length of each test; each case sets the world's duel state
// itself.
class TargetRulesTest : public ::testing::Test, public worldtest::WorldFrame
{
protected:
    TargetRulesTest() { CreatePlayerData(); }
    ~TargetRulesTest() override { DestroyPlayerData(); }
};

TEST_F(TargetRulesTest, EnemiesByFactionAndDuels)
{
    // A running duel (stage 2) against opponent 7 makes character 7 an enemy, while the countdown
    // (stage 1) does not; a guild duel at stage 2 against guild 44 makes a member of 44 an enemy
    // only when that member is marked.
    struct Case
    {
        const char* what;
        uint8_t faction;
        uint32_t guild;
        uint8_t mark;
        struct
        {
            int32_t stage;
            uint32_t opponent;
            int32_t guildStage;
            uint32_t guild;
        } duel;
        bool enemy;
    } cases[] = {
        {"the same faction", 0, 0, 0, {}, false},
        {"the other faction", 1, 0, 0, {}, true},
        {"the opponent of a running duel", 0, 0, 0, {2, 7, 0, 0}, true},
        {"the opponent while the duel counts down", 0, 0, 0, {1, 7, 0, 0}, false},
        {"another character during a duel", 0, 0, 0, {2, 8, 0, 0}, false},
        {"a marked member of the opposing guild", 0, 44, 1, {0, 0, 2, 44}, true},
        {"an unmarked member of the opposing guild", 0, 44, 0, {0, 0, 2, 44}, false},
        {"a marked member of another guild", 0, 45, 1, {0, 0, 2, 44}, false},
        {"a marked member before the guild duel fights", 0, 44, 1, {0, 0, 1, 44}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world->Duel.Stage = c.duel.stage;
        world->Duel.OpponentId = c.duel.opponent;
        world->Duel.GuildStage = c.duel.guildStage;
        world->Duel.DuelGuildId = c.duel.guild;
        // A fresh character with id 7 in every case, so only the case's faction, guild and mark
        // differ.
        CCharacter other;
        other.Id = 7;
        other.Faction = c.faction;
        other.GuildId = c.guild;
        other.GuildDuelMark = c.mark;
        EXPECT_EQ(IsEnemyCharacter(other), c.enemy);
    }
}

TEST_F(TargetRulesTest, TheAutomaticAttackIsStoppedOnce)
{
    world->AutoAttackOn = 1;
    // The first call clears the flag and sends 0x0212; the second finds the flag off and sends
    // nothing, so exactly one request goes out.
    StopAutoAttack(world.World());
    StopAutoAttack(world.World());
    EXPECT_EQ(world->AutoAttackOn, 0);
    EXPECT_EQ(worldtest::Decode(sent, 0x0212).size(), 1u);
}

} // namespace
