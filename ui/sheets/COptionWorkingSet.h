#pragma once

#include <array>
#include <cstdint>

#include "shell/ConfigIni.h"

// The options window's working copies of the settings: what the open page shows and edits. Each
// options window holds its own (CSheetOption::Working). A page loads it from the current settings
// when it opens; OK makes it current and writes it (COptionIniWriter).
struct COptionWorkingSet
{
    static constexpr int32_t kCheckBoxes = 16;

    int32_t Resolution = 1; // resolution index 0..7; -1 while the list lacks the one in force
    int32_t Color = 1;      // 1 = 32-bit, 0 = 16-bit
    int32_t Glow = 2, Gamma = 2, Range = 1, Texture = 2;
    int32_t VolumeBgm = 6, VolumeEffect = 6, VolumeWorld = 6;
    int32_t Sensitivity = 3;
    std::array<int32_t, kKeyBindingCount> GameKeys{};
    std::array<int32_t, kKeyBindingCount> GameKeyIndex{};
    std::array<int32_t, kExtraKeyBindingCount> PlusKeys{};
    std::array<int32_t, kExtraKeyBindingCount> PlusKeyIndex{};
    // The page's check boxes, in the page's order.
    std::array<bool, kCheckBoxes> Checks{};

    // The current settings of a page into the copies (pages 4 and 5 load both key sets).
    void LoadPage(int32_t page);
    // The defaults of a page (Reset); pages 4 and 5 restore both key sets.
    void ResetPage(int32_t page);

    // Feature and region rules the pages share.
    static bool WeaponEffectsOffered(); // feature 4
    static bool QuickSlotLockOffered(); // feature 44
    static bool FilterForced();         // service regions 2, 11, 17
};

// The resolution list of the graphics page: {resolution index, label}; eight entries with
// feature 38, five without.
struct RESOLUTION_ENTRY_INFO
{
    int32_t index;
    const char* label;
};
int32_t ResolutionEntryCount();
const RESOLUTION_ENTRY_INFO& ResolutionEntry(int32_t position);
// The list position of a resolution index, or -1 when the list lacks it.
int32_t FindResolutionEntry(int32_t index);

// The width and height of a resolution index; false outside 0..7.
bool ResolutionSize(int32_t index, int32_t& width, int32_t& height);
