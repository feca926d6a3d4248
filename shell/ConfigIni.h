#pragma once

#include <cstdint>
#include <string>

// The user's settings of CONFIG.INI (beside the executable), read once at start-up by
// LoadConfigIni and written back by the options window. Values are process-wide.
//
// Value kinds: a boolean is false only for exactly "FALSE" (any other non-empty value is true); an
// integer is read like atoi; keywords compare exactly. A missing or empty key keeps the default.

// Path of CONFIG.INI: the executable's folder followed by "CONFIG.INI".
extern std::string ConfigIniPath;

// [TUTORIAL]: non-zero while the tutorial is still to be shown ("FALSE" reads 0, anything else 1);
// a tutorial window keeps its current page number in its flag.
extern int32_t TutorialMouse, TutorialMove, TutorialSkill, TutorialQuest, TutorialLevelUp, TutorialItem;

// [VIDEO]
// The screen size when the settings name none the interface has a layout for.
constexpr int32_t DefaultScreenWidth = 1280, DefaultScreenHeight = 1024;
extern bool FullScreen;
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern bool Color32;
extern int32_t GlowLevel;
extern int32_t GammaLevel;
extern int32_t RangeLevel;       // 0 LOW, 1 MIDDLE, 2 HIGH
extern int32_t TextureLevel;     // 0 LOW, 1 MIDDLE, 2 HIGH
extern int32_t TextureSizeLimit; // -1 none, 128, 64
extern bool ShadowsOn;
extern bool WaterReflection;
extern bool ShowCapes;
extern bool ShowHelmets;
extern bool ShowWeaponEffects;
extern bool QuickSlotLock;
// Derived from the resolution.
extern int32_t ScreenLayout;
extern float AspectRatio;

// [SOUND]
extern int32_t VolumeBgm, VolumeEffect, VolumeWorld; // levels 0..6 as read
extern bool VoiceChar, VoiceNpc, DangerDetect;
// The music switch beside the music volume (on unless a map mutes the music).
extern uint8_t MusicSwitch;

// [USER]
extern bool UseMouse, InvertMouse, InvertMouseUpDown;
extern int32_t MouseSensitivity;
extern bool ShowMyName, ShowUserNames, ShowMonsterNames;
extern bool UseFilter;
extern bool ShowInterface;
extern bool RejectFight, RejectParty, WarningMsg, RejectTrade, UiReopen, ScreenSwing, TalkBalloon, HideDamage;
extern int32_t WhisperSwitch; // set by the whisper handler; starts at 0

// [OPTION] key bindings (DirectInput scan codes).
constexpr int kKeyBindingCount = 20;
constexpr int kExtraKeyBindingCount = 10;
extern const int32_t DefaultKeyBindings[kKeyBindingCount];
extern const int32_t DefaultExtraKeyBindings[kExtraKeyBindingCount];
extern int32_t KeyBindings[kKeyBindingCount];
extern int32_t ExtraKeyBindings[kExtraKeyBindingCount];

// [LOGIN]
constexpr int kLoginServerAddressSize = 16;
extern char LoginServerAddress[kLoginServerAddressSize];

// Start values set by LoadConfigIni, not read from the file.
extern float NearClip;
extern bool InterfaceSwitch;
extern float FreeCameraSpeed;
extern int32_t CameraSwitch1, CameraSwitch2;
extern int32_t WorldRenderSwitch;
// The current fog distances: equal to their targets (kinds 1 and 2) once CONFIG.INI is read,
// afterwards moved toward them by the world render.
extern float FogStart, FogEnd;
extern float WeatherFogOffset;

// View distances by kind (0 = FarClip, 1 fog start, 2 fog end, 3 .. 8).
constexpr int kViewRangeKinds = 9;
extern float ViewDistances[kViewRangeKinds];
extern float& FarClip;

// CONFIG.INI in the executable's folder: the file LoadConfigIni reads.
std::string ConfigIniFilePath();
// Reads CONFIG.INI from ConfigIniPath (set to ConfigIniFilePath first).
void LoadConfigIni();
// The same with an explicit path (tests, tools).
void LoadConfigIniFrom(const std::string& path);

void ReadVideoSettings();
void ReadSoundSettings();
void ReadUserSettings();
void ReadKeySettings();

// Sets kinds 0, 1, 2, 4, 5, 6 and 8 for level 0 (LOW), 1 (MIDDLE) or 2 (HIGH); other levels
// change nothing.
void SetViewRangeLevel(int32_t level);
// The distance the world render uses for a kind of object group.
float GetViewRange(uint32_t kind);

// The layout index and aspect ratio of a resolution.
int32_t LayoutForResolution(int32_t width, int32_t height);
float AspectForResolution(int32_t width, int32_t height);
// A volume level as hundredths of a decibel: v / 6 * 5000 - 5000, truncated towards zero.
int32_t VolumeLevelToHundredthsDb(int32_t level);

// The one thing GetViewRange asks of the world manager above: whether the current map is a
// dungeon without the world's outdoor override. GameInit installs the world's answer with the other
// seams and it stays for the life of the program.
class IViewRangeWorld
{
public:
    virtual ~IViewRangeWorld() = default;
    virtual bool InDungeonWithoutOverride() = 0;
};
extern IViewRangeWorld* ViewRangeWorld;

// Hand the three volumes (as hundredths of a decibel) and DANGER_DETECT to the sound manager and
// the mouse sensitivity to the input object, when those exist. ReadSoundSettings and ReadUserSettings call
// them after reading; GameInit once more right after creating the two objects.
void PassSoundSettings();
void PassMouseSensitivity();
