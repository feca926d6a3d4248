/*
 * Tests the system-message table and GetMsg. MessageFixture loads sample or given message texts
 * into the table. GetMsg looks up a text by id and fills its tags from the MsgArg globals, and it
 * returns one of five rotating result buffers. Unknown ids, tags that are too long and expansions
 * that reach the buffer give "GetMsg Error" texts. Region settings change the code page, the
 * Korean particle choice and where bounded copies may cut.
 */
#include "shell/SysMsg.h"
#include "engine/SAIndex.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/sys/CrtRand.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/WordFilter.h"
#include "tests/kit/MessageFolderFixture.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The sample messages loaded into the system-message table.
class MessageFixture : public testkit::MessageFolderFixture
{
protected:
    // These tie the base fixture's load and unload steps to the system-message table.
    void Load() override { LoadSysMsgTable(); }
    void Unload() override { ClearSysMsgTable(); }
};

// Builds a UTF-16 little-endian file: a byte order mark, then each unit low byte first. For
// example, u'A' (0x0041) becomes 0x41 0x00.
std::string Utf16File(const std::u16string& text)
{
    std::string out = "\xFF\xFE";
    for (char16_t u : text)
    {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

TEST_F(MessageFixture, SampleTextsLoadAndUnknownIdsGiveTheErrorText)
{
    Start();
    EXPECT_STREQ(GetMsg(10054), "The game is already running.");
    EXPECT_STREQ(GetMsg(123456), "GetMsg Error 123456");
    EXPECT_TRUE(platform::msgbox::ShownBoxes().empty());
}

TEST_F(MessageFixture, LoaderRulesForCommentsIdsQuotesAndDuplicates)
{
    // The reads below show the loader's rules. Lines starting with // and negative or non-numeric
    // ids are skipped, and text after the closing quote is dropped. A later duplicate id replaces
    // the earlier one, and the last line needs no line feed.
    Start("", Utf16File(u"// 5 \"comment\"\r\n"
                        u"  7 \"seven says \"\"hi\"\"\" trailing\r\n"
                        u"-1 \"ignored\"\r\n"
                        u"x \"no id\"\r\n"
                        u"8 \"first\"\r\n"
                        u"8 \"second\"\r\n"
                        u"9 no quotes\r\n"
                        u"10 \"caf\u00e9\"\r\n"
                        u"11 \"last line without line feed\""));
    EXPECT_STREQ(GetMsg(7), "seven says \"hi\"");
    EXPECT_STREQ(GetMsg(5), "GetMsg Error 5");
    EXPECT_STREQ(GetMsg(-1), "GetMsg Error -1");
    EXPECT_STREQ(GetMsg(8), "second");
    EXPECT_STREQ(GetMsg(9), "GetMsg Error 9") << "an empty text is stored and reads as an error";
    EXPECT_STREQ(GetMsg(10), "caf\xE9") << "converted to the region's code page";
    EXPECT_STREQ(GetMsg(11), "last line without line feed");
    ASSERT_EQ(platform::msgbox::ShownBoxes().size(), 1u);
    EXPECT_EQ(platform::msgbox::ShownBoxes()[0].request.text, "sysmsg-uni.txt Read Failed!!!");
}

TEST_F(MessageFixture, MissingFileShowsABoxAndAsksToClose)
{
    // This folder has no message file. Resetting the window first makes the message peeked here
    // come from this load.
    folder = mkdata::DataFolder();
    platform::window::ResetForTest();
    Start();
    platform::window::WindowMessage posted;
    ASSERT_TRUE(platform::window::PeekMessage(posted, true));
    EXPECT_EQ(posted.message, platform::window::WinMsg::Close) << "a close request to the game window";
    ASSERT_EQ(platform::msgbox::ShownBoxes().size(), 1u);
    EXPECT_EQ(platform::msgbox::ShownBoxes()[0].request.text, "sysmsg-uni.txt Not Found!!!");
    EXPECT_EQ(platform::msgbox::ShownBoxes()[0].request.caption, "ERROR");
    EXPECT_TRUE(SysMsgTable.empty());
}

TEST_F(MessageFixture, TagsAreFilledFromTheArguments)
{
    Start("1 \"<P> meets <t><v>/<V2>/<v3>\"\n"
          "2 \"[<unknown>][<>]<s>\"\n"
          "3 \"<hp> then <zz> and <up>\"\n"
          "4 \"<b>\"\n"
          "5 \"<abcdefghijklmnopqrstu>\"\n"
          "6 \"open <p\"\n");
    // An empty or null source keeps "Bob".
    SetMsgArg(MsgArgP, "Ann");
    SetMsgArg(MsgArgT, "Bob");
    SetMsgArg(MsgArgT, "");
    SetMsgArg(MsgArgT, nullptr);
    MsgArgV = -3;
    MsgArgV2 = 0;
    MsgArgV3 = 2147483647;
    EXPECT_STREQ(GetMsg(1), "Ann meets Bob-3/0/2147483647") << "an empty source keeps the old argument";
    // An emptied <s>, an unknown tag and <> all place nothing.
    MsgArgS[0] = '\0';
    EXPECT_STREQ(GetMsg(2), "[][]");
    // <hp> and <up> both follow MsgArgHp, and <zz> follows MsgArgZz. Values 3 and 16 give empty
    // text.
    MsgArgHp = 1;
    MsgArgZz = 2;
    EXPECT_STREQ(GetMsg(3), "SP then Blocked and SP");
    MsgArgHp = 3;
    MsgArgZz = 16;
    EXPECT_STREQ(GetMsg(3), " then  and ");
    SetMsgArg(MsgArgB, std::string(600, 'b').c_str());
    EXPECT_STREQ(GetMsg(4), "GetMsg Error 4") << "a text argument over its limit places nothing";
    // A tag name of 21 characters fails with its length. An unclosed "<p" still expands.
    EXPECT_STREQ(GetMsg(5), "GetMsg Error 5 s:21");
    EXPECT_STREQ(GetMsg(6), "open Ann");

    // Arguments are cut to their buffer, never overrun.
    SetMsgArg(MsgArgP, std::string(2000, 'p').c_str());
    EXPECT_EQ(std::strlen(MsgArgP), kMsgArgSize - 1);
}

// With MsgArgHp 0, <hp> places message 416, and with 1 it places 417. MsgArgZz 1 places 419.
// Markers inside a placed text become empty instead of expanding again.
TEST_F(MessageFixture, MarkersInsideModeAndResultTextsAreNotExpandedAgain)
{
    // 416 holds its own marker; 419 holds the mode marker, whose text holds the result marker.
    Start("416 \"mode<hp>\"\n"
          "417 \"also<zz>\"\n"
          "419 \"result<up>\"\n"
          "7 \"a <hp> b <zz> c\"\n");
    MsgArgHp = 0;
    MsgArgZz = 1;
    EXPECT_STREQ(GetMsg(7), "a mode b result c");
    EXPECT_STREQ(GetMsg(416), "modemode");
    MsgArgHp = 1;
    EXPECT_STREQ(GetMsg(7), "a also b result c");
    EXPECT_STREQ(GetMsg(419), "resultalso");
}

// The sixth call (10059) reuses the first call's buffer, while the four between them stay intact.
TEST_F(MessageFixture, ResultBuffersRotateThroughFive)
{
    Start();
    const char* first = GetMsg(10030);
    const char* kept[4];
    for (int i = 0; i < 4; ++i)
        kept[i] = GetMsg(10031 + i);
    EXPECT_STREQ(first, "The login scene could not be loaded.");
    GetMsg(10059);
    EXPECT_STREQ(first, "The login server cannot be reached. Please try again later.");
    EXPECT_STREQ(kept[0], "The character list did not arrive in time.");
    EXPECT_STREQ(kept[3], "The map could not be loaded.");
}

TEST_F(MessageFixture, ExpansionsThatReachTheBufferGiveErrors)
{
    std::string longRun(1100, 'L');
    Start("20 \"" + longRun + "<p>\"\n21 \"" + longRun + "\"\n22 \"<p><p><p><p><p>\"\n");
    // A text that is too long on its own reports buf1, and one that is too long after expansion
    // reports buf2, each with the length of 1100.
    EXPECT_STREQ(GetMsg(20), "GetMsg Error 20 buf2:1100");
    EXPECT_STREQ(GetMsg(21), "GetMsg Error 21 buf1:1100");
    SetMsgArg(MsgArgP, std::string(255, 'p').c_str());
    // Five 255-byte names make 1275 bytes, which are cut to 1023 plus the terminator.
    EXPECT_EQ(std::strlen(GetMsg(22)), 1023u) << "values are cut at the result buffer";
}

// A particle tag holds two forms, and GetMsg keeps one by the character placed before it. Here "3"
// and "Tom" take the first form, and "2" and "Mike" take the second. Code page 949 is forced for
// the conversions and cleared at the end.
TEST_F(MessageFixture, KoreanParticlesFollowTheLastCharacter)
{
    ScopedServiceRegion region(1);
    platform::text::SetSystemCodePageOverride(949);
    // <v> then the topic particle; <p> then subject / object / direction particles.
    Start("30 \"<v><\xEC\x9D\x80\xEB\x8A\x94>\"\n31 \"<p><\xEC\x9D\xB4\xEA\xB0\x80>\"\n"
          "32 \"<p><\xEC\x9C\xBC\xEB\xA1\x9C>\"\n33 \"<p><s><\xEC\x9D\x84\xEB\xA5\xBC>\"\n");
    const std::string eun = "\xC0\xBA", neun = "\xB4\xC2", i = "\xC0\xCC", ga = "\xB0\xA1", ro = "\xB7\xCE",
                      euro = "\xC0\xB8\xB7\xCE", eul = "\xC0\xBB";
    MsgArgV = 3;
    EXPECT_EQ(std::string(GetMsg(30)), "3" + eun);
    MsgArgV = 2;
    EXPECT_EQ(std::string(GetMsg(30)), "2" + neun);
    SetMsgArg(MsgArgP, "Tom");
    EXPECT_EQ(std::string(GetMsg(31)), "Tom" + i);
    SetMsgArg(MsgArgP, "Mike");
    EXPECT_EQ(std::string(GetMsg(31)), "Mike" + ga);
    // Hangul syllables in the Korean code page: with final rieul and final ieung.
    const std::string withRieul = platform::text::FromUtf16(u"\uC11C\uC6B8", 949); // ends in ul
    const std::string withIeung = platform::text::FromUtf16(u"\uAC15", 949);       // ends in ng
    SetMsgArg(MsgArgP, withRieul.c_str());
    EXPECT_EQ(std::string(GetMsg(32)), withRieul + ro);
    SetMsgArg(MsgArgP, withIeung.c_str());
    EXPECT_EQ(std::string(GetMsg(32)), withIeung + euro);
    // An empty <s> places nothing: the particle follows <p>.
    MsgArgS[0] = '\0';
    EXPECT_EQ(std::string(GetMsg(33)), withIeung + eul);
    platform::text::SetSystemCodePageOverride(0);
}

// FormatGradeText gives plain words until TheGlobalDefine points at a table. The default region 7
// defines feature 41, which turns on the numbered names. A size of 4 cuts the text to three
// characters. The pointer is cleared because the table is local.
TEST_F(MessageFixture, GradeTextsFollowFeature41)
{
    Start();
    char grade[100];
    FormatGradeText(2, grade, sizeof(grade));
    EXPECT_STREQ(grade, "Water") << "without the feature table: plain words";
    FormatGradeText(6, grade, sizeof(grade));
    EXPECT_STREQ(grade, "None");
    CGlobalDefine table;
    TheGlobalDefine = &table;
    FormatGradeText(6, grade, sizeof(grade));
    EXPECT_STREQ(grade, "Water II");
    FormatGradeText(0, grade, sizeof(grade));
    EXPECT_STREQ(grade, "None");
    FormatGradeText(13, grade, 4);
    EXPECT_STREQ(grade, "Fir");
    TheGlobalDefine = nullptr;
}

TEST_F(MessageFixture, BoundedCopiesNeverSplitADoubleByteCharacter)
{
    ScopedServiceRegion region(5); // code page 950: 0xA4 0x40 is one character
    Start();
    std::string text = "ab";
    for (int n = 0; n < 400; ++n)
        text += "\xA4\x40";
    SetMsgArg(MsgArgP, text.c_str());
    EXPECT_EQ(std::strlen(MsgArgP), 510u) << "511 bytes would end inside a character";

    char out[WordFilter::kTextSize];
    int32_t result = 0;
    WordFilter filter;
    // The filter's output is also cut on a character boundary: 258 bytes, which is the two ASCII
    // bytes plus 128 double-byte characters.
    filter.Check(text.c_str(), out, &result, false, true);
    EXPECT_EQ(std::strlen(out), 258u);
}

} // namespace
