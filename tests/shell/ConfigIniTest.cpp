/*
 * Tests reading CONFIG.INI through LoadConfigIniFrom into the shell's global settings: the
 * defaults when the file is missing, a round trip of every key, how booleans, resolutions, colour,
 * range, volumes and key codes are parsed, and how the login address is picked from
 * data/Deployment.cfg. Each test runs in a fresh temporary folder that is the working folder.
 * shellValues puts back the shell globals a test changes. TearDown then resets the deployment and
 * reloads from a file that does not exist, so the next test starts from the built-in values.
 */
#include "shell/ConfigIni.h"
#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "platform/profile/Profile.h"
#include "shell/Deployment.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ConfigIniFixture : public ::testing::Test
{
protected:
    // Whatever of shell/ the test changes is put back.
    testkit::ScopedShellValues shellValues;
    void SetUp() override { cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path()); }
    // The working folder is restored before the deployment is reset, and the reload from the
    // missing none.ini puts back the defaults, as MissingFileGivesTheDefaults shows a missing file
    // does.
    void TearDown() override
    {
        cwd.reset();
        ResetDeployment();
        // Back to the built-in values for the next test.
        LoadConfigIniFrom((dir.Path() / "none.ini").string());
    }

    // Each call replaces the whole file before reading it.
    void Load(const std::string& ini)
    {
        dir.Write("CONFIG.INI", ini);
        LoadConfigIniFrom(dir.File("CONFIG.INI"));
    }

    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
};

TEST_F(ConfigIniFixture, MissingFileGivesTheDefaults)
{
    LoadConfigIniFrom(dir.File("CONFIG.INI"));
    EXPECT_TRUE(FullScreen);
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_EQ(ScreenHeight, 1024);
    EXPECT_EQ(ScreenLayout, 2);
    // The default 1280x1024 mode gives layout 2 and aspect 1280 / 1024 = 1.25.
    EXPECT_FLOAT_EQ(AspectRatio, 1.25f);
    EXPECT_TRUE(Color32);
    EXPECT_EQ(GlowLevel, 2);
    EXPECT_EQ(GammaLevel, 2);
    EXPECT_EQ(RangeLevel, 1);
    EXPECT_EQ(TextureLevel, 2);
    EXPECT_EQ(TextureSizeLimit, -1);
    EXPECT_TRUE(ShadowsOn);
    EXPECT_FALSE(WaterReflection);
    EXPECT_EQ(VolumeBgm, 6);
    EXPECT_EQ(VolumeEffect, 6);
    EXPECT_EQ(VolumeWorld, 6);
    for (int i = 0; i < kKeyBindingCount; ++i)
        EXPECT_EQ(KeyBindings[i], DefaultKeyBindings[i]);
    EXPECT_STREQ(LoginServerAddress, "127.0.0.1");
    EXPECT_FLOAT_EQ(FarClip, 300.0f);
    EXPECT_FLOAT_EQ(GetViewRange(1), 200.0f);
    EXPECT_FLOAT_EQ(GetViewRange(2), 300.0f);
    EXPECT_FLOAT_EQ(NearClip, 0.1f);
    // The path is recorded even though the file did not exist.
    EXPECT_EQ(ConfigIniPath, dir.File("CONFIG.INI"));
}

TEST_F(ConfigIniFixture, SampleFileAndEveryKeyRoundTrip)
{
    Load(mkdata::DefaultConfigIni());
    EXPECT_FALSE(FullScreen) << "the sample runs in a window";
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_TRUE(UseFilter);

    // Every key set to a value other than its default, then read back.
    std::string path = dir.File("CONFIG.INI");
    // An ASSERT inside the lambda returns only from the lambda, yet gtest still records the
    // failure for the test.
    auto set = [&](const char* s, const char* k, const char* v)
    { ASSERT_TRUE(platform::profile::WriteString(s, k, v, path)); };
    for (const char* k : {"MOUSE", "MOVE", "SKILL", "QUEST", "LEVELUP", "ITEM"})
        set("TUTORIAL", k, "FALSE");
    set("VIDEO", "FULLSCREEN", "FALSE");
    set("VIDEO", "SIZE_X", "1600");
    set("VIDEO", "SIZE_Y", "900");
    set("VIDEO", "COLOR", "16");
    set("VIDEO", "GLOW_LEVEL", "0");
    set("VIDEO", "GAMMA", "4");
    set("VIDEO", "RANGE", "LOW");
    set("VIDEO", "TEXTURE", "LOW");
    for (const char* k : {"SHADOW", "CLOAK", "HELMET", "WEAPONEFF"})
        set("VIDEO", k, "FALSE");
    set("VIDEO", "WATER", "TRUE");
    set("VIDEO", "SKILLWNDLOCK", "1");
    set("SOUND", "VOL_BGM", "0");
    set("SOUND", "VOL_EFFECT", "3");
    set("SOUND", "VOL_WORLD", "1");
    for (const char* k : {"VOICE_CHAR", "VOICE_NPC", "DANGER_DETECT"})
        set("SOUND", k, "FALSE");
    for (const char* k : {"USE_MOUSE", "MY_NAME", "USER_NAME", "MONSTER_NAME", "USE_FILTER", "SHOW_INTERFACE",
                          "WARNING_MSG", "UI_REOPEN", "SCREEN_SWING", "TALK_BALLOON"})
        set("USER", k, "FALSE");
    for (const char* k :
         {"INV_MOUSE", "INV_MOUSE_UPDOWN", "REJECT_FIGHT", "REJECT_PARTY", "REJECT_TRADE", "HIDE_DAMAGE"})
        set("USER", k, "yes");
    set("USER", "MOUSE_SENSITIVITY", "7");
    set("OPTION", "KEY3", "200");
    set("OPTION", "ADD_KEY9", "2");

    // The sound manager and input object exist during the load so that volumes and mouse
    // sensitivity are handed to them; their values are read before they are destroyed.
    CreateSoundManager();
    CreateInput();
    LoadConfigIniFrom(path);
    const std::vector<int32_t> volumes = {TheSoundManager->GetBgmVolume(), TheSoundManager->GetEffectVolume(),
                                          TheSoundManager->GetWorldVolume()};
    EXPECT_EQ(TheInput->m_mouseSensitivity, 7) << "the sensitivity reaches the input object";
    DestroyInput();
    DestroySoundManager();

    EXPECT_FALSE(TutorialMouse || TutorialMove || TutorialSkill || TutorialQuest || TutorialLevelUp ||
                 TutorialItem);
    EXPECT_FALSE(FullScreen);
    EXPECT_EQ(ScreenWidth, 1600);
    EXPECT_EQ(ScreenHeight, 900);
    // 1600x900 is layout 7, with aspect 1600 / 900 taken from the size.
    EXPECT_EQ(ScreenLayout, 7);
    EXPECT_FLOAT_EQ(AspectRatio, 1600.0f / 900.0f);
    EXPECT_FALSE(Color32);
    EXPECT_EQ(GlowLevel, 0);
    EXPECT_EQ(GammaLevel, 4);
    EXPECT_EQ(RangeLevel, 0);
    // RANGE=LOW gives a far clip of 200 and fog from 150; TEXTURE=LOW limits textures to 64.
    EXPECT_FLOAT_EQ(FarClip, 200.0f);
    EXPECT_FLOAT_EQ(FogStart, 150.0f);
    EXPECT_EQ(TextureLevel, 0);
    EXPECT_EQ(TextureSizeLimit, 64);
    EXPECT_FALSE(ShadowsOn || ShowCapes || ShowHelmets || ShowWeaponEffects);
    EXPECT_TRUE(WaterReflection && QuickSlotLock);
    // VOL_BGM 0 gives SoundVolumeMin, VOL_EFFECT 3 gives −2500 and VOL_WORLD 1 gives −4166.
    EXPECT_EQ(volumes, (std::vector<int32_t>{SoundVolumeMin, -2500, -4166})) << "level 0 (-5000) is silence";
    EXPECT_FALSE(VoiceChar || VoiceNpc || DangerDetect);
    EXPECT_FALSE(UseMouse || ShowMyName || ShowUserNames || ShowMonsterNames || UseFilter || ShowInterface ||
                 WarningMsg || UiReopen || ScreenSwing || TalkBalloon);
    EXPECT_FALSE(InterfaceSwitch);
    EXPECT_TRUE(InvertMouse && InvertMouseUpDown && RejectFight && RejectParty && RejectTrade && HideDamage);
    EXPECT_EQ(MouseSensitivity, 7);
    EXPECT_EQ(KeyBindings[3], 200);
    EXPECT_EQ(ExtraKeyBindings[9], 2);
}

TEST_F(ConfigIniFixture, OnlyExactlyFalseTurnsABooleanOff)
{
    struct Case
    {
        const char* value;
        bool fullScreen;
    } cases[] = {{"false", true}, {"False", true}, {"0", true}, {"FALSE", false}, {"", true}};
    for (const Case& c : cases)
    {
        // The section and key are written in lower case and "FALSE" still takes effect, so names
        // match whatever their case while the value compares exactly.
        Load(std::string("[video]\nfullscreen=") + c.value + "\n");
        EXPECT_EQ(FullScreen, c.fullScreen) << c.value;
    }
}

TEST_F(ConfigIniFixture, ResolutionsLayoutsAndFallback)
{
    struct Case
    {
        const char* x;
        const char* y;
        int32_t width, height, layout;
        float aspect;
    } cases[] = {
        {"800", "600", 800, 600, 0, 1.25f},
        {"1024", "768", 1024, 768, 1, 1.25f},
        {"1280", "720", 1280, 720, 6, 1280.f / 720},
        {"1360", "768", 1360, 768, 3, 1360.f / 768},
        {"1920", "1200", 1920, 1200, 4, 1.6f},
        {"1680", "1050", 1680, 1050, 5, 1.6f},
        // Sizes without an interface layout fall back to the default mode.
        {"1280", "800", 1280, 1024, 2, 1.25f},
        {"0", "0", 1280, 1024, 2, 1.25f},
        {"-800", "600", 1280, 1024, 2, 1.25f},
        {"99999", "1024", 1280, 1024, 2, 1.25f},
    };
    for (const Case& c : cases)
    {
        Load(std::string("[VIDEO]\nSIZE_X=") + c.x + "\nSIZE_Y=" + c.y + "\n");
        EXPECT_EQ(ScreenWidth, c.width) << c.x << "x" << c.y;
        EXPECT_EQ(ScreenHeight, c.height) << c.x << "x" << c.y;
        EXPECT_EQ(ScreenLayout, c.layout) << c.x << "x" << c.y;
        EXPECT_FLOAT_EQ(AspectRatio, c.aspect) << c.x << "x" << c.y;
    }
}

TEST_F(ConfigIniFixture, ColourRangeTextureAndVolumes)
{
    for (const char* v : {"15", "24", "32"})
    {
        Load(std::string("[VIDEO]\nCOLOR=") + v + "\n");
        // Any colour value other than 16 keeps 32-bit colour.
        EXPECT_TRUE(Color32) << v;
    }
    Load("[VIDEO]\nCOLOR=16\n");
    EXPECT_FALSE(Color32);

    Load("[VIDEO]\nRANGE=high\nTEXTURE=huge\n");
    const float distances[] = {400, 200, 400, 400, 350, 150, 90, 10, 90};
    for (int k = 0; k < kViewRangeKinds; ++k)
        EXPECT_FLOAT_EQ(ViewDistances[k], distances[k]) << "kind " << k;

    Load("[VIDEO]\nRANGE=HIGH\n");
    EXPECT_FLOAT_EQ(GetViewRange(6), 100.0f);
    EXPECT_FLOAT_EQ(GetViewRange(8), 100.0f);
    EXPECT_FLOAT_EQ(GetViewRange(9), 50.0f);
    // GetViewRange asks ViewRangeWorld whether it is in a dungeon; this stub always says yes, and
    // the open-ground pointer is put back afterwards.
    struct Dungeon : IViewRangeWorld
    {
        bool InDungeonWithoutOverride() override { return true; }
    } dungeon;
    IViewRangeWorld* const openGround = ViewRangeWorld;
    ViewRangeWorld = &dungeon;
    EXPECT_FLOAT_EQ(GetViewRange(0), 100.0f);
    EXPECT_FLOAT_EQ(GetViewRange(5), 50.0f);
    EXPECT_FLOAT_EQ(GetViewRange(2), 400.0f) << "fog distances ignore the dungeon rule";
    ViewRangeWorld = openGround;

    ScreenState = StateLogin;
    EXPECT_FLOAT_EQ(GetViewRange(0), 400.0f) << "no feature table yet";
    CGlobalDefine table;
    TheGlobalDefine = &table;
    // On the login screen kind 0 reaches 10000 only once a feature table is set; without one it
    // keeps 400.
    EXPECT_FLOAT_EQ(GetViewRange(0), 10000.0f);
    TheGlobalDefine = nullptr;
    ScreenState = StateLogos;

    EXPECT_EQ(VolumeLevelToHundredthsDb(0), -5000);
    EXPECT_EQ(VolumeLevelToHundredthsDb(1), -4166);
    EXPECT_EQ(VolumeLevelToHundredthsDb(3), -2500);
    EXPECT_EQ(VolumeLevelToHundredthsDb(6), 0);
    // The expected values fit (level − 6) × 5000 / 6 with the fraction dropped: level 1 gives
    // −25000 / 6 = −4166.7, kept as −4166.
    EXPECT_EQ(VolumeLevelToHundredthsDb(12), 5000);
}

TEST_F(ConfigIniFixture, KeyValuesOutsideTheKeyTablesKeepTheDefault)
{
    Load("[OPTION]\nKEY0=0\nKEY1=256\nKEY2=-5\nKEY3=abc\nKEY4=255\nKEY5=1\nADD_KEY0=1000\nADD_KEY1= 12x\n");
    // KEY0=0, KEY1=256, KEY2=-5 and KEY3=abc each keep their defaults, while 255 and 1 are taken;
    // ADD_KEY0=1000 keeps 79, and " 12x" reads as 12 despite the leading blank and trailing
    // letters.
    EXPECT_EQ(KeyBindings[0], 30);
    EXPECT_EQ(KeyBindings[1], 17);
    EXPECT_EQ(KeyBindings[2], 16);
    EXPECT_EQ(KeyBindings[3], 15);
    EXPECT_EQ(KeyBindings[4], 255);
    EXPECT_EQ(KeyBindings[5], 1);
    EXPECT_EQ(ExtraKeyBindings[0], 79);
    EXPECT_EQ(ExtraKeyBindings[1], 12);
}

TEST_F(ConfigIniFixture, LoginServerComesFromTheDeployment)
{
    dir.Write("data/Deployment.cfg",
              "[LoginServer]\n7=127.0.0.5\n1=127.0.0.6\n[TestServer]\nJAPAN=127.0.0.7\n"
              "KOREA=not-an-address\n[InternalTestServer]\nTAIWAN=127.0.0.8\n");
    Load("");
    EXPECT_STREQ(LoginServerAddress, "127.0.0.5");
    Load("[LOGIN]\nTEST_IP=JAPAN\n");
    EXPECT_STREQ(LoginServerAddress, "127.0.0.7");
    Load("[LOGIN]\nTEST_IP=KOREA\n");
    EXPECT_STREQ(LoginServerAddress, "127.0.0.1") << "an invalid address keeps the built-in one";
    Load("[LOGIN]\nTEST_IP=japan\n");
    EXPECT_STREQ(LoginServerAddress, "127.0.0.5") << "keywords compare exactly";
    Load("[LOGIN]\nTEST_IP=JAPAN\nINTERNAL_TEST_IP=TAIWAN\n");
    EXPECT_STREQ(LoginServerAddress, "127.0.0.8");
    Load("[LOGIN]\nINTERNAL_TEST_IP=TAIWAN\n");
    EXPECT_STREQ(LoginServerAddress, "127.0.0.5") << "INTERNAL_TEST_IP alone has no effect";
    EXPECT_TRUE(IsDottedIpv4("255.255.255.255"));
    // Rejected in turn: a part above 255, three parts, five parts, letters, an empty part, an
    // empty string, and a four-digit part.
    for (const char* bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "a.b.c.d", "1..2.3", "", "0001.2.3.4"})
        EXPECT_FALSE(IsDottedIpv4(bad)) << bad;
}

} // namespace
