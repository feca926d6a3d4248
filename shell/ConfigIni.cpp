/*
 * Reads CONFIG.INI into process-wide settings and derives the values that depend on them.
 * LoadConfigIniFrom loads the deployment values and resets the start values and view distances. It
 * then records the path, runs the video, sound, user and key readers, copies the fog targets into
 * FogStart and FogEnd, and finally picks the login server. Every reader goes through ReadValue on
 * ConfigIniPath, so the path must be set before any of them runs. GetViewRange later hands these
 * distances to the world render and shortens most kinds inside a dungeon.
 */
#include "shell/ConfigIni.h"

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "platform/profile/Profile.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Process.h"
#include "platform/text/TextCodec.h"
#include "shell/Deployment.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"

#include <cstdio>
#include <cstring>
#include <utility>

// Empty until LoadConfigIniFrom stores the path it reads.
std::string ConfigIniPath;

int32_t TutorialMouse = 1, TutorialMove = 1, TutorialSkill = 1, TutorialQuest = 1, TutorialLevelUp = 1,
        TutorialItem = 1;

bool FullScreen = true;
int32_t ScreenWidth = DefaultScreenWidth;
int32_t ScreenHeight = DefaultScreenHeight;
bool Color32 = true;
int32_t GlowLevel = 2;
int32_t GammaLevel = 2;
int32_t RangeLevel = 0;
int32_t TextureLevel = 0;
int32_t TextureSizeLimit = 0;
bool ShadowsOn = false;
bool WaterReflection = false;
bool ShowCapes = true;
bool ShowHelmets = true;
bool ShowWeaponEffects = true;
bool QuickSlotLock = false;
int32_t ScreenLayout = 2;
float AspectRatio = 1.25f;

int32_t VolumeBgm = 6, VolumeEffect = 6, VolumeWorld = 6;
uint8_t MusicSwitch = 1;
bool VoiceChar = true, VoiceNpc = true, DangerDetect = true;

bool UseMouse = true, InvertMouse = false, InvertMouseUpDown = false;
int32_t MouseSensitivity = 3;
bool ShowMyName = true, ShowUserNames = true, ShowMonsterNames = true;
bool UseFilter = true;
bool ShowInterface = true;
bool RejectFight = false, RejectParty = false, WarningMsg = true, RejectTrade = false, UiReopen = true,
     ScreenSwing = true, TalkBalloon = true, HideDamage = false;
int32_t WhisperSwitch = 0;

// KeyBindings starts as a copy of these defaults, so it holds usable keys even if ReadKeySettings
// never runs.
const int32_t DefaultKeyBindings[kKeyBindingCount] = {30, 17, 16, 15, 46, 32, 31, 18, 17, 57,
                                                      20, 37, 22, 24, 47, 23, 48, 34, 50, 1};
const int32_t DefaultExtraKeyBindings[kExtraKeyBindingCount] = {79, 80, 81, 75, 76, 77, 71, 72, 73, 82};
int32_t KeyBindings[kKeyBindingCount] = {30, 17, 16, 15, 46, 32, 31, 18, 17, 57,
                                         20, 37, 22, 24, 47, 23, 48, 34, 50, 1};
int32_t ExtraKeyBindings[kExtraKeyBindingCount] = {79, 80, 81, 75, 76, 77, 71, 72, 73, 82};

// Holds the built-in address until LoadConfigIniFrom writes the deployment's choice.
char LoginServerAddress[kLoginServerAddressSize] = "127.0.0.1";

float NearClip = 0.1f;
bool InterfaceSwitch = true;
float FreeCameraSpeed = 5.0f;
int32_t CameraSwitch1 = 0, CameraSwitch2 = 1;
int32_t WorldRenderSwitch = 1;
float FogStart = 200.0f, FogEnd = 400.0f;
float WeatherFogOffset = 0.0f;

float ViewDistances[kViewRangeKinds] = {400, 200, 400, 400, 350, 150, 90, 10, 90};
// FarClip aliases kind 0, so ApplyViewDefaults and SetViewRangeLevel change it too.
float& FarClip = ViewDistances[0];

// Null until an implementation is installed; GetViewRange calls through it for most kinds.
IViewRangeWorld* ViewRangeWorld = nullptr;

namespace
{

constexpr size_t kValueBufferSize = 260;

std::string ReadValue(const char* section, const char* key)
{
    // The empty default makes a missing key and an empty key look the same to every reader below.
    return platform::profile::GetString(section, key, "", ConfigIniPath, kValueBufferSize);
}

// A missing or empty key gives the default.
void ReadBool(const char* section, const char* key, bool& value, bool defaultValue)
{
    std::string v = ReadValue(section, key);
    // Only the exact upper-case text FALSE gives false: "false", "0" or "NO" all read as true.
    value = v.empty() ? defaultValue : v != "FALSE";
}

// atoi: leading blanks, optional sign, digits; anything else gives 0. Saturates instead of
// overflowing.
int32_t ParseAtoi(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() &&
           (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // The value is kept in 64 bits and clamped at 2^31 while digits accumulate, so long digit runs
    // cannot overflow. 2^31 is kept so that "-2147483648" negates to exactly INT32_MIN.
    int64_t v = 0;
    // Stops at the first non-digit, so "12abc" gives 12 and "abc" gives 0.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    {
        v = v * 10 + (s[i] - '0');
        if (v > int64_t(INT32_MAX) + 1)
            v = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        v = -v;
    // Only the positive side can exceed the range: "99999999999" clamps to 2147483648 in the loop
    // and to INT32_MAX here, while its negative becomes INT32_MIN.
    if (v > INT32_MAX)
        v = INT32_MAX;
    return static_cast<int32_t>(v);
}

// Returns false only for a missing or empty key. Non-numeric text still returns true with 0, which
// ReadKeySettings then rejects through its range check.
bool ReadInt(const char* section, const char* key, int32_t& value, int32_t defaultValue)
{
    std::string v = ReadValue(section, key);
    if (v.empty())
    {
        value = defaultValue;
        return false;
    }
    value = ParseAtoi(v);
    return true;
}

// One display mode the interface supports, with the layout index used for it.
struct Resolution
{
    int32_t width, height, layout;
    bool ownAspect; // width / height instead of 1.25
};

// The display modes the interface has layouts for.
constexpr Resolution kResolutions[] = {
    {800, 600, 0, false},  {1280, 1024, 2, false}, {1360, 768, 3, true}, {1920, 1200, 4, true},
    {1680, 1050, 5, true}, {1280, 720, 6, true},   {1600, 900, 7, true}, {1024, 768, 1, false},
};

bool IsSupportedMode(int32_t width, int32_t height)
{
    for (const Resolution& r : kResolutions)
        if (r.width == width && r.height == height)
            return true;
    return false;
}

// Restores the same distances ViewDistances starts with, so a second load does not start from an
// earlier RANGE level. Kinds 3 and 7 are set nowhere else in this file.
void ApplyViewDefaults()
{
    const float defaults[kViewRangeKinds] = {400, 200, 400, 400, 350, 150, 90, 10, 90};
    std::memcpy(ViewDistances, defaults, sizeof(defaults));
}

// Starts from the region's default server. A known TEST_IP keyword replaces it, and a known
// INTERNAL_TEST_IP keyword then replaces that. INTERNAL_TEST_IP is only looked at when TEST_IP is
// non-empty.
void ReadLoginSettings()
{
    std::string address = DeploymentLoginServer(ServiceRegion);
    std::string testIp = ReadValue("LOGIN", "TEST_IP");
    if (!testIp.empty())
    {
        std::string chosen;
        if (DeploymentTestServer(testIp, chosen))
            address = chosen;
        std::string internalIp = ReadValue("LOGIN", "INTERNAL_TEST_IP");
        if (!internalIp.empty() && DeploymentInternalTestServer(internalIp, chosen))
            address = chosen;
    }
    // Deployment addresses pass IsDottedIpv4, which allows at most 15 characters, so they fit the
    // 16-byte field with its terminator.
    platform::text::CopyToField(LoginServerAddress, address);
}

} // namespace

// Unlisted sizes get layout 1, the index that 1024x768 also has. For example, 1920x1200 gives 4.
int32_t LayoutForResolution(int32_t width, int32_t height)
{
    for (const Resolution& r : kResolutions)
        if (r.width == width && r.height == height)
            return r.layout;
    return 1;
}

// Only the wide modes use their own ratio: 1920x1200 gives 1.6, while 800x600, 1280x1024 and any
// unlisted size give 1.25.
float AspectForResolution(int32_t width, int32_t height)
{
    for (const Resolution& r : kResolutions)
        if (r.width == width && r.height == height && r.ownAspect)
            return static_cast<float>(width) / static_cast<float>(height);
    return 1.25f;
}

// Level 6 gives 0, level 3 gives -2500 and level 0 gives -5000. Level 1 gives -4166, because the
// cast truncates -4166.67 toward zero.
int32_t VolumeLevelToHundredthsDb(int32_t level)
{
    return static_cast<int32_t>(static_cast<double>(level) / 6.0 * 5000.0 - 5000.0);
}

void SetViewRangeLevel(int32_t level)
{
    static const float kTable[3][6] = {
        // kinds 0, 1, 2, 4, 5, 6 (and 8)
        {200, 150, 200, 200, 80, 60},
        {300, 200, 300, 250, 100, 80},
        {400, 200, 400, 350, 150, 100},
    };
    // An out-of-range level returns before touching any distance.
    if (level < 0 || level > 2)
        return;
    // Each row lists kinds 0, 1, 2, 4, 5 and 6. At level 1, for example, the far clip becomes 300
    // and the fog targets become 200 and 300.
    const float* row = kTable[level];
    ViewDistances[0] = row[0];
    ViewDistances[1] = row[1];
    ViewDistances[2] = row[2];
    ViewDistances[4] = row[3];
    ViewDistances[5] = row[4];
    ViewDistances[6] = row[5];
    // Kind 8 reuses kind 6's column, so both get the same distance. Kinds 3 and 7 keep their
    // current values.
    ViewDistances[8] = row[5];
}

float GetViewRange(uint32_t kind)
{
    bool loginScreen = ScreenState == StateLogin;
    // With the login-fade feature on, the login screen draws at 10000 for every kind, whatever the
    // dungeon state.
    if (FeatureDefined(Feature::LoginFade) && loginScreen)
        return 10000.0f;
    switch (kind)
    {
    case 1:
    case 2:
    case 7:
        // The fog targets and the shadow distance ignore the dungeon rule. FogStart and FogEnd
        // are the current fog, which the world render moves toward these targets.
        return ViewDistances[kind];
    default:
        break;
    }
    // Every kind except 1, 2 and 7 reaches this call, so ViewRangeWorld must be installed before
    // they are asked for.
    const bool shortRange = ViewRangeWorld->InDungeonWithoutOverride();
    if (kind == 0 || kind == 3 || kind == 4)
        return shortRange ? 100.0f : ViewDistances[kind];
    if (kind == 5 || kind == 6 || kind == 8)
        return shortRange ? 50.0f : ViewDistances[kind];
    // Kinds 9 and above end here with a fixed 50.
    return 50.0f;
}

void ReadVideoSettings()
{
    const std::pair<const char*, int32_t*> tutorials[] = {
        {"MOUSE", &TutorialMouse}, {"MOVE", &TutorialMove},       {"SKILL", &TutorialSkill},
        {"QUEST", &TutorialQuest}, {"LEVELUP", &TutorialLevelUp}, {"ITEM", &TutorialItem},
    };
    // Each tutorial flag becomes 0 only when its key reads false; a missing key leaves the
    // tutorial on.
    for (const auto& [key, flag] : tutorials)
    {
        bool show = true;
        ReadBool("TUTORIAL", key, show, true);
        *flag = show ? 1 : 0;
    }

    ReadBool("VIDEO", "FULLSCREEN", FullScreen, true);
    int32_t width = 0, height = 0;
    // A non-numeric SIZE_X reads 0, so it falls to the default mode below.
    ReadInt("VIDEO", "SIZE_X", width, DefaultScreenWidth);
    ReadInt("VIDEO", "SIZE_Y", height, DefaultScreenHeight);
    // Only the display modes the interface has layouts for; anything else takes the default.
    if (IsSupportedMode(width, height))
    {
        ScreenWidth = width;
        ScreenHeight = height;
    }
    else
    {
        ScreenWidth = DefaultScreenWidth;
        ScreenHeight = DefaultScreenHeight;
    }
    // The size is now always a listed mode, because the default 1280x1024 is listed, so the layout
    // never takes the unlisted fallback here.
    ScreenLayout = LayoutForResolution(ScreenWidth, ScreenHeight);
    AspectRatio = AspectForResolution(ScreenWidth, ScreenHeight);

    int32_t color = 0;
    ReadInt("VIDEO", "COLOR", color, 32);
    // Only exactly 16 selects 16-bit colour; any other number, including 0 from bad text, keeps
    // 32.
    Color32 = color != 16;
    ReadInt("VIDEO", "GLOW_LEVEL", GlowLevel, 2);
    ReadInt("VIDEO", "GAMMA", GammaLevel, 2);

    // A missing RANGE means MIDDLE, but an unknown word leaves RangeLevel and the view distances
    // as they were. After ApplyViewDefaults, those distances are the start values, not any level's
    // row.
    std::string range = ReadValue("VIDEO", "RANGE");
    if (range.empty())
        range = "MIDDLE";
    if (range == "HIGH")
        RangeLevel = 2;
    else if (range == "MIDDLE")
        RangeLevel = 1;
    else if (range == "LOW")
        RangeLevel = 0;
    if (range == "HIGH" || range == "MIDDLE" || range == "LOW")
        SetViewRangeLevel(RangeLevel);

    std::string texture = ReadValue("VIDEO", "TEXTURE");
    // A missing TEXTURE means HIGH; an unknown word keeps the previous level and size limit.
    if (texture.empty())
        texture = "HIGH";
    if (texture == "HIGH")
    {
        TextureLevel = 2;
        TextureSizeLimit = -1;
    }
    else if (texture == "MIDDLE")
    {
        TextureLevel = 1;
        TextureSizeLimit = 128;
    }
    else if (texture == "LOW")
    {
        TextureLevel = 0;
        TextureSizeLimit = 64;
    }

    // A missing SHADOW key turns shadows on, even though LoadConfigIniFrom set them off just
    // before.
    ReadBool("VIDEO", "SHADOW", ShadowsOn, true);
    ReadBool("VIDEO", "WATER", WaterReflection, false);
    ReadBool("VIDEO", "CLOAK", ShowCapes, true);
    ReadBool("VIDEO", "HELMET", ShowHelmets, true);
    ReadBool("VIDEO", "WEAPONEFF", ShowWeaponEffects, true);
    ReadBool("VIDEO", "SKILLWNDLOCK", QuickSlotLock, false);
}

void PassSoundSettings()
{
    // Before the sound manager exists this sends nothing, and the read levels wait in the globals.
    if (!TheSoundManager)
        return;
    TheSoundManager->SetBgmVolume(VolumeLevelToHundredthsDb(VolumeBgm));
    TheSoundManager->SetEffectVolume(VolumeLevelToHundredthsDb(VolumeEffect));
    TheSoundManager->SetWorldVolume(VolumeLevelToHundredthsDb(VolumeWorld));
    TheSoundManager->SetDangerDetect(DangerDetect);
}

void PassMouseSensitivity()
{
    if (TheInput)
        TheInput->m_mouseSensitivity = MouseSensitivity;
}

void ReadSoundSettings()
{
    ReadInt("SOUND", "VOL_BGM", VolumeBgm, 6);
    ReadInt("SOUND", "VOL_EFFECT", VolumeEffect, 6);
    ReadInt("SOUND", "VOL_WORLD", VolumeWorld, 6);
    ReadBool("SOUND", "VOICE_CHAR", VoiceChar, true);
    ReadBool("SOUND", "VOICE_NPC", VoiceNpc, true);
    ReadBool("SOUND", "DANGER_DETECT", DangerDetect, true);
    // The volumes go to the sound manager only after all three are read, each converted by
    // VolumeLevelToHundredthsDb.
    PassSoundSettings();
}

void ReadUserSettings()
{
    ReadBool("USER", "USE_MOUSE", UseMouse, true);
    ReadBool("USER", "INV_MOUSE", InvertMouse, false);
    ReadBool("USER", "INV_MOUSE_UPDOWN", InvertMouseUpDown, false);
    ReadInt("USER", "MOUSE_SENSITIVITY", MouseSensitivity, 3);
    PassMouseSensitivity();
    ReadBool("USER", "MY_NAME", ShowMyName, true);
    ReadBool("USER", "USER_NAME", ShowUserNames, true);
    ReadBool("USER", "MONSTER_NAME", ShowMonsterNames, true);
    ReadBool("USER", "USE_FILTER", UseFilter, true);
    ReadBool("USER", "SHOW_INTERFACE", ShowInterface, true);
    // The interface switch follows SHOW_INTERFACE, which overrides the true start value that
    // LoadConfigIniFrom set.
    InterfaceSwitch = ShowInterface;
    ReadBool("USER", "REJECT_FIGHT", RejectFight, false);
    ReadBool("USER", "REJECT_PARTY", RejectParty, false);
    ReadBool("USER", "WARNING_MSG", WarningMsg, true);
    ReadBool("USER", "REJECT_TRADE", RejectTrade, false);
    ReadBool("USER", "UI_REOPEN", UiReopen, true);
    ReadBool("USER", "SCREEN_SWING", ScreenSwing, true);
    ReadBool("USER", "TALK_BALLOON", TalkBalloon, true);
    ReadBool("USER", "HIDE_DAMAGE", HideDamage, false);
}

void ReadKeySettings()
{
    // Key values index 256-entry key tables: only 1..255 are taken.
    char key[32];
    for (int i = 0; i < kKeyBindingCount; ++i)
    {
        // The keys are named KEY0..KEY19 here and ADD_KEY0..ADD_KEY9 below.
        std::snprintf(key, sizeof(key), "KEY%d", i);
        int32_t v = 0;
        // A missing key, text that reads as 0, or a value outside 1..255 all fall back to that
        // slot's default. For example, KEY3=300 keeps 15.
        KeyBindings[i] = ReadInt("OPTION", key, v, 0) && v >= 1 && v <= 255 ? v : DefaultKeyBindings[i];
    }
    for (int i = 0; i < kExtraKeyBindingCount; ++i)
    {
        std::snprintf(key, sizeof(key), "ADD_KEY%d", i);
        int32_t v = 0;
        ExtraKeyBindings[i] =
            ReadInt("OPTION", key, v, 0) && v >= 1 && v <= 255 ? v : DefaultExtraKeyBindings[i];
    }
}

void LoadConfigIniFrom(const std::string& path)
{
    // The deployment must be loaded first, because both the login address below and
    // ReadLoginSettings read it.
    LoadDeployment();
    // Start values, then the region's default login server.
    Color32 = true;
    ShadowsOn = false;
    WaterReflection = false;
    NearClip = 0.1f;
    InterfaceSwitch = true;
    FreeCameraSpeed = 5.0f;
    CameraSwitch1 = 0;
    CameraSwitch2 = 1;
    WorldRenderSwitch = 1;
    WeatherFogOffset = 0.0f;
    platform::text::CopyToField(LoginServerAddress, DeploymentLoginServer(ServiceRegion));

    // The distances return to their defaults before RANGE is applied, so every load starts from
    // the same values.
    ApplyViewDefaults();
    // Must come before the readers, since ReadValue reads ConfigIniPath.
    ConfigIniPath = path;
    ReadVideoSettings();
    ReadSoundSettings();
    ReadUserSettings();
    ReadKeySettings();
    // The current fog starts at its targets: with RANGE=MIDDLE, FogStart is 200 and FogEnd is 300.
    FogStart = ViewDistances[1];
    FogEnd = ViewDistances[2];
    // Runs last, so it overwrites the address set above with any test-server choice.
    ReadLoginSettings();
}

std::string ConfigIniFilePath()
{
    std::string exe = platform::ExecutablePath();
    // Keeps everything up to and including the last '/': /opt/game/client gives
    // /opt/game/CONFIG.INI. A path without '/' gives a bare CONFIG.INI, which is relative to the
    // working directory.
    size_t slash = exe.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    return folder + "CONFIG.INI";
}

void LoadConfigIni()
{
    LoadConfigIniFrom(ConfigIniFilePath());
}
