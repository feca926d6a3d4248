#pragma once

#include <cstdint>

#include "ui/sheets/COptionWorkingSet.h"

// Confirming a page of the options window: its working copies become the current settings and
// its keys are written into CONFIG.INI (ConfigIniPath), in a fixed order, one key at a time, so the
// rest of the file (other keys, the window positions) stays as it was.
//   1 [VIDEO]  SIZE_X, SIZE_Y (resolution indexes 0..7 only), COLOR, GLOW_LEVEL, GAMMA, RANGE,
//              TEXTURE, SHADOW, WATER, CLOAK, HELMET, WEAPONEFF (feature 4), SKILLWNDLOCK (feature 44)
//   2 [SOUND]  VOL_BGM, VOL_EFFECT, VOL_WORLD, VOICE_CHAR, VOICE_NPC, DANGER_DETECT
//   3 [USER]   USE_MOUSE .. HIDE_DAMAGE (USE_FILTER always on in regions 2, 11, 17)
//   4, 5 [OPTION] ADD_KEY0..9, then KEY0..19
// Other pages write nothing. Write failures are not reported (the settings stay in effect).
class COptionIniWriter
{
public:
    static void WriteSettings(int32_t page, const COptionWorkingSet& working);
    // The screen size values after a new resolution: in full screen the render and display sizes,
    // in every mode the game window's size, which also bounds the mouse.
    static void SetScreenSize(int32_t width, int32_t height, int32_t resolutionIndex);

private:
    static void WriteVideo(const COptionWorkingSet& working);
    static void WriteSound(const COptionWorkingSet& working);
    static void WriteUser(const COptionWorkingSet& working);
    static void WriteKeys(const COptionWorkingSet& working);
};
