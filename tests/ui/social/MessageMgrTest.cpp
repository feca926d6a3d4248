#include "ui/social/MessageMgr.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/CrtRand.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "tests/kit/MessageFolderFixture.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The sample messages loaded by a MessageMgr.
class MessageFixture : public testkit::MessageFolderFixture
{
protected:
    void Load() override
    {
        TheMessageMgr = new MessageMgr();
        SetMessageLog(&MessageMgrLog());
    }
    void Unload() override
    {
        SetMessageLog(nullptr);
        delete TheMessageMgr;
        TheMessageMgr = nullptr;
        DestroyPlayerData();
    }
};

TEST_F(MessageFixture, PrintWrapsColoursAndKeepsOneHundredLines)
{
    Start();
    // Without a graphics device a byte counts 6 pixels: 54 bytes fit the 324 pixels, 55 wrap.
    TheMessageMgr->Print(17, std::string(54, 'a').c_str());
    EXPECT_EQ(TheMessageMgr->LineCount(0), 1);
    TheMessageMgr->Print(17, std::string(55, 'b').c_str());
    EXPECT_EQ(TheMessageMgr->LineCount(0), 3);
    const auto& pane0 = TheMessageMgr->Pane(0);
    auto it = pane0.begin();
    EXPECT_STREQ((*it)->text, "b");
    ++it;
    EXPECT_EQ(std::string((*it)->text), std::string(54, 'b'));
    EXPECT_EQ((*it)->red, 204);
    EXPECT_EQ((*it)->type, 17);

    for (int n = 0; n < 120; ++n)
        PrintText(9, ("line " + std::to_string(n)).c_str());
    EXPECT_EQ(TheMessageMgr->LineCount(1), 100);
    EXPECT_EQ(TheMessageMgr->Pane(1).size(), 100u);
    EXPECT_STREQ(TheMessageMgr->Pane(1).front()->text, "line 119");
    EXPECT_STREQ(TheMessageMgr->Pane(1).back()->text, "line 20");
    EXPECT_EQ(TheMessageMgr->Pane(1).front()->red, 213);

    ShowSysMsg(8, 10054);
    EXPECT_STREQ(TheMessageMgr->Pane(0).front()->text, "The game is already running.");
}

TEST_F(MessageFixture, ColourCodesCarryAcrossWrappedLines)
{
    Start();
    std::string text = "<<010c05" + std::string(60, 'x');
    TheMessageMgr->Print(9, text.c_str());
    int lines = TheMessageMgr->LineCount(1);
    ASSERT_GE(lines, 2);
    auto it = TheMessageMgr->Pane(1).begin();
    for (int n = 0; n < lines; ++n, ++it)
        EXPECT_EQ(std::string((*it)->text).substr(0, 8), "<<010c05") << "line " << n;
    TheMessageMgr->Print(9, "plain");
    EXPECT_STREQ(TheMessageMgr->Pane(1).front()->text, "plain");

    char code[9] = {};
    EXPECT_FALSE(MessageMgr::ExtractColorCode("<<000c05 zero", code));
    EXPECT_FALSE(MessageMgr::ExtractColorCode("<<010x05", code));
    EXPECT_FALSE(MessageMgr::ExtractColorCode("<<010c0", code));
    EXPECT_FALSE(MessageMgr::ExtractColorCode("<<010c05 and <<bad", code));
    EXPECT_FALSE(MessageMgr::ExtractColorCode("ab<<5x d01", code));
    EXPECT_TRUE(MessageMgr::ExtractColorCode("ab<<5x c01", code))
        << "numbers are read from their leading digits";
    EXPECT_TRUE(MessageMgr::ExtractColorCode("hi <<012c34", code));
    EXPECT_STREQ(code, "<<012c34");
}

TEST_F(MessageFixture, NoticesSwitchesAndTheWordFilter)
{
    Start();
    for (int n = 0; n < 6; ++n)
        PrintText(n == 5 ? 32 : 8, ("notice " + std::to_string(n)).c_str());
    ASSERT_EQ(TheMessageMgr->CentreNotices().size(), 5u);
    EXPECT_STREQ(TheMessageMgr->CentreNotices().front()->text, "notice 1");
    EXPECT_EQ(TheMessageMgr->CentreNotices().back()->style, 32);
    PrintText(17, "not a notice");
    EXPECT_EQ(TheMessageMgr->CentreNotices().size(), 5u);

    TheMessageMgr->SetColors(true, 0, 2, 3, 4);
    EXPECT_EQ(TheMessageMgr->GetTypeColor(9), 0);
    EXPECT_EQ(TheMessageMgr->GetTypeColor(31), 4);
    EXPECT_EQ(TheMessageMgr->GetTypeColor(11), 1);
    EXPECT_EQ(TheMessageMgr->GetTypeColor(8), 1);
    EXPECT_EQ(MessageMgr::PaneOfType(33), 0);
    EXPECT_EQ(MessageMgr::PaneOfType(25), 1);

    CreateWordFilter();
    auto p = std::make_unique<WordFilterPayload>();
    p->flags = 2;
    p->replacement = "***";
    TheWordFilter->AddWord("darn", std::move(p));
    PrintText(9, "oh darn");
    EXPECT_STREQ(TheMessageMgr->Pane(1).front()->text, "oh ***");
    CreatePlayerData();
    ThePlayerData->IsGM = 1;
    PrintText(9, "oh darn");
    EXPECT_STREQ(TheMessageMgr->Pane(1).front()->text, "oh darn") << "game masters see the text unfiltered";
    DestroyWordFilter();
}

TEST_F(MessageFixture, GarblingFollowsTheOwnSkillLevel)
{
    Start();
    char out[260];
    CreatePlayerData();
    uint8_t& level = ThePlayerData->LanguageSkill;
    level = 3;
    TheMessageMgr->GarbleSpeech("hello there", out);
    EXPECT_STREQ(out, "hello there");
    level = 0;
    TheMessageMgr->GarbleSpeech("hello", out);
    EXPECT_STREQ(out, "~~~~~");
    level = 9;
    TheMessageMgr->GarbleSpeech(std::string(400, 'q').c_str(), out);
    EXPECT_EQ(std::strlen(out), 258u);
    {
        ScopedServiceRegion region(5); // double-byte characters become the garble syllables in turn
        level = 0;
        TheMessageMgr->GarbleSpeech("\xA4\x40\xA4\x41x\xA4\x42\xA4\x43\xA4\x44", out);
        EXPECT_STREQ(out, "karu~motika");
    }
}

TEST_F(MessageFixture, NoticesNeverSplitADoubleByteCharacter)
{
    ScopedServiceRegion region(5); // code page 950: 0xA4 0x40 is one character
    Start();
    std::string text = "ab";
    for (int n = 0; n < 400; ++n)
        text += "\xA4\x40";
    PrintText(8, text.c_str());
    EXPECT_EQ(std::strlen(TheMessageMgr->CentreNotices().back()->text), 258u);
}

} // namespace
