// The player data's state codes applied to the world's characters, and the two targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"
#include "world/PlayerCharacterState.h"

namespace
{

class PlayerCharacterState : public ::testing::Test
{
public:
    void SetUp() override
    {
        player.AsThePlayerData();
        const std::string body = mkdata::SkillBody(mkdata::SampleSkills());
        ASSERT_TRUE(
            player->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        player->OwnId = 1;
        own = world.Own(1, 0, 0, 0);
        other = world.Character(2, 5, 0, 5);
    }
    // The transformation a character carries: "npc N", "monster N" or "" without one.
    static std::string Became(const CCharacter& c)
    {
        if (!c.VehicleModel)
            return "";
        if (c.VehicleModel->ModelList != 0)
            return "npc " + std::to_string(c.VehicleModel->ModelIndex);
        return "monster " + std::to_string(c.VehicleModel->MonsterId);
    }

    testkit::SmallWorld world;
    testkit::PlayerDataBuilder player;
    CCharacter* own = nullptr;
    CCharacter* other = nullptr;
};

TEST_F(PlayerCharacterState, StateCodesByTable)
{
    struct Case
    {
        int32_t code;
        std::string became;
        uint8_t stateByte;
    };
    // The transformation codes take the model number of the skill level (mkdata: id x 10 + level).
    const Case cases[] = {
        {4, "npc 2", 4},
        {5, "npc 1", 5},
        {6, "npc 4", 6},
        {7, "monster 971", 7},
        {101, "monster 971", 0},
        {8, "monster 972", 8},
        {9, "monster 973", 9},
        {10, "monster 1271", 10},
        {11, "monster 1272", 11},
        {12, "monster 1273", 12},
        {18, "monster 2741", 0},
        {19, "monster 2742", 0},
        {20, "monster 2743", 0},
        {21, "monster 2751", 0},
        {22, "monster 2752", 0},
        {23, "monster 2753", 0},
        {28, "", 0},
        {31, "", 0},
        {38, "", 0},
    };
    for (const Case& c : cases)
    {
        other->VehicleModel.reset();
        other->StateCode = 0;
        EXPECT_EQ(SetCharacterState(2, c.code), 1) << c.code;
        EXPECT_EQ(Became(*other), c.became) << c.code;
        EXPECT_EQ(other->StateCode, c.stateByte) << c.code;
    }
    EXPECT_EQ(SetCharacterAction(2, 28), 1) << "no vehicle for 28";
    EXPECT_EQ(SetCharacterState(99, 4), 0) << "absent character";

    // Code 0 ends it all in order: off the vehicle first, so that the end of the transformation
    // (which waits while a vehicle is set) runs and stands the character idle; visible again.
    other->MountVehicle(1, 0, false, 0, 0);
    other->Stealth = 1;
    other->ActionState = CharacterAction::Moving;
    EXPECT_EQ(SetCharacterState(2, 0), 1);
    EXPECT_EQ(other->ActionState, CharacterAction::Idle)
        << "the transformation's end ran after leaving the vehicle";
    EXPECT_EQ(Became(*other), "");
    EXPECT_EQ(other->Stealth, 0);
    EXPECT_EQ(other->VehicleKind, 0);
}

TEST_F(PlayerCharacterState, VehicleCodesAgreeWithTheVehicleTable)
{
    // The vehicle table of the mounts, transcribed on its own: code, kind, model, alt pose, speed.
    const int vehicles[][5] = {
        {14, 1, 0, 0, 0},  {15, 2, 1, 0, 1},  {16, 1, 2, 0, 0},  {17, 2, 3, 0, 1},
        {24, 2, 4, 0, 1},  {25, 2, 5, 0, 1},  {26, 1, 6, 1, 1},  {27, 1, 7, 0, 1},
        {29, 2, 8, 0, 1},  {30, 1, 9, 1, 1},  {32, 1, 11, 1, 0}, {33, 1, 11, 1, 1},
        {34, 1, 10, 0, 0}, {35, 1, 10, 0, 1}, {36, 1, 12, 0, 1}, {37, 1, 13, 0, 1},
    };
    int32_t count = 0;
    VehicleActionRows(count);
    EXPECT_EQ(count, int32_t(std::size(vehicles)));
    other->AppearanceState = 2; // the look is here: the model is made at once
    for (const auto& v : vehicles)
    {
        other->VehicleModel.reset();
        SetCharacterState(2, v[0]);
        EXPECT_EQ(other->VehicleKind, v[1]) << v[0];
        EXPECT_EQ(other->VehicleIndex, v[2]) << v[0];
        EXPECT_EQ(other->VehicleAltPose, v[3]) << v[0];
        EXPECT_EQ(other->VehicleSpeedClass, v[4]) << v[0];
        ASSERT_TRUE(other->VehicleModel) << v[0];
        EXPECT_EQ(other->VehicleModel->ModelIndex, v[2]) << v[0];
        EXPECT_EQ(other->VehicleModel->PitchEnabled, v[3]) << v[0];
        EXPECT_EQ(other->Motion, v[3] ? 97u : 21u) << v[0];
    }
}

TEST_F(PlayerCharacterState, StealthSeenByGameMasterAndPlayer)
{
    player->TargetKind = 2;
    own->SelectedTarget = 2;
    player->AdminLevel = 5; // a GM
    SetCharacterState(2, 13);
    EXPECT_EQ(other->Stealth, 0);
    EXPECT_EQ(own->SelectedTarget, 2u);
    SetCharacterState(1, 13);
    EXPECT_EQ(own->Stealth, 1) << "the GM's own character hides";
    player->AdminLevel = 100;
    SetCharacterState(2, 13);
    EXPECT_EQ(other->Stealth, 1);
    EXPECT_EQ(own->SelectedTarget, 0xFFFFFFFFu) << "the vanished target is dropped";
    other->Stealth = 0;
    SetCharacterState(2, 103);
    EXPECT_EQ(other->Stealth, 1);
}

TEST_F(PlayerCharacterState, MotionStates)
{
    SetCharacterMotionState(2, 5, 0);
    EXPECT_EQ(other->StateCode, 5);
    EXPECT_EQ(Became(*other), "");
    SetCharacterMotionState(2, 102, 33);
    EXPECT_EQ(Became(*other), "monster 33");
    other->ActionState = CharacterAction::Moving;
    SetCharacterMotionState(2, 0, 0);
    EXPECT_EQ(other->StateCode, 0);
    EXPECT_EQ(Became(*other), "");
    EXPECT_EQ(other->ActionState, CharacterAction::Idle) << "the transformation ended";
    SetCharacterMotionState(99, 102, 1); // absent: nothing
}

TEST_F(PlayerCharacterState, SwapTargetsTwiceRestoresTheFirst)
{
    player->SetTarget(2, 2);
    player->SetTarget(1, 70);
    int32_t kind = 0, id = 0;
    SwapTargets(&kind, &id);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(id, 2);
    SwapTargets(&kind, &id);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(id, 70);
    EXPECT_EQ(player->Targets[2], 2);
    EXPECT_EQ(player->Targets[3], 2);

    // A previous character target that is hidden or dead comes back as -1.
    for (int hiddenOrDead = 0; hiddenOrDead < 2; ++hiddenOrDead)
    {
        player->SetTarget(2, 2);
        player->SetTarget(1, 70);
        other->Stealth = hiddenOrDead == 0;
        other->ActionState = hiddenOrDead == 1 ? CharacterAction::Dead : CharacterAction::Idle;
        SwapTargets(&kind, &id);
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(id, -1);
    }
}

} // namespace
