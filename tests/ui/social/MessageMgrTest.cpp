/*
 * Tests the message manager's panes, centre notices, colour codes, line wrapping, word filter and
 * speech garbling, using the sample messages of the folder fixture. Print places each text in a
 * pane chosen by its type, cuts it into lines no wider than kWrapWidth, and stores them newest
 * first, so a pane's front is the last line printed. The wrap is checked against an oracle that
 * measures every prefix anew with the renderer for several service regions and code pages. The
 * fixture's Load creates the global manager and attaches its log, and Unload removes both and the
 * player data.
 */
#include "ui/social/MessageMgr.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/sys/CrtRand.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "tests/kit/MessageFolderFixture.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The sample messages loaded by a MessageMgr.
class MessageFixture : public testkit::MessageFolderFixture
{
protected:
    void Load() override
    {
        // The tests reach the manager through this global; Unload sets it back to null after
        // deleting it.
        TheMessageMgr = new MessageMgr();
        SetMessageLog(&MessageMgrLog());
    }
    void Unload() override
    {
        // The log is detached first, then the manager is deleted and the global cleared, and the
        // player data that some tests create is destroyed with it.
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
    // 1 + 2 = 3: the earlier 54-byte line plus the two lines the 55-byte text wraps into.
    EXPECT_EQ(TheMessageMgr->LineCount(0), 3);
    const auto& pane0 = TheMessageMgr->Pane(0);
    auto it = pane0.begin();
    EXPECT_STREQ((*it)->text, "b");
    ++it;
    EXPECT_EQ(std::string((*it)->text), std::string(54, 'b'));
    // The line's colour follows from its type: type 17 gives red 204 here, and type 9 gives red
    // 213 below.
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

// The pane lines of one Print the way the wrap has always cut them, as the oracle: each line is
// the longest run of characters whose text the renderer measures at most 324 pixels wide (in
// region 3 cut back after its last blank), the text's colour code in front of lines without one.
std::vector<std::string> WrapByMeasuringEveryPrefix(const std::string& text)
{
    // Receives the text's eight-character colour code, such as "<<012c34", if the text has a valid
    // one.
    char code[9] = {};
    const bool coloured = MessageMgr::ExtractColorCode(text.c_str(), code);
    std::vector<std::string> lines;
    auto emit = [&](size_t begin, size_t end)
    {
        std::string line = text.substr(begin, end - begin);
        char own[9] = {};
        // A line with no colour code of its own gets the text's code in front, so every wrapped
        // piece of a coloured text keeps its colour.
        lines.push_back(coloured && !MessageMgr::ExtractColorCode(line.c_str(), own) ? code + line : line);
    };
    // Widths are measured with selector 1 when LargeChatLines is on, and 0 otherwise.
    const int selector = FeatureDefined(Feature::LargeChatLines) ? 1 : 0;
    size_t lineStart = 0, pos = 0;
    while (pos < text.size())
    {
        // n is the byte length of the character at pos, clipped to the bytes left so a lead byte
        // at the end is not read past the text.
        const size_t n =
            std::min<size_t>(size_t(platform::text::RegionCharBytes(uint8_t(text[pos]))), text.size() - pos);
        const int width =
            TheRenderer.GetTextWidth(text.c_str() + lineStart, int(pos + n - lineStart), selector);
        // The first character of a line is always taken even when it alone is too wide, so every
        // pass moves pos forward and the loop ends.
        if (width <= MessageMgr::kWrapWidth || pos == lineStart)
        {
            pos += n;
            continue;
        }
        // Only region 3 looks back for a blank. The blank must lie after the line's start;
        // otherwise the cut falls at pos, before the character that did not fit.
        const size_t blank = ServiceRegion == 3 ? text.rfind(' ', pos + n - 1) : std::string::npos;
        const size_t cut = blank != std::string::npos && blank > lineStart ? blank : pos;
        emit(lineStart, cut);
        // After a cut at a blank, the blank is dropped and the next line starts just after it;
        // after any other cut, the next line starts with the character that did not fit.
        lineStart = pos = cut == blank ? blank + 1 : cut;
    }
    // The last line takes whatever is left after the final cut.
    emit(lineStart, text.size());
    return lines;
}

// Prints with the renderer's real fonts cut lines exactly where measuring every prefix anew does:
// plain and coloured chat, blanks at the wrap, line feeds, Latin-1, the blank-seeking wrap of UTF-8
// text, double-byte text, and a text the wrap measures the slow way.
TEST_F(MessageFixture, PrintCutsWhereTheRendererMeasuresTheWidth)
{
    struct Row
    {
        int32_t region;
        std::string text;
        int systemPage = 0;
    };
    // A 255-byte chat line that starts with a colour code and a name, so the wrap must cut at
    // widths and also carry the code onto every line.
    std::string chat = "<<255c10[Rowan] ";
    while (chat.size() < 255)
        chat += "well darn, the gate is shut again and the guards will not open it before dawn, ";
    // Cut to exactly 255 bytes, since the loop above overshoots.
    chat.resize(255);
    std::string utf8;
    while (utf8.size() < 240)
        utf8 += "gr\xC3\xBC\xC3\x9F"
                "e aus der Stra\xC3\x9F"
                "e, ";
    std::string big5;
    // When n is a multiple of 7, " a" is added in place of the two-byte pair, mixing blanks and
    // single bytes among the double-byte characters.
    for (int n = 0; n < 100; ++n)
        big5 += n % 7 ? "\xA4\x40" : " a";
    const Row rows[] = {
        {7, chat},
        {7, std::string(30, 'x') + std::string(60, ' ') + std::string(30, 'y') + "   "},
        {7, "first line\n" + std::string(70, 'm') + "\r\n" + std::string(40, 'i')},
        {7, "caf\xE9 na\xEFve r\xE9sum\xE9 " + std::string(60, '\xE9')},
        {7, std::string(200, 'W')},
        {3, utf8},
        {3, "odd \x81\xC3\xA9 mix " + std::string(80, 'o') + " end", 949},
        {5, big5},
    };
    testkit::ScopedShellValues shellValues; // what creating the renderer changes
    Start();
    for (const Row& row : rows)
    {
        SCOPED_TRACE("region " + std::to_string(row.region) + ": " + row.text.substr(0, 30));
        ScopedServiceRegion region(row.region);
        // 0 clears the override; only the region 3 row with 949 sets one.
        platform::text::SetSystemCodePageOverride(row.systemPage);
        // The renderer is created again for every row inside that row's region and code page, and
        // destroyed at the end of the pass.
        TheRenderer.settings.recordingDevice = true;
        ASSERT_TRUE(TheRenderer.Create());
        const std::vector<std::string> expected = WrapByMeasuringEveryPrefix(row.text);
        TheMessageMgr->Print(9, row.text.c_str());
        // Type 9 prints go to pane 1.
        ASSERT_EQ(TheMessageMgr->LineCount(1), int32_t(expected.size()));
        auto line = TheMessageMgr->Pane(1).begin();
        // The pane holds lines newest first, so the expected lines are walked from the last one
        // down.
        for (size_t n = expected.size(); n-- > 0; ++line)
            EXPECT_EQ((*line)->text, expected[n]) << "line " << n;
        // Emptying the panes lets the next row's line count start at zero.
        TheMessageMgr->Reset();
        TheRenderer.Destroy();
        platform::window::ResetForTest();
        platform::text::SetSystemCodePageOverride(0);
    }
}

// Every wrapped line of a coloured text starts with its code, and a later plain print gets none.
// Extraction fails for a zero first number, a wrong separator letter and a second number that is
// too short, and it also fails when a later "<<" in the text is not a valid code. A valid code may
// follow other text.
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

// Types 8 and 32 go to the centre notices, which keep the newest five with the oldest at the
// front: after notices 0 to 5, "notice 1" is first and the type-32 notice is last. Type 17 adds
// none.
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

    // With flags 2 the filter prints "darn" as "***". Once the player data marks a game master,
    // the same text is printed unchanged.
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

// Skill level 3 leaves speech as it is, and level 0 turns each single byte into '~'. Output is
// capped at 258 bytes, so a 400-byte input still fits out[260] with its terminator.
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

// 2 + 800 bytes are cut to 258: "ab" plus 128 whole pairs. The cut falls after a trail byte, never
// between a lead byte and its trail.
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
