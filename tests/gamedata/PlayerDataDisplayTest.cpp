// Number texts against Python's format, colours at their boundaries, titles, map names, the muted
// maps and the NPC voices.
#include "gamedata/CPlayerData.h"
#include "platform/sys/CrtRand.h"
#include "shell/ConfigIni.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/NpcDialogWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Each value is formatted by Python twice: format(n, ',') for the plain number and format(n * 10,
// ',') for the money text, one line per value. For 12345 that line is "12,345 123,450". For
// 4294967295 the money text is "42,949,672,950", which is more than 32 bits can hold, so
// FormatMoney with 1 must multiply in a wider type to match it.
TEST(PlayerDataDisplayTest, NumbersAgainstPythonFormat)
{
    // The values cover zero, both sides of each point where a comma appears (999/1000,
    // 999999/1000000) and the largest uint32_t.
    const uint32_t values[] = {0, 7, 999, 1000, 12345, 999999, 1000000, 1234567, 4294967295u};
    std::string args;
    // The values are passed as one space-separated argument, which the script splits on
    // whitespace.
    for (uint32_t v : values)
        args += std::to_string(v) + " ";
    testkit::TempDir dir;
    std::istringstream expected(
        testkit::RunPython(dir, "format.py",
                           "import sys\nfor v in sys.argv[1].split():\n    n = int(v)\n"
                           "    print(format(n, ','), format(n * 10 if n else 0, ','))\n",
                           {args}));
    for (uint32_t v : values)
    {
        std::string number, money;
        // Python prints the values in the same order as the array, so reading two words per value
        // keeps each expectation next to its value.
        expected >> number >> money;
        char out[32];
        CPlayerData::FormatNumber(v, out, sizeof out);
        EXPECT_EQ(std::string(out), number);
        // The test expects FormatNumberEx with 5 to give the same text as FormatNumber for every
        // value here.
        CPlayerData::FormatNumberEx(v, out, sizeof out, 5);
        EXPECT_EQ(std::string(out), number);
        CPlayerData::FormatMoney(v, out, sizeof out, 1);
        EXPECT_EQ(std::string(out), money);
        // With 0 instead of 1, FormatMoney is expected to give the plain number, without the
        // factor of ten.
        CPlayerData::FormatMoney(v, out, sizeof out, 0);
        EXPECT_EQ(std::string(out), number);
    }
    // A short buffer is cut and terminated.
    char small[5];
    // The 'x' fill keeps a stray zero byte from passing for a terminator, so the check only
    // succeeds if the function writes one itself.
    std::memset(small, 'x', sizeof small);
    CPlayerData::FormatNumber(1234567, small, sizeof small);
    // Five bytes hold four characters and the terminator, so "1,234,567" is cut to "1,23".
    EXPECT_EQ(std::string(small), "1,23");
    uint32_t counter = 5;
    // Plain unsigned subtraction would wrap 5 - 7 to a huge value; the clamp gives 0, while 9 - 7
    // still gives 2.
    CPlayerData::SubtractClampZero(counter, 7);
    EXPECT_EQ(counter, 0u);
    counter = 9;
    CPlayerData::SubtractClampZero(counter, 7);
    EXPECT_EQ(counter, 2u);
}

TEST(PlayerDataDisplayTest, ColoursAtTheirBoundaries)
{
    struct Length
    {
        const char* text;
        uint32_t argb;
    };
    // The colour depends on the exact length of the text and not on its digit count. Null and
    // length 4 give the default 0xFFFFFFFF, and so do the unlisted lengths 8 and 12. Lengths 5, 6,
    // 7, 9, 10, 11 and 13 each have their own colour.
    const Length lengths[] = {
        {nullptr, 0xFFFFFFFF},        {"1234", 0xFFFFFFFF},         {"12345", 0xFF80FFFF},
        {"123456", 0xFF0080FF},       {"1234567", 0xFF00FF40},      {"12345678", 0xFFFFFFFF},
        {"1,234,567", 0xFFFFFF00},    {"12,345,678", 0xFFFF8000},   {"123,456,789", 0xFFFF00FF},
        {"123456789012", 0xFFFFFFFF}, {"1,234,567,890", 0xFF8000FF}};
    for (const Length& l : lengths)
    {
        EXPECT_EQ(CPlayerData::GetColorByTextLength(l.text), l.argb) << (l.text ? l.text : "null");
        uint8_t r, g, b;
        CPlayerData::GetRGBByTextLength(l.text, r, g, b);
        // GetRGBByTextLength must give the same colour as bytes: re-packed with an alpha of 0xFF
        // it has to equal the ARGB value.
        EXPECT_EQ((0xFFu << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b, l.argb);
    }

    CPlayerData pd;
    pd.Level = 50;
    // The own level is 50, so each pair tests target minus own. Targets of +10 or more are grey;
    // +9/+8, +7/+6, +5/+4 and +3/+2 each share a colour. The range +1 to -1 shares one, as do
    // -2/-3 and -4/-5; -6 and below, down to 0, are white. 65535 is grey as well, so a very high
    // level counts as far above.
    const std::pair<int, uint32_t> levels[] = {
        {60, 0xFF808080}, {59, 0xFFFF00FF}, {58, 0xFFFF00FF}, {57, 0xFFFF0000},   {56, 0xFFFF0000},
        {55, 0xFFFF8000}, {54, 0xFFFF8000}, {53, 0xFFFFFF00}, {52, 0xFFFFFF00},   {51, 0xFF00FF00},
        {50, 0xFF00FF00}, {49, 0xFF00FF00}, {48, 0xFF0000FF}, {47, 0xFF0000FF},   {46, 0xFF80FFFF},
        {45, 0xFF80FFFF}, {44, 0xFFFFFFFF}, {0, 0xFFFFFFFF},  {65535, 0xFF808080}};
    for (const auto& [level, argb] : levels)
        EXPECT_EQ(pd.GetLevelDiffColor(uint16_t(level)), argb) << level;
}

TEST(PlayerDataDisplayTest, RoleTitlesAndMapNames)
{
    // Each message id used below gets the text "t" plus its own id, so an output shows which id
    // was chosen.
    testkit::SysMsgStub messages;
    for (int id :
         {5154, 5155, 5156, 5157, 5158, 5159, 5160, 5161, 5162, 5163, 5164, 5165, 5166, 5167, 5168, 5305,
          5362, 5363, 5364, 5418, 5419, 5512, 5520, 8009, 8010, 5068, 5071, 5096, 5405, 5427, 5437, 5417})
        messages.Set(id, ("t" + std::to_string(id)).c_str());
    CPlayerData pd;
    const std::string npcs = mkdata::NpcQuestBody(mkdata::NpcDialogTable());
    // The NPC table that mkdata builds is parsed into NpcFile, which GetNpcRoleText consults for
    // shop ids. If the parse fails, the test stops here.
    ASSERT_TRUE(pd.NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(npcs.data()), npcs.size()));
    struct Title
    {
        int32_t kind, id;
        const char* text;
    };
    // Shops 1 to 3 and 11 to 16 are of kinds 1 to 7, 10 and 11; 4 to 10 of 8, 9, 15, 16, 20, 100, 117.
    const Title titles[] = {
        {1, 1, "t5155"},  {1, 2, "t5156"},  {1, 3, "t5157"}, {1, 11, "t5158"}, {1, 12, "t5159"},
        {1, 13, "t5305"}, {1, 14, "t5362"}, {1, 4, "t5363"}, {1, 5, "t5364"},  {1, 15, "t5418"},
        {1, 6, "t5512"},  {1, 7, "t5512"},  {1, 8, "t5520"}, {1, 9, "t8010"},  {1, 10, "t5419"},
        {1, 16, "t5154"}, {1, 99, "t5154"}, {2, 1, "t5160"}, {3, 1, "t5161"},  {4, 1, "t5162"},
        {5, 1, "t5163"},  {6, 1, "t5165"},  {8, 1, "t5166"}, {10, 1, "t5167"}, {11, 1, "t5168"},
        {13, 1, "t5164"}, {9, 1, ""},       {7, 1, ""},      {12, 1, ""},      {0, 1, ""}};
    char out[64];
    for (const Title& t : titles)
    {
        pd.GetNpcRoleText(out, sizeof out, t.kind, t.id);
        EXPECT_EQ(std::string(out), t.text) << t.kind << "/" << t.id;
    }
    // On maps 50 to 52, kind 11 gets t8009 in place of the t5168 it gives on map 0.
    for (uint16_t map : {50, 51, 52})
    {
        pd.MapId = map;
        pd.GetNpcRoleText(out, sizeof out, 11, 1);
        EXPECT_EQ(std::string(out), "t8009");
    }

    // Pairs such as 3 and 4, 70 and 73, or 102 and 108 are expected to give the same text.
    const std::pair<uint16_t, const char*> maps[] = {
        {0, "t5068"},  {3, "t5071"},   {4, "t5071"},   {11, "t5096"},  {49, "t5405"},  {70, "t5427"},
        {73, "t5427"}, {100, "t5437"}, {101, "t5437"}, {102, "t5417"}, {108, "t5417"}, {42, "t5419"}};
    for (const auto& [map, text] : maps)
    {
        CPlayerData::GetMapName(out, sizeof out, map);
        EXPECT_EQ(std::string(out), text) << map;
    }
    testkit::LogCapture log;
    // Ids just past the known ones (74, 109) and ids outside them (99, 999) give the decimal id as
    // the name and log exactly one report.
    for (uint16_t unknown : {74, 99, 109, 999})
    {
        // Clearing before each call lets each unknown id be held to exactly one report.
        log.Clear();
        CPlayerData::GetMapName(out, sizeof out, unknown);
        EXPECT_EQ(std::string(out), std::to_string(unknown));
        ASSERT_EQ(log.Reports().size(), 1u);
        EXPECT_EQ(log.Reports()[0].level, 2);
        EXPECT_EQ(log.Reports()[0].function, "CPlayerData::GetMapName");
        // The report text, its level 2 and the function name are all compared exactly, including
        // the trailing newline.
        EXPECT_EQ(log.Reports()[0].text,
                  std::to_string(unknown) + "번맵 맵이름을 지정을 해주세요 -> (PlayerData-GetMapName())\n");
    }
    // A short buffer keeps whole characters.
    messages.Set(5068, "\xC3\xA9t\xC3\xA9");
    char three[3];
    // Three bytes leave room for two bytes and the terminator. The expected length of 2 is the
    // measure of the cut for this text.
    CPlayerData::GetMapName(three, sizeof three, 0);
    EXPECT_EQ(std::strlen(three), 2u);
}

TEST(PlayerDataDisplayTest, MapsAndMusic)
{
    CPlayerData pd;
    struct Map
    {
        uint16_t id;
        bool muted, range, entering50;
    };
    // muted is true only for maps 0, 18 and 30 here; range holds from 100 to 120 inclusive.
    // IsEnteringMap50(50) is false only when the current map is already 50, and
    // IsEnteringMap50(51) is false on every map.
    const Map maps[] = {{0, true, false, true},    {18, true, false, true},  {30, true, false, true},
                        {50, false, false, false}, {99, false, false, true}, {100, false, true, true},
                        {120, false, true, true},  {121, false, false, true}};
    for (const Map& m : maps)
    {
        pd.MapId = m.id;
        EXPECT_EQ(pd.IsMusicMutedMap(), m.muted) << m.id;
        EXPECT_EQ(pd.IsMapId100to120(), m.range) << m.id;
        EXPECT_EQ(pd.IsEnteringMap50(50), m.entering50) << m.id;
        EXPECT_FALSE(pd.IsEnteringMap50(51));
    }

    // VolumeBgm and MusicSwitch are globals, so they are saved here and restored at the end for
    // the tests that follow.
    const int32_t volume = VolumeBgm;
    const uint8_t music = MusicSwitch;
    VolumeBgm = 5, MusicSwitch = 1;
    pd.MapId = 18;
    pd.UpdateMapBgmVolume();
    // Map 18 is muted, yet with no region set nothing changes.
    EXPECT_EQ(VolumeBgm, 5) << "only region 1 mutes maps";
    {
        // The region holds only for this block.
        ScopedServiceRegion region(1);
        bool sheet = false;
        pd.Hooks.HasOptionsSheet = [&] { return sheet; };
        pd.UpdateMapBgmVolume(); // no interface yet: saved and zeroed
        EXPECT_EQ(VolumeBgm, 0);
        EXPECT_EQ(MusicSwitch, 0);
        sheet = true;
        // Moving to map 1 puts back the 5 and 1 saved when map 18 was muted.
        pd.MapId = 1;
        pd.UpdateMapBgmVolume();
        EXPECT_EQ(VolumeBgm, 5);
        EXPECT_EQ(MusicSwitch, 1);
        // Map 105 is not in the muted list of IsMusicMutedMap, but it is in the 100-120 range, and
        // that range mutes as well.
        pd.MapId = 105;
        pd.UpdateMapBgmVolume();
        EXPECT_EQ(VolumeBgm, 0);
        EXPECT_EQ(MusicSwitch, 0);
        pd.MapId = 2;
        pd.UpdateMapBgmVolume();
        EXPECT_EQ(VolumeBgm, 5);
    }
    VolumeBgm = volume;
    MusicSwitch = music;
}

TEST(PlayerDataDisplayTest, NpcVoicesInRandomOrderUntilOnePlays)
{
    testkit::FakeGlobalDefine features;
    // The fake feature table stays installed for the whole test, so features.Set changes what
    // PlayNpcVoice reads.
    testkit::ScopedFeatureTable installed(&features);
    CPlayerData pd;
    std::vector<std::string> tried;
    bool plays = false;
    // The hook records every wave path that PlayNpcVoice tries. Its return value says whether the
    // sound played, and each voice is expected at distance 1000.
    pd.Hooks.PlayCameraSoundChecked = [&](const char* wave, float distance)
    {
        EXPECT_EQ(distance, 1000.0f);
        tried.push_back(wave);
        return plays;
    };
    const bool voices = VoiceNpc;
    VoiceNpc = true;
    pd.PlayNpcVoice(1, 4);
    EXPECT_TRUE(tried.empty()) << "feature 61 off";
    features.Set(61, true);

    // The same seed draws the same indexes: the run-time library's rand() % 5.
    platform::Srand(7);
    std::vector<int> draws;
    for (int i = 0; i < 40; ++i)
        draws.push_back(platform::Rand() % 5);
    // Reseeding replays those same draws inside PlayNpcVoice.
    platform::Srand(7);
    pd.PlayNpcVoice(1, 4);
    bool seen[5] = {};
    size_t next = 0;
    std::vector<std::string> expected;
    // Each failed play moves on to the next drawn index that has not been tried yet. Repeats in
    // the draws are skipped, and the loop stops once all five indexes 0 to 4 are used. With NPC 1
    // and 4 the paths are "Ment/ment_1_4_00<i>.wav".
    for (int seenCount = 0; seenCount < 5; ++next)
    {
        if (seen[draws[next]])
            continue;
        seen[draws[next]] = true, ++seenCount;
        expected.push_back("Ment/ment_1_4_00" + std::to_string(draws[next]) + ".wav");
    }
    EXPECT_EQ(tried, expected) << "every index tried once, in the order drawn";

    tried.clear();
    // Once a play succeeds, no further index is tried.
    plays = true;
    pd.PlayNpcVoice(2, 9);
    EXPECT_EQ(tried.size(), 1u);
    VoiceNpc = false;
    tried.clear();
    pd.PlayNpcVoice(2, 9);
    EXPECT_TRUE(tried.empty());
    VoiceNpc = voices;
    // Seed 1 is the C library's starting seed, so later tests see rand() as if it had never been
    // seeded.
    platform::Srand(1);
}

} // namespace
