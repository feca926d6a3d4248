// The own character built from the player data when the world is entered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "world/CWorldMgr.h"
#include "world/PlayerDataWorldHooks.h"

namespace
{

using WorldReset = testkit::SmallWorld;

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
    // Direction 90 gives Facing (1, 0, 0): x 1 and z 0, as checked below.
    pd.Direction = 90;
    pd.Hp = 500;
    // Hp 500 over MaxHp 300 is lowered to 300; Mp 5 under its maximum stays 5.
    pd.MaxHp = 300;
    pd.Mp = 5;
    pd.MaxMp = 10;
    pd.IsGM = 1;
    pd.MoveMode = 1;
    pd.GuildName = "Guild";
    // 20 digits plus the terminating zero. The slot-5 text's value shows up as Enchant[5] = 42.
    std::memcpy(pd.Bags[0][5].CraftText, "00000000000000000042", 21);

    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    // A second call returns the same character, and the count stays 1.
    EXPECT_EQ(TheWorldMgr->CreateOwnCharacter(), own);
    EXPECT_EQ(TheWorldMgr->CharacterCount(), 1);
    EXPECT_EQ(TheWorldMgr->GetCharacter(4711), own);
    EXPECT_EQ(GetOwnCharacter(), own);
    EXPECT_EQ(own->Faction, 1);
    EXPECT_EQ(own->Race, 2);
    EXPECT_EQ(own->Hair, 3);
    EXPECT_EQ(own->CharClass, 4);
    EXPECT_EQ(own->Grow, 1);
    EXPECT_EQ(own->ItemType[12], 9);
    EXPECT_EQ(own->Enchant[5], 42);
    EXPECT_FLOAT_EQ(own->Position[0], 10.5f);
    EXPECT_FLOAT_EQ(own->ServerPosition[2], -3.0f);
    EXPECT_NEAR(own->Facing[0], 1.0f, 1e-6);
    EXPECT_NEAR(own->Facing[2], 0.0f, 1e-6);
    EXPECT_STREQ(own->Name, "Hero");
    EXPECT_EQ(own->GuildName, "Guild");
    EXPECT_EQ(own->Hp, 300) << "current values are lowered to their maxima";
    EXPECT_EQ(own->HpMax, 300);
    EXPECT_EQ(own->Mp, 5);
    EXPECT_EQ(own->IsGameMaster, 1);
    EXPECT_EQ(own->RunMode, 1);
    // Building the character reads MoveMode 1 as RunMode 1 and leaves the player data's MoveMode
    // at 2.
    EXPECT_EQ(pd.MoveMode, 2);
}

TEST(OwnCharacter, HooksReleaseAHeldCharacter)
{
    WorldReset reset;
    PlayerDataHooks hooks;
    // The hooks must be installed before the player data copies them.
    InstallPlayerDataWorldHooks(hooks);
    auto other = std::make_unique<CCharacter>();
    other->Id = 9;
    other->ActionState = CharacterAction::Seated;
    CCharacter* held = TheWorldMgr->AddCharacter(std::move(other));
    ASSERT_NE(held, nullptr);
    held->Motion = 5;
    held->NextMotion = 5;
    held->MotionChangePending = 0;
    CPlayerData pd;
    pd.Hooks = hooks;
    // The call naming character 9 stands it up: Seated becomes Idle, and a change to motion 0 is
    // queued.
    pd.WearArmor(0, 9);
    EXPECT_EQ(held->ActionState, CharacterAction::Idle);
    EXPECT_EQ(held->NextMotion, 0u) << "the stand motion is requested";
    EXPECT_EQ(held->MotionChangePending, 1u);
    // An id with no character changes nothing and must not fail.
    pd.WearArmor(0, 12345); // no such character: nothing happens
}

} // namespace
