/*
 * Tests the quest dialog in three ways. It checks how ParseReplies splits markup text into a
 * prompt and three reply slots. It checks how a long reply is cut under a double-byte code page.
 * It checks which lower lines a dialog shows for a given state, quest id and row index. The
 * fixture loads the sample item and monster tables into the game tables before any dialog is
 * built, so reward and monster names resolve.
 */
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "gamedata/CDataFile.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/sheets/CQuest.h"

namespace
{

// Each slot is read as a NUL-terminated string, so a slot ends at its first zero byte.
std::vector<std::string> Slots(const CQuest::Replies& replies)
{
    std::vector<std::string> out;
    for (const auto& r : replies)
        out.emplace_back(r.data());
    return out;
}

TEST(QuestDialogReplies, MarkupSplitsPromptAndReplies)
{
    struct Case
    {
        const char* text;
        const char* prompt;
        std::vector<std::string> slots;
    };
    // By these expectations the prompt is the text before the first '<'. A reply without its '>'
    // runs to the end of the text, a fourth reply is dropped, and text between replies is not
    // kept.
    const Case cases[] = {
        {"Which way?<North><South>", "Which way?", {"North", "South", ""}},
        {"Go<where the road ends", "Go", {"where the road ends", "", ""}},
        {"Nothing to say<", "Nothing to say", {"", "", ""}},
        {"<a><b><c><d>", "", {"a", "b", "c"}},
        {"No replies at all", "No replies at all", {"", "", ""}},
        {"Between <a> words <b>", "Between ", {"a", "b", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CQuest::Replies replies{};
        // Dirtying slot 2 shows that ParseReplies empties any slot it does not fill: the two-reply
        // case expects "" there, not "x".
        replies[2][0] = 'x'; // what a previous text left
        EXPECT_EQ(CQuest::ParseReplies(c.text, replies), c.prompt);
        EXPECT_EQ(Slots(replies), c.slots);
    }
}

TEST(QuestDialogReplies, LongReplyIsCutOnACharacterBoundary)
{
    // Region 4 selects the double-byte code page that the cut must respect.
    ScopedServiceRegion region4(4);
    // Two single bytes, then double-byte characters of code page 932: 259 bytes would split one.
    std::string reply = "ab";
    while (reply.size() < 300)
        reply += "\x82\xa0";
    CQuest::Replies replies{};
    CQuest::ParseReplies(("?<" + reply + ">").c_str(), replies);
    // 2 single bytes plus 128 double-byte pairs give 258 bytes, the longest cut that ends on a
    // character boundary.
    EXPECT_EQ(std::string(replies[0].data()), reply.substr(0, 258));
}

class QuestDialogLines : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
        const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
        // An ASSERT failing in SetUp stops the test before any dialog is built.
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()),
                                                            items.size()));
        ASSERT_TRUE(ThePlayerData->GameTables.ParseMonsterBody(
            reinterpret_cast<const uint8_t*>(monsters.data()), monsters.size()));
    }
    // Only lines with colour 0xFFFFFF00 are tagged " (yellow)", so the expectations check that
    // colour and no other.
    std::vector<std::string> Lines(uint8_t state, uint16_t questId, uint8_t index)
    {
        CQuest dialog;
        dialog.Open(state, questId);
        dialog.SetQuest(index, ThePlayerData->NpcFile.GetQuest(questId));
        std::vector<std::string> out;
        for (const CQuest::Line& l : dialog.LowerLines())
            out.push_back(l.text + (l.colour == 0xFFFFFF00 ? " (yellow)" : ""));
        return out;
    }
};

TEST_F(QuestDialogLines, RewardOfACompletionAndObjectivesInProgress)
{
    CPlayerData& pd = *ThePlayerData;
    const ITEM_INFO* reward = pd.GameTables.GetItemInfo(26, 2);
    const MONSTER_INFO* rat = pd.GameTables.GetMonsterInfo(mkdata::kFieldRat);
    ASSERT_TRUE(reward && rat);

    SetSysMsgText(435, "Reward: <v> gold");
    SetSysMsgText(437, "Reward: <i>");
    SetSysMsgText(438, "Hunt");
    SetSysMsgText(439, "killed");
    // The flag is set again before the second completion view because the first dialog clears it.
    pd.QuestFinishPending = 1;
    EXPECT_EQ(Lines(3, mkdata::kQuestWithFollowUp, 0),
              (std::vector<std::string>{"Reward: 1500 gold (yellow)",
                                        "Reward: " + std::string(reward->Name) + " (yellow)"}));
    EXPECT_EQ(pd.QuestFinishPending, 0u); // the dialog's end clears it
    pd.QuestFinishPending = 1;
    EXPECT_EQ(Lines(3, mkdata::kQuestWithFollowUp, 7), std::vector<std::string>{}); // no reward row 7

    // In progress: the kills counted against the target (capped), the carried items.
    auto* rats = new QUEST_DATA{mkdata::kQuestWithFollowUp, 0, 5, 0, 0, 0, 0};
    auto* total = new QUEST_DATA{mkdata::kTotalQuest, 0, 4, 0, 0, 0, 0};
    auto* pelts = new QUEST_DATA{mkdata::kFollowUpQuest, 0, 0, 0, 0, 0, 0};
    pd.Quests.Add(rats);
    pd.Quests.Add(total);
    pd.Quests.Add(pelts);
    // One item (26, 2) in bag 1 slot 3 is what the follow-up quest counts as 1 of its 2.
    pd.Bags[1][3] = {};
    pd.Bags[1][3].Type = 26;
    pd.Bags[1][3].TypeId = 2;
    pd.Bags[1][3].Count = 1;
    EXPECT_EQ(Lines(3, mkdata::kQuestWithFollowUp, 5),
              std::vector<std::string>{std::string(rat->Name) + " killed : 3/3"});
    EXPECT_EQ(Lines(3, mkdata::kTotalQuest, 4), std::vector<std::string>{"Hunt : 4/5"});
    EXPECT_EQ(Lines(3, mkdata::kFollowUpQuest, 5),
              std::vector<std::string>{std::string(reward->Name) + " 1/2"});
    EXPECT_EQ(Lines(3, mkdata::kTotalQuest, 1), std::vector<std::string>{}); // a plain result text
    EXPECT_EQ(Lines(1, mkdata::kTotalQuest, 4), std::vector<std::string>{}); // an offer
    // The system message texts are cleared so they do not carry into later tests.
    ClearSysMsgTable();
}

} // namespace
