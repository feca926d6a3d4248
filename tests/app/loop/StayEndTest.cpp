// The return to the character selection ends the stay in the world: a duel and a guild duel that
// run, a guild duel's question on screen, a target picked and attacked, the server's auto-attack and
// a context menu are gone when the character comes back, through the real leave (the server's answer
// 0x0107 and the game loop's fade to the selection) and the real entry.
#include "tests/app/loop/LoopFixture.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/Seams.h"
#include "shell/UiRequest.h"
#include "tests/kit/PeerFrames.h"
#include "ui/social/CContextMenu.h"
#include "world/CWorldMgr.h"

namespace stayend
{

constexpr uint32_t kOwn = 1001, kRival = 2002, kAsker = 2003;
constexpr int32_t kDuelOption = 6; // the context menu's "Duel"

class StayEndTest : public WorldLoopFixture
{
protected:
    void SetUp() override
    {
        WorldLoopFixture::SetUp();
        InstallSeams();
        // The seams' screen makers are the real ones; the selection stays the fixture's.
        TheScreenMachine->makers.select = [this] { return std::make_unique<FakeSelect>(&select); };
        WriteSampleTables();
        ScreenState = StateSelect;
    }
    void TearDown() override
    {
        RemoveSeams();
        WorldLoopFixture::TearDown();
    }
    // Into the world on map 1 from the selection (its start button), as character kOwn.
    void Enter()
    {
        ThePlayerData->OwnId = kOwn;
        ThePlayerData->Faction = 0;
        ThePlayerData->MapId = 1;
        TheNetWork->LoginStep = 2;
        select.codes = {1};
        for (int frame = 0; frame < 3 && ScreenState != StateWorld; ++frame)
            GameLoop();
        ASSERT_EQ(ScreenState, StateWorld);
    }
    // Another character in view beside the own one, its look received.
    static CCharacter* Place(uint32_t id, const char* name)
    {
        auto c = std::make_unique<CCharacter>();
        c->Id = id;
        c->Faction = GetOwnCharacter()->Faction;
        std::snprintf(c->Name, sizeof c->Name, "%s", name);
        c->AppearanceState = 2;
        for (int i = 0; i < 3; ++i)
            c->Position[i] = GetOwnCharacter()->Position[i];
        c->Position[0] += 2.0f;
        return TheWorldMgr->AddCharacter(std::move(c));
    }
    static void Deliver(const std::string& json) { testkit::DeliverPeerMessages(*TheNetWork, json); }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            GameLoop();
    }
};

TEST_F(StayEndTest, ALeaveInTheMiddleOfDuelsLeavesNoneOfThemToTheNextStay)
{
    Enter();
    Place(kRival, "Rival")->GuildId = 77;
    Place(kAsker, "Asker");

    // The rival's challenge accepted, the duel fought; a guild duel against the rival's guild
    // counting down; then the asker's guild-duel challenge, whose box waits for an answer, and the
    // server attacking on its own.
    Deliver(R"([{"msg": "Duel_Request", "fields": {"requester": 2002, "requested": 1001}},
                {"msg": "Duel_Answer", "fields": {"answer": 1, "char_id": 2002}},
                {"msg": "Duel_Start", "fields": {"x": 1.0, "z": 1.0}}])");
    Frames(1);
    Deliver(
        R"([{"msg": "Duel_2404"}, {"msg": "GuildDuel_Start", "fields": {"x": 1.0, "z": 1.0, "value": 77}}])");
    Frames(3);
    Deliver(R"([{"msg": "GuildDuel_Request", "fields": {"requester": 2003, "requested": 1001}},
                {"msg": "Char_0212"}])");
    Frames(1);
    GetOwnCharacter()->SelectedTarget = kRival;
    ThePlayerData->TargetKind = 2;
    TheWorldMgr->Control.LastAttackTarget = int32_t(kRival);
    TheWorldMgr->Control.NotifiedTarget = int32_t(kRival);
    TheWorldMgr->Control.ActionMode = ActionApproachCharacter;
    ThePlayerData->ContextMenuState = 2;
    ThePlayerData->ContextMenuTarget = kRival;
    const DuelRecord& duel = TheWorldMgr->Duel;
    ASSERT_EQ(duel.Stage, 2) << "fighting";
    ASSERT_EQ(duel.OpponentId, kRival);
    ASSERT_GE(duel.GuildStage, 1) << "counting down";
    ASSERT_EQ(PendingUiRequest, UiRequest::GuildDuelIncoming);
    ASSERT_STRNE(ThePlayerData->DuelRequestText, "");
    ASSERT_TRUE(TheSoundManager->GetWorld()->IsDuelRunning());

    Deliver(R"([{"msg": "Char_Logout"}])");
    GameLoop(); // the fade to the selection
    ASSERT_EQ(ScreenState, StateSelect);
    Enter();

    EXPECT_EQ(duel.Phase, 0);
    EXPECT_EQ(duel.Stage, 0);
    EXPECT_EQ(duel.GuildPhase, 0);
    EXPECT_EQ(duel.GuildStage, 0);
    EXPECT_EQ(duel.OpponentId, 0u);
    EXPECT_STREQ(duel.OpponentName, "");
    EXPECT_EQ(duel.DuelGuildId, 0u);
    EXPECT_EQ(TheWorldMgr->DuelEffects.GetCount(), 0);
    EXPECT_FALSE(TheSoundManager->GetWorld()->IsDuelRunning()) << "the battle music is not held back";
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_STREQ(ThePlayerData->DuelRequestText, "");
    EXPECT_STREQ(ThePlayerData->RequesterName, "");
    EXPECT_EQ(GetOwnCharacter()->SelectedTarget, 0xFFFFFFFFu);
    EXPECT_EQ(TheWorldMgr->Control.LastAttackTarget, -1);
    EXPECT_EQ(TheWorldMgr->Control.NotifiedTarget, -1);
    EXPECT_EQ(TheWorldMgr->Control.ActionMode, ActionNone);
    EXPECT_EQ(TheWorldMgr->AutoAttackOn, 0);
    EXPECT_EQ(ThePlayerData->ContextMenuState, 0);

    // The rival back in view: the menu offers a duel again, and frames bring no duel back.
    Place(kRival, "Rival");
    Frames(2);
    CContextMenu menu;
    menu.OpenForCharacter(kRival, 0, 0, 0);
    EXPECT_EQ(menu.options[kDuelOption], 1);
    EXPECT_EQ(duel.Phase, 0);
    EXPECT_EQ(duel.Stage, 0);
}

} // namespace stayend
