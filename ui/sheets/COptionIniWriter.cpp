/*
 * Applies a confirmed options page. WriteSettings picks the page's writer. Each writer copies the
 * working set into the global settings and passes some of them to live objects: the glow level,
 * the sound manager's danger detection, and the input's screen info. It then saves one key at a
 * time through SaveSetting, with numbers as decimal text and switches as TRUE or FALSE. Every
 * global is assigned before its key is written, so the file receives the values now in force.
 * Pages 4 and 5 share one writer, which saves both key sets.
 */
#include "ui/sheets/COptionIniWriter.h"

#include <cstdio>

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "render/CGlow.h"
#include "shell/GameWindowState.h"
#include "shell/SettingsSave.h"

namespace
{

void WriteKey(const char* section, const char* key, const char* value)
{
    SaveSetting(section, key, value);
}

void WriteNumber(const char* section, const char* key, int32_t value)
{
    // Sixteen bytes holds any int32_t in decimal: at most eleven characters with the sign, plus
    // the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WriteKey(section, key, text);
}

void WriteSwitch(const char* section, const char* key, bool on)
{
    WriteKey(section, key, on ? "TRUE" : "FALSE");
}

// "LOW", "MIDDLE", "HIGH"; nothing for another level.
void WriteLevel(const char* section, const char* key, int32_t level)
{
    static const char* const kWords[3] = {"LOW", "MIDDLE", "HIGH"};
    // The range test keeps the index inside the three-word table; the key is then left untouched
    // in the file.
    if (level >= 0 && level <= 2)
        WriteKey(section, key, kWords[level]);
}

} // namespace

void COptionIniWriter::WriteSettings(int32_t page, const COptionWorkingSet& working)
{
    switch (page)
    {
    case 1:
        WriteVideo(working);
        break;
    case 2:
        WriteSound(working);
        break;
    case 3:
        WriteUser(working);
        break;
    case 4:
    case 5:
        WriteKeys(working);
        break;
    default:
        break;
    }
}

void COptionIniWriter::SetScreenSize(int32_t width, int32_t height, int32_t resolutionIndex)
{
    // Only full screen moves the render and display sizes. A windowed switch to 1280x720 changes
    // the client size and layout index but leaves ScreenWidth at its old value.
    if (FullScreen)
    {
        ScreenWidth = width;
        ScreenHeight = height;
        DisplayWidth = width;
        DisplayHeight = height;
    }
    ClientWidth = width;
    ClientHeight = height;
    ScreenLayout = resolutionIndex;
    if (TheInput)
    {
        // The input's current info is read first, so that only its size fields are replaced before
        // it is set back. Unlike the globals, its client and display sizes change in both modes.
        InputScreenInfo info = TheInput->GetScreenInfo();
        info.clientWidth = info.displayWidth = width;
        info.clientHeight = info.displayHeight = height;
        if (FullScreen)
        {
            info.screenWidth = width;
            info.screenHeight = height;
        }
        TheInput->SetScreenInfo(info);
    }
}

void COptionIniWriter::WriteVideo(const COptionWorkingSet& w)
{
    const auto& c = w.Checks;
    const bool weaponEffects = COptionWorkingSet::WeaponEffectsOffered();
    const bool quickSlotLock = COptionWorkingSet::QuickSlotLockOffered();
    // Colour 1 means 32-bit and any other value means 16-bit, which is why COLOR is saved as 32 or
    // 16 below.
    Color32 = w.Color == 1;
    GlowLevel = w.Glow;
    // The glow follows the new level from the next frame.
    if (TheGlow)
        TheGlow->SetLevel(GlowLevel);
    GammaLevel = w.Gamma;
    RangeLevel = w.Range;
    TextureLevel = w.Texture;
    ShadowsOn = c[0];
    WaterReflection = c[1];
    ShowCapes = c[2];
    ShowHelmets = c[3];
    // Checks 4 and 5 apply only when their feature is offered. Otherwise the global keeps its
    // value and its key is not written.
    if (weaponEffects)
        ShowWeaponEffects = c[4];
    if (quickSlotLock)
        QuickSlotLock = c[5];

    const char* const s = "VIDEO";
    int32_t width = 0, height = 0;
    // Resolution is -1 when the list lacks the layout in force, so ResolutionSize fails and
    // neither the size keys nor the screen size change. For index 6 the keys become 1280 and 720.
    if (ResolutionSize(w.Resolution, width, height))
    {
        WriteNumber(s, "SIZE_X", width);
        WriteNumber(s, "SIZE_Y", height);
        SetScreenSize(width, height, w.Resolution);
    }
    WriteNumber(s, "COLOR", Color32 ? 32 : 16);
    WriteNumber(s, "GLOW_LEVEL", GlowLevel);
    WriteNumber(s, "GAMMA", GammaLevel);
    WriteLevel(s, "RANGE", RangeLevel);
    WriteLevel(s, "TEXTURE", TextureLevel);
    WriteSwitch(s, "SHADOW", ShadowsOn);
    WriteSwitch(s, "WATER", WaterReflection);
    WriteSwitch(s, "CLOAK", ShowCapes);
    WriteSwitch(s, "HELMET", ShowHelmets);
    if (weaponEffects)
        WriteSwitch(s, "WEAPONEFF", ShowWeaponEffects);
    if (quickSlotLock)
        WriteSwitch(s, "SKILLWNDLOCK", QuickSlotLock);
}

void COptionIniWriter::WriteSound(const COptionWorkingSet& w)
{
    VolumeBgm = w.VolumeBgm;
    VolumeEffect = w.VolumeEffect;
    VolumeWorld = w.VolumeWorld;
    // The check order, character voice, NPC voice, danger detection, must match LoadPage's page 2
    // order.
    VoiceChar = w.Checks[0];
    VoiceNpc = w.Checks[1];
    DangerDetect = w.Checks[2];
    // Danger detection reaches a running sound manager at once; the volumes here are only stored
    // and saved.
    if (TheSoundManager)
        TheSoundManager->SetDangerDetect(DangerDetect);

    const char* const s = "SOUND";
    WriteNumber(s, "VOL_BGM", VolumeBgm);
    WriteNumber(s, "VOL_EFFECT", VolumeEffect);
    WriteNumber(s, "VOL_WORLD", VolumeWorld);
    WriteSwitch(s, "VOICE_CHAR", VoiceChar);
    WriteSwitch(s, "VOICE_NPC", VoiceNpc);
    WriteSwitch(s, "DANGER_DETECT", DangerDetect);
}

void COptionIniWriter::WriteUser(const COptionWorkingSet& w)
{
    const auto& c = w.Checks;
    // Checks 0..15 map to these sixteen globals in LoadPage's page 3 order.
    UseMouse = c[0];
    InvertMouse = c[1];
    InvertMouseUpDown = c[2];
    MouseSensitivity = w.Sensitivity;
    ShowMyName = c[3];
    ShowUserNames = c[4];
    ShowMonsterNames = c[5];
    // In a forced-filter region the filter is stored and saved as on, whatever its box shows.
    UseFilter = COptionWorkingSet::FilterForced() ? true : c[6];
    ShowInterface = c[7];
    // InterfaceSwitch is given the same value as ShowInterface.
    InterfaceSwitch = ShowInterface;
    RejectFight = c[8];
    RejectParty = c[9];
    WarningMsg = c[10];
    RejectTrade = c[11];
    UiReopen = c[12];
    ScreenSwing = c[13];
    TalkBalloon = c[14];
    HideDamage = c[15];

    const char* const s = "USER";
    WriteSwitch(s, "USE_MOUSE", UseMouse);
    WriteSwitch(s, "INV_MOUSE", InvertMouse);
    WriteSwitch(s, "INV_MOUSE_UPDOWN", InvertMouseUpDown);
    WriteNumber(s, "MOUSE_SENSITIVITY", MouseSensitivity);
    // clang-format off
    const struct { const char* key; bool value; } switches[] = {
        {"MY_NAME", ShowMyName}, {"USER_NAME", ShowUserNames}, {"MONSTER_NAME", ShowMonsterNames},
        {"USE_FILTER", UseFilter}, {"SHOW_INTERFACE", ShowInterface}, {"REJECT_FIGHT", RejectFight},
        {"REJECT_PARTY", RejectParty}, {"WARNING_MSG", WarningMsg}, {"REJECT_TRADE", RejectTrade},
        {"UI_REOPEN", UiReopen}, {"SCREEN_SWING", ScreenSwing}, {"TALK_BALLOON", TalkBalloon},
        {"HIDE_DAMAGE", HideDamage},
    };
    // clang-format on
    for (const auto& sw : switches)
        WriteSwitch(s, sw.key, sw.value);
}

void COptionIniWriter::WriteKeys(const COptionWorkingSet& w)
{
    char key[16];
    // Extra bindings are written before the main ones. Each key name is built from its index, so i
    // = 3 gives ADD_KEY3 and, in the second loop, KEY3.
    for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
    {
        ExtraKeyBindings[i] = w.PlusKeys[size_t(i)];
        std::snprintf(key, sizeof key, "ADD_KEY%d", i);
        WriteNumber("OPTION", key, ExtraKeyBindings[i]);
    }
    for (int32_t i = 0; i < kKeyBindingCount; ++i)
    {
        KeyBindings[i] = w.GameKeys[size_t(i)];
        std::snprintf(key, sizeof key, "KEY%d", i);
        WriteNumber("OPTION", key, KeyBindings[i]);
    }
}
