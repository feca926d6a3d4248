/*
 * Tests the NPC talk dialog, which each test builds at (100, 100), 250 x 382, with a fresh player
 * record. The tests check the service button's caption by NPC kind, sub type and shop or service
 * setup, and that the second button always reads message 5293. They also check which result a
 * click returns, that only a press on the text drags the dialog, and that stored names are
 * bounded.
 */
#include "tests/ui/framework/UiTestKit.h"
#include "ui/services/CTalk.h"

#include <string>

#include "gamedata/CPlayerData.h"
#include "shell/SysMsg.h"

namespace
{

// The dialog at (100, 100), 250 x 382: the service button at (153, 436), the second at (245, 436),
// both 65 x 26; the text box from (123, 189).
class TalkTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        talk.Init(100, 100, 250, 382);
    }
    void TearDown() override
    {
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    // A click: the dialog's answers at the press, the release and the idle frame after.
    int32_t Click(int32_t x, int32_t y)
    {
        int32_t answer = 0;
        for (bool down : {true, false, false})
        {
            Mouse(x, y, down);
            // Keeps the first nonzero answer from the press, release and idle frame, so the idle
            // frame's 0 cannot hide a result given at release.
            answer = answer ? answer : talk.Process();
        }
        return answer;
    }

    CTalk talk;
};

TEST_F(TalkTest, CaptionsByNpcKindAndShopKind)
{
    struct Case
    {
        bool shop;
        int32_t kind;
        int16_t subType;
        int32_t caption;
    };
    const Case cases[] = {
        {false, 1, 0, 5294},  {false, 2, 0, 5300},  {false, 3, 0, 5295},  {false, 4, 0, 5303},
        {false, 5, 0, 5302},  {false, 6, 0, 5299},  {false, 11, 0, 5301}, {false, 13, 1, 5298},
        {false, 13, 2, 5298}, {false, 13, 0, 5297}, {false, 14, 0, 5296}, {false, 7, 0, 5304},
        {true, 9, 0, 5365},   {true, 8, 0, 5363},   {true, 1, 0, 5294},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shop << " " << c.kind);
        // A fresh dialog for each case, so no caption carries over from the case before.
        CTalk t;
        t.Init(100, 100, 250, 382);
        t.SetNpcName("Mira", c.kind, c.subType);
        if (c.shop)
            t.SetShopButtons(c.kind, 1);
        else
            t.SetServiceButtons(c.kind, 1);
        const std::string expected = GetMsg(c.caption);
        EXPECT_EQ(std::string(t.serviceButton.Caption()), expected);
        const std::string second = GetMsg(5293);
        EXPECT_EQ(std::string(t.secondButton.Caption()), second);
    }
}

TEST_F(TalkTest, ResetNpcServiceAnswersAsTheSecondButton)
{
    ThePlayerData->NpcType = 13;
    talk.SetNpcName("Reset", 13, 1);
    talk.SetServiceButtons(13, 0);
    // (160, 445) lies inside the service button (153–218, 436–462); for kind 13 with sub type 1
    // that button answers ResultSecond.
    EXPECT_EQ(Click(160, 445), CTalk::ResultSecond);
    ThePlayerData->NpcType = 3;
    talk.SetNpcName("Smith", 3, 0);
    talk.SetServiceButtons(3, 0);
    EXPECT_EQ(Click(160, 445), CTalk::ResultService);
    // (250, 445) lies inside the second button, but the flag 0 given to SetServiceButtons leaves
    // it disabled.
    EXPECT_EQ(Click(250, 445), 0) << "a disabled second button never answers";
}

TEST_F(TalkTest, DraggedByItsTextNotByAButton)
{
    talk.SetServiceButtons(3, 1);
    Mouse(160, 445, true); // on the service button
    talk.Process();
    Mouse(200, 480, true);
    talk.Process();
    // A press that starts on a button does not drag, so x stays 100 after the move.
    EXPECT_EQ(talk.x, 100);
    Mouse(200, 480, false);
    talk.Process();
    Mouse(200, 480, false);
    talk.Process();

    Mouse(150, 200, true); // on the text
    talk.Process();
    Mouse(170, 230, true);
    talk.Process();
    Mouse(170, 230, false);
    talk.Process();
    // Pressing on the text and moving by (20, 30) drags the dialog to (120, 130).
    EXPECT_EQ(talk.x, 120);
    EXPECT_EQ(talk.y, 130);
}

TEST_F(TalkTest, NamesAreBoundedWholeCharacters)
{
    const std::string longName(300, 'a');
    talk.SetNpcName(longName.c_str(), 3, 0);
    // Only the first 127 of the 300 characters are kept.
    EXPECT_EQ(std::string(talk.npcName), std::string(127, 'a'));
}

} // namespace
