#include "corelibs/tqcommon/tqCommand.h"
#include "engine/SAFile.h"
#include "engine/SAIndex.h"
#include "engine/SFile.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/Deployment.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/social/MessageMgr.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace
{

// The sample data folder of the shell's writers, written and read back through the program.
class MkdataRoundTrip : public ::testing::TestWithParam<mkdata::IndexLayout>
{
protected:
    // Whatever of shell/ the test changes is put back.
    testkit::ScopedShellValues shellValues;
    void SetUp() override
    {
        platform::msgbox::SetHeadlessOverride(1);
        platform::msgbox::ClearShownBoxes();
        mkdata::WriteSettings(folder);
        mkdata::WriteSystemMessages(folder);
        mkdata::WriteWordFilter(folder);
        mkdata::WriteGameTables(folder); // the whole folder, as the mkdata command writes it
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), GetParam(), &error)) << error;
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        ASSERT_TRUE(SALoadIndex());
    }
    void TearDown() override
    {
        SAFreeIndex();
        cwd.reset();
        ResetDeployment();
        platform::msgbox::SetHeadlessOverride(-1);
    }

    testkit::TempDir dir;
    mkdata::DataFolder folder;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
};

TEST_P(MkdataRoundTrip, EveryFileReadsBackAsWritten)
{
    for (const auto& m : folder.Members())
    {
        SAFHANDLE h = safopen(m.path.c_str(), "rb");
        ASSERT_NE(h, nullptr) << m.path;
        EXPECT_EQ(safsize(h), m.bytes.size()) << m.path;
        std::string got(m.bytes.size(), '\0');
        EXPECT_EQ(safread(got.data(), 1, got.size(), h), static_cast<int>(got.size())) << m.path;
        EXPECT_EQ(got, m.bytes) << m.path;
        safclose(h);
        if (m.path.size() > 6 && m.path.compare(m.path.size() - 6, 6, ".SData") == 0)
            continue; // binary tables: the table loaders read them back

        // Text lines agree with the bytes split at LF with CR LF folded.
        std::string expected = m.bytes, folded;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!(expected[i] == '\r' && i + 1 < expected.size() && expected[i + 1] == '\n'))
                folded += expected[i];
        std::string joined;
        SAFHANDLE t = safopen(m.path.c_str(), "rt");
        char line[4096];
        bool first = true;
        while (safgets(line, sizeof(line), t))
        {
            joined += (first ? "" : "\n") + std::string(line);
            first = false;
        }
        safclose(t);
        if (!folded.empty() && folded.back() == '\n')
            folded.pop_back();
        if (m.path != "data/sysmsg-uni.txt") // UTF-16: zero bytes end the byte lines
        {
            EXPECT_EQ(joined, folded) << m.path;
            continue;
        }

        // The UTF-16 message file: the 16-bit line reader gives the units between line feeds.
        ASSERT_EQ(m.bytes.size() % 2, 0u);
        std::u16string units, expectedLines;
        for (size_t i = 2; i < m.bytes.size(); i += 2)
            units += static_cast<char16_t>(uint8_t(m.bytes[i]) | uint8_t(m.bytes[i + 1]) << 8);
        expectedLines = units;
        if (!expectedLines.empty() && expectedLines.back() == u'\n')
            expectedLines.pop_back();
        std::u16string wideJoined;
        SAFHANDLE w = safopen(m.path.c_str(), "rb");
        ASSERT_NE(w, nullptr);
        char16_t bom[1];
        ASSERT_EQ(safread(bom, 2, 1, w), 2);
        char16_t wide[2048];
        first = true;
        while (safgetws(wide, 2048, w))
        {
            wideJoined += (first ? u"" : u"\n") + std::u16string(wide);
            first = false;
        }
        safclose(w);
        EXPECT_TRUE(wideJoined == expectedLines) << "UTF-16 lines of " << m.path;
    }
    for (const auto& [path, bytes] : folder.LooseFiles())
    {
        SFile f;
        ASSERT_TRUE(f.Open(path.c_str(), 0)) << path;
        std::string got(f.Size(), '\0');
        ASSERT_TRUE(f.Read(got.data(), got.size()));
        EXPECT_EQ(got, bytes) << path;
    }
}

TEST_P(MkdataRoundTrip, TheProgramReadsTheSampleFolder)
{
    LoadConfigIniFrom(dir.File("CONFIG.INI"));
    EXPECT_FALSE(FullScreen);
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_STREQ(LoginServerAddress, "127.0.0.1");
    EXPECT_EQ(InternalTestServerAddress(), "") << "the sample names no internal test server";

    std::vector<uint8_t> bytes;
    ASSERT_EQ(SAFReadWholeFile("data/Config.cfg", bytes), 0);
    tqCommand config;
    config.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), false);
    EXPECT_EQ(config.GetValue("Config", "FontName"), "DejaVu Sans");

    WordFilter filter;
    ASSERT_TRUE(filter.Load("data/filter.txt"));
    EXPECT_GT(filter.LongestWord(), 0);

    MessageMgr messages;
    std::map<int32_t, std::string> texts;
    for (const char* source : {"sysmsg-shell.txt", "sysmsg-game.txt"})
        ASSERT_TRUE(mkdata::ParseSysMsgSource(mkdata::ReadSource(source), texts, nullptr)) << source;
    ASSERT_GT(texts.size(), 900u);
    // Texts without tags come back as written.
    for (const auto& [id, text] : texts)
    {
        if (text.find('<') == std::string::npos)
        {
            EXPECT_EQ(GetMsg(id), platform::text::FromUtf8(text)) << id;
        }
    }
    EXPECT_EQ(SysMsgTable.size(), texts.size());
    // The NPC dialog's service button by the kinds of the sample NPCs: repairer (3), gate keeper (2),
    // priest (14), guild NPC (11), war manager (4).
    EXPECT_EQ(GetMsg(5295), platform::text::FromUtf8("Repair"));
    EXPECT_EQ(GetMsg(5300), platform::text::FromUtf8("Travel"));
    EXPECT_EQ(GetMsg(5296), platform::text::FromUtf8("Readings"));
    EXPECT_EQ(GetMsg(5301), platform::text::FromUtf8("Guild"));
    EXPECT_EQ(GetMsg(5303), platform::text::FromUtf8("Combat grades"));
    // The guild house manager shows the text of the selected service's record.
    for (const mkdata::GuildHouseRow& row : mkdata::SampleGuildHouse().npcs)
    {
        if (row.textId != 0)
        {
            EXPECT_TRUE(texts.count(row.textId)) << "guild-house service text " << row.textId;
        }
    }
    EXPECT_TRUE(platform::msgbox::ShownBoxes().empty());
}

// The chat matches its command words by their beginnings, so no sample word may begin with
// another: the earlier one in the chat's order would take the later one's lines. The words the
// program spells itself are in the list too.
TEST(MkdataSampleTexts, ChatCommandWordsDoNotCatchEachOther)
{
    std::map<int32_t, std::string> texts;
    for (const char* source : {"sysmsg-shell.txt", "sysmsg-game.txt"})
        ASSERT_TRUE(mkdata::ParseSysMsgSource(mkdata::ReadSource(source), texts, nullptr)) << source;
    // Words matched by their beginning, and words matched only as the whole line (the emotes and
    // the end of a duel), which catch nothing but can be caught.
    std::vector<std::string> prefixWords = {"/town", "/party", "/join",  "/time",
                                            "/wire", "/point", "/basic", "/chatcolor"};
    for (int32_t id : {5076, 5077, 5078, 5079, 5080, 5081, 6543, 6605, 6607, 6608})
        prefixWords.push_back(texts[id]);
    std::vector<std::string> all = prefixWords;
    for (int32_t id : {5114, 5115, 5116, 5117, 5118, 5119, 5120, 5121, 5122, 5123, 5335})
        all.push_back(texts[id]);
    auto lower = [](std::string s)
    {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const std::string& word : all)
        ASSERT_EQ(word.rfind('/', 0), 0u) << "a command word: " << word;
    for (const std::string& p : prefixWords)
        for (const std::string& w : all)
        {
            if (p != w)
            {
                EXPECT_NE(lower(w).rfind(lower(p), 0), 0u) << p << " catches " << w;
            }
        }
    // The channel names the chat shows.
    for (int32_t id : {5086, 5377, 5087, 5088, 5089, 5388})
        EXPECT_FALSE(texts[id].empty()) << id;
}

// The chat sends emote i of its words (5114 + i) as motion 116 + i, and the motion's answer prints
// line 5228 + i: each line says what its word does ("/no" is no cheer). A word ending in "y" reads
// "ies" in the line.
TEST(MkdataSampleTexts, EmoteLinesSayWhatTheirWordsDo)
{
    std::map<int32_t, std::string> texts;
    ASSERT_TRUE(mkdata::ParseSysMsgSource(mkdata::ReadSource("sysmsg-game.txt"), texts, nullptr));
    for (int32_t i = 0; i < 10; ++i)
    {
        const std::string word = texts[5114 + i].substr(1);
        const std::string& line = texts[5228 + i];
        ASSERT_FALSE(word.empty()) << 5114 + i;
        EXPECT_EQ(line.rfind("<p> ", 0), 0u) << 5228 + i << ": " << line;
        const std::string ies = word.back() == 'y' ? word.substr(0, word.size() - 1) + "ies" : word;
        EXPECT_TRUE(line.find(" " + word) != std::string::npos || line.find(" " + ies) != std::string::npos)
            << texts[5114 + i] << " prints " << line;
    }
}

// The line of a skill someone else used names that user (<p>, a monster or a party member) and the
// skill; the own uses have lines of their own (1100).
TEST(MkdataSampleTexts, SkillUseLinesOfOthersNameTheUser)
{
    std::map<int32_t, std::string> texts;
    ASSERT_TRUE(mkdata::ParseSysMsgSource(mkdata::ReadSource("sysmsg-game.txt"), texts, nullptr));
    for (int32_t id : {1300, 1213})
    {
        const std::string& text = texts[id];
        EXPECT_EQ(text.rfind("<p>", 0), 0u) << id << ": " << text;
        EXPECT_NE(text.find("<s>"), std::string::npos) << id << ": " << text;
    }
}

// The texts the services show say what the scenario does: the role titles of the service NPCs by
// kind (banker: shop kind 9; war manager 4, gambler 5, storage keeper 6), the storage's take-out
// fee question, the storing line, the repair question (the amount comes first), the grade
// questions (a count of one reads right), the duel's end (the winner's line follows the loser's) and
// the party finder's answers.
TEST(MkdataSampleTexts, ServiceTextsMatchTheirServices)
{
    std::map<int32_t, std::string> texts;
    ASSERT_TRUE(mkdata::ParseSysMsgSource(mkdata::ReadSource("sysmsg-game.txt"), texts, nullptr));
    const struct
    {
        int32_t id;
        const char* is;       // the whole text, or null
        const char* contains; // a part of it, or null
    } cases[] = {
        {5364, "Banker", nullptr},
        {5162, "War Manager", nullptr},
        {5163, "Gambler", nullptr},
        {5165, "Storage Keeper", nullptr},
        {362, nullptr, "storage costs 5% of its price"},
        {234, nullptr, "stored"},
        {5248, nullptr, " gold for the repair. "},
        {5351, nullptr, "Kills needed: <p>"},
        {5352, nullptr, "Deaths needed: <p>"},
        {5315, "<p> is defeated.", nullptr},
        // The party finder's answer: a non-zero result empties the list before its entries come.
        {404, nullptr, "updated"},
        {405, nullptr, "could not"},
    };
    for (const auto& c : cases)
    {
        const std::string& text = texts[c.id];
        if (c.is)
        {
            EXPECT_EQ(text, c.is) << c.id;
        }
        if (c.contains)
        {
            EXPECT_NE(text.find(c.contains), std::string::npos) << c.id << ": " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, MkdataRoundTrip,
                         ::testing::Values(mkdata::IndexLayout::Wide64, mkdata::IndexLayout::Narrow32));

} // namespace
