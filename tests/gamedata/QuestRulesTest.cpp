// The quest rules at NPCs and items on small quest tables built by the kit: the marks, talking to
// an NPC, quest items and the completion conditions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SysMsgStub.h"

namespace
{

// Kind and id shared by every NPC row the kit builds and every mark query.
constexpr uint8_t kNpcKind = 3;
constexpr uint16_t kNpcId = 1;

class QuestRules : public ::testing::Test
{
public:
    // Level 10 is the base the level-range cases test against. The hook stores each printed
    // message as "type text", such as "17 no room", which the cases compare whole.
    void SetUp() override
    {
        player->Level = 10;
        printHook = [this](const char* text, int32_t type)
        { lines.push_back(std::to_string(type) + " " + text); };
    }
    // PendingUiRequest is global, so it is reset to keep a dialog request from one test out of the
    // next.
    void TearDown() override { PendingUiRequest = UiRequest::None; }
    void Load()
    {
        // kit.Load fills the player's quest tables. npc stays null if the kit has no row for this
        // kind and id, and Mark then returns -1.
        ASSERT_TRUE(kit.Load(player.Data()));
        npc = kit.NpcRecord(player.Data(), kNpcKind, kNpcId);
    }
    int32_t Mark() { return npc ? player->UpdateQuestMarks(*npc, kNpcKind, kNpcId) : -1; }
    // Fills every slot of the two bags a character always has.
    void FillBags()
    {
        for (int bag = 1; bag <= 2; ++bag)
            for (int slot = 0; slot < BagSlotCount; ++slot)
                testkit::PutItem(player.Data(), bag, slot, 26, 200);
    }
    std::vector<testkit::PeerFrame> Sent()
    {
        std::string error;
        // Decodes everything captured so far as client frames. A decode error fails the test, but
        // the frames decoded so far are still returned.
        auto frames = testkit::PeerCodec::Decode("client", sender.Payloads(), &error);
        EXPECT_EQ(error, "");
        return frames;
    }

    // Members are built in declaration order: the feature table exists before it is installed, and
    // the builder exists before sounds takes its Data().
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::QuestTableKit kit;
    testkit::RecordingSounds sounds{player.Data()};
    testkit::CapturingSender sender;
    // Message ids mapped to short texts, so `lines` shows which refusal was printed.
    testkit::SysMsgStub messages{{434, "no room"}, {246, "race"},    {247, "grow"},    {248, "class"},
                                 {311, "level"},   {464, "not yet"}, {465, "already"}, {466, "done"}};
    std::vector<std::string> lines;
    testkit::MessageLogHook printHook;
    const NPC_INFO* npc = nullptr;
};

TEST_F(QuestRules, MarksOverAnNpc)
{
    struct Case
    {
        const char* name;
        std::function<void(testkit::QuestTableKit&, CPlayerData&)> setUp;
        int32_t mark;
    };
    // Each case builds its own tables and expects one mark. Going by the case names: 1 means
    // completable, 2 startable, 3 in progress, 5 a delivery short of items, and 0 nothing to show.
    const Case cases[] = {
        {"a kill requirement skips the first, the next completes",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             // Quest 10 is skipped for its kill requirement, so quest 11, active with nothing
             // required, decides the mark.
             k.Quest(10).fixed.Set32(23, 5);
             k.Quest(11);
             k.Npc(kNpcKind, kNpcId, {}, {10, 11});
             testkit::AddActiveQuest(pd, 10);
             testkit::AddActiveQuest(pd, 11);
         },
         1},
        {"the kill requirement alone",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             k.Quest(10).fixed.Set32(23, 5);
             k.Npc(kNpcKind, kNpcId, {}, {10});
             testkit::AddActiveQuest(pd, 10);
         },
         0},
        {"a delivery missing one of three items",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             // Three delivery entries, each with its own values. The third item is put with an
             // extra count argument of 1, which does not meet its entry, so the mark is 5.
             k.Quest(12)
                 .fixed.Set8(65, 1)
                 .Set8(69, 26)
                 .Set8(70, 1)
                 .Set8(71, 1)
                 .Set8(72, 26)
                 .Set8(73, 2)
                 .Set8(74, 1)
                 .Set8(75, 26)
                 .Set8(76, 3)
                 .Set8(77, 2);
             k.Npc(kNpcKind, kNpcId, {}, {12});
             testkit::AddActiveQuest(pd, 12);
             testkit::PutItem(pd, 1, 0, 26, 1);
             testkit::PutItem(pd, 1, 1, 26, 2);
             testkit::PutItem(pd, 1, 2, 26, 3, 1);
         },
         5},
        {"a delivery with every item",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             // The single delivery entry is met by an item in bag 2 rather than bag 1, so bag 2 is
             // searched too.
             k.Quest(12).fixed.Set8(65, 1).Set8(69, 26).Set8(70, 1).Set8(71, 1);
             k.Npc(kNpcKind, kNpcId, {}, {12});
             testkit::AddActiveQuest(pd, 12);
             testkit::PutItem(pd, 2, 5, 26, 1);
         },
         1},
        {"counters short of their targets",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             k.Quest(13).fixed.Set8(65, 2).Set8(81, 3).Set8(84, 2);
             k.Npc(kNpcKind, kNpcId, {13}, {13});
             // Only the last argument differs from the next case, 1 here and 2 there, and that
             // alone moves the mark from 3 to 1.
             testkit::AddActiveQuest(pd, 13, 3, 1);
         },
         3},
        {"counters at their targets",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             k.Quest(13).fixed.Set8(65, 2).Set8(81, 3).Set8(84, 2);
             k.Npc(kNpcKind, kNpcId, {13}, {13});
             testkit::AddActiveQuest(pd, 13, 3, 2);
         },
         1},
        {"active and in the start list",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             k.Quest(14).fixed.Set8(66, 9);
             k.Npc(kNpcKind, kNpcId, {14}, {});
             // A quest already active stays in progress (mark 3) even though it is also in the
             // NPC's start list.
             testkit::AddActiveQuest(pd, 14);
         },
         3},
        {"startable",
         [](testkit::QuestTableKit& k, CPlayerData&)
         {
             k.Quest(15);
             k.Npc(kNpcKind, kNpcId, {15}, {});
         },
         2},
        {"above the level range",
         [](testkit::QuestTableKit& k, CPlayerData&)
         {
             // With the player at level 10 from SetUp, the value 9 here leaves the quest out of
             // range, so mark 0.
             k.Quest(15).fixed.Set16(2, 9);
             k.Npc(kNpcKind, kNpcId, {15}, {});
         },
         0},
        {"start type 2 without its item",
         [](testkit::QuestTableKit& k, CPlayerData&)
         {
             k.Quest(15).fixed.Set8(50, 2).Set8(54, 26).Set8(55, 7);
             k.Npc(kNpcKind, kNpcId, {15}, {});
         },
         0},
        {"start type 0 needs a kind",
         [](testkit::QuestTableKit& k, CPlayerData&)
         {
             k.Quest(15).fixed.Set8(50, 0);
             k.Npc(kNpcKind, kNpcId, {15}, {});
         },
         2},
        {"prerequisites unmet (finished without success)",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             k.Quest(16).fixed.Set16(14, 50).Set16(16, 51);
             k.Npc(kNpcKind, kNpcId, {16}, {});
             // Finished with result 0 does not meet the prerequisite; the next case's result 1
             // does, and the mark becomes 2.
             testkit::AddFinishedQuest(pd, 51, 0);
         },
         0},
        {"prerequisites met",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             k.Quest(16).fixed.Set16(14, 50).Set16(16, 51);
             k.Npc(kNpcKind, kNpcId, {16}, {});
             testkit::AddFinishedQuest(pd, 51, 1);
         },
         2},
        {"a finished follow-up hides its branch",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             // Quest 21 is finished, and its result rows name 20 and 22. Quest 20 hangs off 21, so
             // finishing 22 as well hides 20, while the next case, without 22, still offers it.
             mkdata::QuestRow& parent = k.Quest(21);
             parent.results[0].Set16(24, 20);
             parent.results[1].Set16(24, 22);
             k.Quest(20).fixed.Set16(21, 21);
             k.Npc(kNpcKind, kNpcId, {20}, {});
             testkit::AddFinishedQuest(pd, 21, 1);
             testkit::AddFinishedQuest(pd, 22, 1);
         },
         0},
        {"the branch while no follow-up is finished",
         [](testkit::QuestTableKit& k, CPlayerData& pd)
         {
             k.Quest(21).results[0].Set16(24, 20);
             k.Quest(20).fixed.Set16(21, 21);
             k.Npc(kNpcKind, kNpcId, {20}, {});
             testkit::AddFinishedQuest(pd, 21, 1);
         },
         2},
    };
    // Set once before the loop, so every case runs with feature 70 on.
    features.Set(70, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The kit, active and finished lists and every bag slot are cleared, so nothing from one
        // case reaches the next.
        kit = testkit::QuestTableKit();
        player->Quests.RemoveAll();
        player->FinishedQuests.RemoveAll();
        for (auto& bag : player->Bags)
            for (ITEM_DATA& item : bag)
                item = ITEM_DATA{};
        c.setUp(kit, player.Data());
        Load();
        EXPECT_EQ(Mark(), c.mark);
    }
}

TEST_F(QuestRules, TalkingCompletesWhenARewardFits)
{
    kit.Quest(30).results[0].Set8(22, 1);
    kit.Npc(kNpcKind, kNpcId, {}, {30});
    Load();
    testkit::AddActiveQuest(player.Data(), 30);
    // With an active quest that needs nothing, talking sends Quest_Finish at once. npc_id carries
    // the object id passed last (77), not the table id.
    player->TalkToQuestNpc(*npc, kNpcKind, kNpcId, 77);
    const auto frames = Sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].name, "Quest_Finish");
    EXPECT_EQ(frames[0].Int("npc_id"), 77);
    EXPECT_EQ(frames[0].Int("quest_id"), 30);
    EXPECT_TRUE(lines.empty());

    sender.Clear();
    // With every bag slot full, the reward set in results[0] does not fit: nothing is sent,
    // message 434 is printed as type 17, and one error sound plays.
    FillBags();
    player->TalkToQuestNpc(*npc, kNpcKind, kNpcId, 77);
    EXPECT_TRUE(sender.Payloads().empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"17 no room"}));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"ui_error001.wav@1000"}));
}

TEST_F(QuestRules, TalkingInformsOrOffers)
{
    // 31 ends here but began at NPC 4.2, counters short; 32 is offered; 33 is in progress.
    kit.Quest(31, 4, 2).fixed.Set8(65, 2).Set8(66, kNpcKind).Set16(67, kNpcId).Set8(81, 2);
    kit.Quest(32);
    kit.Quest(33);
    kit.Npc(kNpcKind, kNpcId, {32}, {31});
    Load();
    testkit::AddActiveQuest(player.Data(), 31, 1);
    // Quest 31 ends at this NPC but its counters are short, so the dialog opens in state 3 with
    // index 6, and nothing is sent.
    player->TalkToQuestNpc(*npc, kNpcKind, kNpcId, 77);
    EXPECT_EQ(PendingUiRequest, UiRequest::QuestDialog);
    EXPECT_EQ(player->QuestDialogState, 3);
    EXPECT_EQ(player->QuestDialogIndex, 6u);
    EXPECT_EQ(player->QuestDialogQuestId, 31);

    // With no quest active, quest 32 from the start list is offered in state 1, and the talked-to
    // object id is kept for the dialog.
    player->Quests.RemoveAll();
    PendingUiRequest = UiRequest::None;
    player->TalkToQuestNpc(*npc, kNpcKind, kNpcId, 77);
    EXPECT_EQ(PendingUiRequest, UiRequest::QuestDialog);
    EXPECT_EQ(player->QuestDialogState, 1);
    EXPECT_EQ(player->QuestDialogQuestId, 32);
    EXPECT_EQ(player->DialogNpcObjectId, 77u);

    // Once 32 is active, the same NPC shows it in progress with index 5, not 6 as for 31. None of
    // the three talks send anything.
    testkit::AddActiveQuest(player.Data(), 32);
    PendingUiRequest = UiRequest::None;
    player->TalkToQuestNpc(*npc, kNpcKind, kNpcId, 78);
    EXPECT_EQ(PendingUiRequest, UiRequest::QuestDialog);
    EXPECT_EQ(player->QuestDialogState, 3);
    EXPECT_EQ(player->QuestDialogIndex, 5u);
    EXPECT_EQ(player->QuestDialogQuestId, 32);
    EXPECT_TRUE(sender.Payloads().empty());
}

TEST_F(QuestRules, UsedQuestItemsSayWhyNot)
{
    struct Case
    {
        const char* name;
        std::function<void(mkdata::QuestRow&, CPlayerData&)> setUp;
        std::vector<std::string> lines;
        bool opened;
    };
    // Each case is quest 40, started by carried item 26/9. Only the first failing check is
    // reported: race comes before level, and a sex mismatch reuses the race message.
    const Case cases[] = {
        {"race", [](mkdata::QuestRow& q, CPlayerData&) { q.fixed.Set8(4, 1); }, {"17 race"}, false},
        {"grow type", [](mkdata::QuestRow& q, CPlayerData&) { q.fixed.Set8(5, 3); }, {"17 grow"}, false},
        {"class", [](mkdata::QuestRow& q, CPlayerData&) { q.fixed.Set8(8, 0); }, {"17 class"}, false},
        {"sex", [](mkdata::QuestRow& q, CPlayerData&) { q.fixed.Set8(6, 0); }, {"17 race"}, false},
        {"level", [](mkdata::QuestRow& q, CPlayerData&) { q.fixed.Set16(0, 50); }, {"17 level"}, false},
        {"in order: race before level",
         [](mkdata::QuestRow& q, CPlayerData&) { q.fixed.Set8(4, 1).Set16(0, 50); },
         {"17 race"},
         false},
        {"already active",
         [](mkdata::QuestRow&, CPlayerData& pd) { testkit::AddActiveQuest(pd, 40); },
         {"17 already"},
         false},
        {"finished",
         [](mkdata::QuestRow&, CPlayerData& pd) { testkit::AddFinishedQuest(pd, 40); },
         {"17 done"},
         false},
        {"prerequisite missing",
         [](mkdata::QuestRow& q, CPlayerData&) { q.fixed.Set16(14, 5); },
         {"17 not yet"},
         false},
        {"opens the offer", [](mkdata::QuestRow&, CPlayerData&) {}, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        kit = testkit::QuestTableKit();
        player->Quests.RemoveAll();
        player->FinishedQuests.RemoveAll();
        lines.clear();
        sounds.played.clear();
        PendingUiRequest = UiRequest::None;
        mkdata::QuestRow& q = kit.Quest(40);
        // Start type 4 tied to item 26/9; the loop later puts that item in bag 1, slot 3.
        q.fixed.Set8(50, 4).Set8(54, 26).Set8(55, 9);
        c.setUp(q, player.Data());
        kit.Item(26, 9, {40}, {});
        Load();
        testkit::PutItem(player.Data(), 1, 3, 26, 9);
        EXPECT_EQ(player->CheckItemQuests(true, 26, 9), c.opened);
        EXPECT_EQ(lines, c.lines);
        // Only restriction refusals play an error sound. The "already", "done" and "not yet"
        // messages print without one.
        const bool refused = !c.lines.empty() && c.lines[0] != "17 already" && c.lines[0] != "17 done" &&
                             c.lines[0] != "17 not yet";
        EXPECT_EQ(sounds.played.size(), refused ? 1u : 0u);
        EXPECT_EQ(PendingUiRequest, c.opened ? UiRequest::QuestDialog : UiRequest::None);
        if (c.opened)
        {
            EXPECT_EQ(player->QuestDialogState, 1);
            EXPECT_EQ(player->QuestDialogQuestId, 40);
            // On success the dialog's object id is the item's second number (9), NpcObjectId is
            // all ones and the face is 55.
            EXPECT_EQ(player->DialogNpcObjectId, 9u);
            EXPECT_EQ(player->NpcObjectId, 0xFFFFFFFFu);
            EXPECT_EQ(player->NpcFace, 55u);
        }
    }
}

TEST_F(QuestRules, PickedUpStartItemOpensTheOfferSilently)
{
    kit.Quest(41).fixed.Set8(50, 3).Set8(54, 26).Set8(55, 8);
    kit.Item(26, 8, {41}, {});
    Load();
    // Called before the item is carried, nothing opens. Once it is carried, the offer opens.
    // Neither call returns true or prints or plays anything when the first argument is false.
    EXPECT_FALSE(player->CheckItemQuests(false, 26, 8));
    EXPECT_EQ(PendingUiRequest, UiRequest::None) << "not carried yet";
    testkit::PutItem(player.Data(), 2, 0, 26, 8);
    EXPECT_FALSE(player->CheckItemQuests(false, 26, 8));
    EXPECT_EQ(PendingUiRequest, UiRequest::QuestDialog);
    EXPECT_EQ(player->QuestDialogQuestId, 41);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(QuestRules, CarriedItemsCompleteAnItemQuest)
{
    // Completion type 1 without an NPC: carrying the items is enough.
    kit.Quest(42).fixed.Set8(65, 1).Set8(66, 0).Set8(69, 26).Set8(70, 8).Set8(71, 2);
    kit.Item(26, 8, {}, {42});
    Load();
    testkit::AddActiveQuest(player.Data(), 42);
    testkit::PutItem(player.Data(), 1, 0, 26, 8);
    // One carried item is short of what the quest asks, so nothing is sent. The second PutItem
    // completes it, and Quest_Finish goes out with the item's second number, 8, as npc_id.
    EXPECT_FALSE(player->CheckItemQuests(false, 26, 8));
    EXPECT_TRUE(sender.Payloads().empty());
    testkit::PutItem(player.Data(), 1, 1, 26, 8);
    EXPECT_FALSE(player->CheckItemQuests(false, 26, 8));
    const auto frames = Sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Int("npc_id"), 8);
    EXPECT_EQ(frames[0].Int("quest_id"), 42);
}

TEST_F(QuestRules, Requirements)
{
    struct Case
    {
        const char* name;
        std::function<void(mkdata::QuestRow&)> quest;
        uint8_t count1, count2, carried;
        bool ready;
    };
    // Each case sets a row for quest 43, two counters and how many of item 26/5 sit in bag 1, slot
    // 4, then expects both the result and Ready to match.
    const Case cases[] = {
        {"delivery: items and both counters",
         [](mkdata::QuestRow& q)
         { q.fixed.Set8(85, 1).Set8(69, 26).Set8(70, 5).Set8(71, 2).Set8(81, 3).Set8(84, 1); },
         3, 1, 2, true},
        {"delivery: an item short",
         [](mkdata::QuestRow& q) { q.fixed.Set8(85, 1).Set8(69, 26).Set8(70, 5).Set8(71, 2); }, 0, 0, 1,
         false},
        {"delivery: second counter short",
         [](mkdata::QuestRow& q) { q.fixed.Set8(86, 1).Set8(81, 3).Set8(84, 2); }, 3, 1, 0, false},
        {"delivery of kind 3: the total",
         [](mkdata::QuestRow& q) { q.fixed.Set8(86, 1).Set8(65, 3).Set8(78, 4).Set8(84, 9); }, 4, 0, 0, true},
        {"quest item in its count",
         [](mkdata::QuestRow& q)
         {
             q.fixed.Set8(72, 26).Set8(73, 5);
             q.results[0].Set8(22, 2).Set8(4, 2);
         },
         0, 0, 2, true},
        {"quest item short",
         [](mkdata::QuestRow& q)
         {
             q.fixed.Set8(72, 26).Set8(73, 5);
             q.results[0].Set8(22, 2).Set8(4, 3);
         },
         0, 0, 2, false},
        {"second counter selected", [](mkdata::QuestRow& q) { q.results[0].Set16(0, 2).Set8(2, 4); }, 9, 4, 0,
         true},
        {"second counter short", [](mkdata::QuestRow& q) { q.results[0].Set16(0, 2).Set8(2, 4); }, 9, 3, 0,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        kit = testkit::QuestTableKit();
        c.quest(kit.Quest(43));
        Load();
        // The slot is cleared each time, so an item from an earlier case does not count here.
        player->Bags[1][4] = ITEM_DATA{};
        if (c.carried)
            testkit::PutItem(player.Data(), 1, 4, 26, 5, c.carried);
        QUEST_DATA d{};
        d.QuestId = 43;
        d.Count1 = c.count1;
        d.Count2 = c.count2;
        // Ready starts at 1, so a false result must actively clear it.
        d.Ready = 1;
        EXPECT_EQ(player->CheckQuestRequirements(&d), c.ready);
        EXPECT_EQ(d.Ready, c.ready ? 1 : 0);
    }
    QUEST_DATA unknown{};
    unknown.QuestId = 999;
    unknown.Ready = 1;
    // A quest id with no table row gives false and clears Ready as well.
    EXPECT_FALSE(player->CheckQuestRequirements(&unknown));
    EXPECT_EQ(unknown.Ready, 0);
}

} // namespace
