/*
 * Tests COptionIniWriter::WriteSettings, which writes one option page's working set into
 * CONFIG.INI and sets the matching running globals. Each test points ConfigIniPath at a temporary
 * directory holding a file with a VIDEO key and a window position. It then writes one page and
 * compares what Python's configparser reads back, which checks the sections, the key order and the
 * keeping of existing keys with a reader that does not share the code under test. Pages 1 to 3
 * write VIDEO, SOUND and USER, pages 4 and 5 write the OPTION key bindings, and the other pages
 * tried write nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/CGlow.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/TempDir.h"
#include "ui/sheets/COptionIniWriter.h"
#include "ui/sheets/COptionWorkingSet.h"

namespace
{

// What Python's configparser reads back from CONFIG.INI: "SECTION KEY=VALUE" lines, in file order.
std::string ReadBack(const testkit::TempDir& dir)
{
    // interpolation=None stops configparser from treating '%' in values as a substitution.
    // optionxform=str keeps keys in upper case instead of lowercasing them. The output follows
    // section order, then key order within each section.
    return testkit::RunPython(dir, "read.py",
                              "import configparser, sys\n"
                              "c = configparser.ConfigParser(interpolation=None)\n"
                              "c.optionxform = str\n"
                              "c.read(sys.argv[1])\n"
                              "for s in c.sections():\n"
                              "    for k, v in c[s].items():\n"
                              "        print(s, k + '=' + v)\n",
                              {dir.File("CONFIG.INI")});
}

class OptionIniWriterTest : public ::testing::Test
{
protected:
    // Whatever of shell/ the test changes is put back.
    testkit::ScopedShellValues shellValues;
    void SetUp() override
    {
        // The saved path is put back in TearDown, so only this fixture's files are written.
        savedPath = ConfigIniPath;
        ConfigIniPath = dir.File("CONFIG.INI");
        // A file the player already has: other keys and a window position stay.
        dir.Write("CONFIG.INI",
                  "[VIDEO]\r\nFULLSCREEN=FALSE\r\n[INTERFACE_1024X768]\r\nSHEET_OPTION_POS_X=12\r\n");
        // Page 1 changes the screen globals, so they are saved here and restored after each test.
        savedFull = FullScreen;
        savedWidth = ScreenWidth;
        savedHeight = ScreenHeight;
        savedLayout = ScreenLayout;
        FullScreen = false;
    }
    void TearDown() override
    {
        // Tests point TheGlobalDefine at a CGlobalDefine on their own stack, so it must not
        // outlive the test.
        TheGlobalDefine = nullptr;
        ConfigIniPath = savedPath;
        FullScreen = savedFull;
        ScreenWidth = savedWidth;
        ScreenHeight = savedHeight;
        ScreenLayout = savedLayout;
    }

    testkit::TempDir dir;
    std::string savedPath;
    bool savedFull = false;
    int32_t savedWidth = 0, savedHeight = 0, savedLayout = 0;
};

// The read-back lines of the file written in SetUp. Every expectation keeps them, and new VIDEO
// keys come after FULLSCREEN and before the INTERFACE section.
const char* const kKept = "VIDEO FULLSCREEN=FALSE\n";
const char* const kPosition = "INTERFACE_1024X768 SHEET_OPTION_POS_X=12\n";

TEST_F(OptionIniWriterTest, GraphicsPageWritesItsKeysInOrderWithTheFeatureRows)
{
    struct Case
    {
        const char* name;
        int32_t region;
        bool table;
        const char* tail;
    };
    // The region and whether a feature table exists decide which of the WEAPONEFF and SKILLWNDLOCK
    // rows are written. Without a table neither row is written.
    const std::vector<Case> cases = {
        {"no feature table: neither WEAPONEFF nor SKILLWNDLOCK", 7, false, ""},
        {"features 4 and 44", 7, true, "VIDEO WEAPONEFF=FALSE\nVIDEO SKILLWNDLOCK=TRUE\n"},
        {"feature 4 only", 2, true, "VIDEO WEAPONEFF=FALSE\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file is rewritten for each case so keys from the previous case do not carry over.
        dir.Write("CONFIG.INI",
                  "[VIDEO]\r\nFULLSCREEN=FALSE\r\n[INTERFACE_1024X768]\r\nSHEET_OPTION_POS_X=12\r\n");
        ScopedServiceRegion region(c.region);
        CGlobalDefine table;
        TheGlobalDefine = c.table ? &table : nullptr;
        COptionWorkingSet w;
        // As the expectations show, Resolution 6 writes 1280x720 and sets ScreenLayout to 6. Color
        // 0 writes 16 and leaves Color32 false, Range 0 writes LOW and Texture 1 writes MIDDLE.
        // The six checks map in order to SHADOW, WATER, CLOAK, HELMET, WEAPONEFF and SKILLWNDLOCK.
        w.Resolution = 6;
        w.Color = 0;
        w.Glow = 1;
        w.Gamma = 4;
        w.Range = 0;
        w.Texture = 1;
        w.Checks = {false, true, false, true, false, true};
        COptionIniWriter::WriteSettings(1, w);
        EXPECT_EQ(ReadBack(dir),
                  std::string(kKept) +
                      "VIDEO SIZE_X=1280\nVIDEO SIZE_Y=720\nVIDEO COLOR=16\nVIDEO GLOW_LEVEL=1\n"
                      "VIDEO GAMMA=4\nVIDEO RANGE=LOW\nVIDEO TEXTURE=MIDDLE\nVIDEO SHADOW=FALSE\n"
                      "VIDEO WATER=TRUE\nVIDEO CLOAK=FALSE\nVIDEO HELMET=TRUE\n" +
                      c.tail + kPosition);
        EXPECT_EQ(ClientWidth, 1280);
        EXPECT_EQ(ClientHeight, 720);
        EXPECT_EQ(ScreenLayout, 6);
        EXPECT_FALSE(Color32);
        TheGlobalDefine = nullptr;
    }
}

// The graphics page's glow slider reaches the running glow, not only the file.
TEST_F(OptionIniWriterTest, GraphicsPageSetsTheRunningGlowsLevel)
{
    // The writer sets the glow object's level, so one must exist for this test. It is released at
    // the end.
    TheGlow = std::make_unique<CGlow>();
    struct Case
    {
        int32_t glow;
        bool active;
        uint32_t composite;
    };
    // Glow 4 gives composite alpha 50 and glow 1 gives 25. Glow 0 turns the level off and gives 0.
    for (const Case c : {Case{4, true, 50}, Case{0, false, 0}, Case{1, true, 25}})
    {
        COptionWorkingSet w;
        w.Resolution = 6;
        w.Glow = c.glow;
        COptionIniWriter::WriteSettings(1, w);
        EXPECT_EQ(GlowLevel, c.glow);
        EXPECT_EQ(TheGlow->level, c.glow);
        EXPECT_EQ(TheGlow->levelActive != 0, c.active) << "glow " << c.glow;
        EXPECT_EQ(TheGlow->compositeAlpha, c.composite) << "glow " << c.glow;
    }
    TheGlow.reset();
}

TEST_F(OptionIniWriterTest, AResolutionOutsideTheTableWritesNoSizeAndLevelsOutsideNoWord)
{
    COptionWorkingSet w;
    // Resolution -1 lies outside the resolution table, so no SIZE keys are written and
    // ScreenLayout keeps the 1 set below. Range 7 is outside the range levels and writes no RANGE
    // key, while Texture 2 writes HIGH.
    w.Resolution = -1;
    w.Range = 7;
    w.Texture = 2;
    ScreenLayout = 1;
    COptionIniWriter::WriteSettings(1, w);
    const std::string back = ReadBack(dir);
    EXPECT_EQ(back.find("SIZE_X"), std::string::npos);
    EXPECT_EQ(back.find("RANGE"), std::string::npos);
    EXPECT_NE(back.find("VIDEO TEXTURE=HIGH\n"), std::string::npos);
    EXPECT_EQ(ScreenLayout, 1);
}

TEST_F(OptionIniWriterTest, SoundPage)
{
    COptionWorkingSet w;
    w.VolumeBgm = 3;
    w.VolumeEffect = 0;
    w.VolumeWorld = 6;
    // The first three checks map in order to VOICE_CHAR, VOICE_NPC and DANGER_DETECT. SOUND is a
    // new section, so it comes after the file's existing sections.
    w.Checks = {true, false, true};
    COptionIniWriter::WriteSettings(2, w);
    EXPECT_EQ(ReadBack(dir),
              std::string(kKept) + kPosition +
                  "SOUND VOL_BGM=3\nSOUND VOL_EFFECT=0\nSOUND VOL_WORLD=6\nSOUND VOICE_CHAR=TRUE\n"
                  "SOUND VOICE_NPC=FALSE\nSOUND DANGER_DETECT=TRUE\n");
    EXPECT_EQ(VolumeBgm, 3);
}

TEST_F(OptionIniWriterTest, UserPageWithTheFilterForcedInThreeRegions)
{
    for (int32_t region : {7, 2, 11, 17})
    {
        SCOPED_TRACE(region);
        // The file is emptied for each case, so the read-back holds only the USER section.
        dir.Write("CONFIG.INI", "");
        ScopedServiceRegion scoped(region);
        COptionWorkingSet w;
        w.Sensitivity = 5;
        for (size_t i = 0; i < w.Checks.size(); ++i)
            w.Checks[i] = i % 2 == 1; // box 6 (USE_FILTER) off
        COptionIniWriter::WriteSettings(3, w);
        const char* filter = region == 7 ? "FALSE" : "TRUE";
        EXPECT_EQ(ReadBack(dir),
                  std::string("USER USE_MOUSE=FALSE\nUSER INV_MOUSE=TRUE\n"
                              "USER INV_MOUSE_UPDOWN=FALSE\nUSER MOUSE_SENSITIVITY=5\n"
                              "USER MY_NAME=TRUE\nUSER USER_NAME=FALSE\nUSER MONSTER_NAME=TRUE\n"
                              "USER USE_FILTER=") +
                      filter +
                      "\nUSER SHOW_INTERFACE=TRUE\nUSER REJECT_FIGHT=FALSE\n"
                      "USER REJECT_PARTY=TRUE\nUSER WARNING_MSG=FALSE\nUSER REJECT_TRADE=TRUE\n"
                      "USER UI_REOPEN=FALSE\nUSER SCREEN_SWING=TRUE\nUSER TALK_BALLOON=FALSE\n"
                      "USER HIDE_DAMAGE=TRUE\n");
        // SHOW_INTERFACE is written TRUE in every case, and the running InterfaceSwitch must
        // follow it.
        EXPECT_TRUE(InterfaceSwitch);
    }
}

TEST_F(OptionIniWriterTest, KeyPagesWriteAllThirtyBindingsThatReadBackUnchanged)
{
    COptionWorkingSet w;
    // Game and plus codes use different ranges, 100+i and 200+i, so a binding written under a
    // shifted index or to the wrong page shows up.
    for (int32_t i = 0; i < kKeyBindingCount; ++i)
        w.GameKeys[size_t(i)] = 100 + i;
    for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
        w.PlusKeys[size_t(i)] = 200 + i;
    for (int32_t page : {4, 5})
    {
        SCOPED_TRACE(page);
        dir.Write("CONFIG.INI", "");
        COptionIniWriter::WriteSettings(page, w);
        std::string expected;
        // Pages 4 and 5 both write every binding, the ADD_KEY entries before the KEY entries.
        for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
            expected += "OPTION ADD_KEY" + std::to_string(i) + "=" + std::to_string(200 + i) + "\n";
        for (int32_t i = 0; i < kKeyBindingCount; ++i)
            expected += "OPTION KEY" + std::to_string(i) + "=" + std::to_string(100 + i) + "\n";
        EXPECT_EQ(ReadBack(dir), expected);
        // The start-up reader takes them back as written.
        for (int32_t& k : KeyBindings)
            k = 0;
        for (int32_t& k : ExtraKeyBindings)
            k = 0;
        ReadKeySettings();
        for (int32_t i = 0; i < kKeyBindingCount; ++i)
            EXPECT_EQ(KeyBindings[i], 100 + i);
        for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
            EXPECT_EQ(ExtraKeyBindings[i], 200 + i);
    }
    // The defaults are put back so later tests do not see the codes written here.
    for (int32_t i = 0; i < kKeyBindingCount; ++i)
        KeyBindings[i] = DefaultKeyBindings[i];
    for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
        ExtraKeyBindings[i] = DefaultExtraKeyBindings[i];
}

TEST_F(OptionIniWriterTest, OtherPagesWriteNothing)
{
    // Every one of these pages leaves the file exactly as SetUp wrote it.
    for (int32_t page : {0, 6, 7, 17, -1})
        COptionIniWriter::WriteSettings(page, COptionWorkingSet{});
    EXPECT_EQ(ReadBack(dir), std::string(kKept) + kPosition);
}

} // namespace
