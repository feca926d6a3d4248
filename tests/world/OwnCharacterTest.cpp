// The own character built from the player data when the world is entered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SysMsgStub.h"
#include "world/CWorldMgr.h"
#include "world/PlayerDataWorldHooks.h"

namespace
{

struct WorldReset
{
    ~WorldReset() { TheWorldMgr.ClearWorld(true); }
};

TEST(OwnCharacter, BuiltOnceFromThePlayerData)
{
    WorldReset reset;
    testkit::PlayerDataBuilder builder;
    builder.AsThePlayerData().Character("Hero", 1);
    CPlayerData& pd = *ThePlayerData;
    pd.OwnId = 4711;
    pd.Race = 2;
    pd.Hair = 3;
    pd.Class = 4;
    pd.Grow = 1;
    pd.LookTypes[12] = 9;
    pd.Position[0] = 10.5f;
    pd.Position[2] = -3.0f;
    pd.Direction = 90;
    pd.Hp = 500;
    pd.MaxHp = 300;
    pd.Mp = 5;
    pd.MaxMp = 10;
    pd.IsGM = 1;
    pd.MoveMode = 1;
    pd.GuildName = "Guild";
    std::memcpy(pd.Bags[0][5].CraftText, "00000000000000000042", 21);

    CCharacter* own = TheWorldMgr.CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(TheWorldMgr.CreateOwnCharacter(), own);
    EXPECT_EQ(TheWorldMgr.CharacterCount(), 1);
    EXPECT_EQ(TheWorldMgr.GetCharacter(4711), own);
    EXPECT_EQ(own->Kind, 2);
    EXPECT_EQ(own->Active, 1u);
    EXPECT_EQ(own->Faction, 1);
    EXPECT_EQ(own->Race, 2);
    EXPECT_EQ(own->Hair, 3);
    EXPECT_EQ(own->Class, 4);
    EXPECT_EQ(own->Grow, 1);
    EXPECT_EQ(own->LookTypes[12], 9);
    EXPECT_EQ(own->WeaponGrade, 42);
    EXPECT_EQ(own->PartRebuilds, 1);
    EXPECT_FLOAT_EQ(own->Position[0], 10.5f);
    EXPECT_FLOAT_EQ(own->TargetPosition[2], -3.0f);
    EXPECT_NEAR(own->Facing[0], 1.0f, 1e-6);
    EXPECT_NEAR(own->Facing[2], 0.0f, 1e-6);
    EXPECT_STREQ(own->Name, "Hero");
    EXPECT_EQ(own->GuildName, "Guild");
    EXPECT_EQ(own->Vitals[0], 300) << "current values are lowered to their maxima";
    EXPECT_EQ(own->Vitals[1], 5);
    EXPECT_EQ(own->InfoBytes[0], 3);
    EXPECT_EQ(own->InfoBytes[1], 2);
    EXPECT_EQ(own->GmFlag, 1);
    EXPECT_EQ(own->MovementMode, 1);
    EXPECT_EQ(pd.MoveMode, 2);
}

TEST(OwnCharacter, HooksReleaseAHeldCharacter)
{
    WorldReset reset;
    PlayerDataHooks hooks;
    InstallPlayerDataWorldHooks(hooks);
    auto other = std::make_unique<CCharacter>();
    other->Id = 9;
    other->State = 7;
    other->Motion = 5;
    CCharacter* held = TheWorldMgr.AddCharacter(std::move(other));
    CPlayerData pd;
    pd.Hooks = hooks;
    pd.WearArmor(0, 9);
    EXPECT_EQ(held->State, 0);
    EXPECT_EQ(held->Motion, 0);
    pd.WearArmor(0, 12345); // no such character: nothing happens
}

TEST(OwnCharacter, WithoutPlayerDataThereIsNoCharacter)
{
    WorldReset reset;
    CPlayerData* before = ThePlayerData;
    ThePlayerData = nullptr;
    EXPECT_EQ(TheWorldMgr.CreateOwnCharacter(), nullptr);
    ThePlayerData = before;
}

} // namespace
