/*
 * Provides the options window's resolution list and the per-page loading and resetting of its
 * working copies. The WideModes feature decides which list is shown: eight entries ordered by
 * width, or five. Each list position carries a resolution index, and ResolutionSize maps that
 * index to pixels whichever list is in use. LoadPage copies the globals into the check slots in
 * the same order COptionIniWriter reads them back, and ResetPage fills those same slots with fixed
 * defaults.
 */
#include "ui/sheets/COptionWorkingSet.h"

#include <iterator>

#include "platform/region/ServiceRegion.h"
#include "shell/GlobalDefine.h"
#include "ui/sheets/KeyTable.h"

namespace
{

// clang-format off
constexpr RESOLUTION_ENTRY_INFO kWideList[] = {
    {0, "800x600"}, {1, "1024x768"}, {6, "1280x720"}, {2, "1280x1024"},
    {3, "1360x768"}, {7, "1600x900"}, {5, "1680x1050"}, {4, "1920x1200"},
};
// In this list each position equals its index. In the wide list they differ: position 2 holds
// index 6 (1280x720).
constexpr RESOLUTION_ENTRY_INFO kNarrowList[] = {
    {0, "800x600"}, {1, "1024x768"}, {2, "1280x1024"}, {3, "1360x768"}, {4, "1920x1200"},
};
// clang-format on

} // namespace

int32_t ResolutionEntryCount()
{
    return FeatureDefined(Feature::WideModes) ? int32_t(std::size(kWideList))
                                              : int32_t(std::size(kNarrowList));
}

const RESOLUTION_ENTRY_INFO& ResolutionEntry(int32_t position)
{
    const RESOLUTION_ENTRY_INFO* list = FeatureDefined(Feature::WideModes) ? kWideList : kNarrowList;
    const int32_t count = ResolutionEntryCount();
    // An out-of-range position clamps to the first or last entry, so position 9 in the five-entry
    // list returns 1920x1200.
    return list[position < 0 ? 0 : position >= count ? count - 1 : position];
}

int32_t FindResolutionEntry(int32_t index)
{
    // A linear search. It returns -1 when the list lacks the index, as for index 6 without wide
    // modes.
    for (int32_t i = 0; i < ResolutionEntryCount(); ++i)
        if (ResolutionEntry(i).index == index)
            return i;
    return -1;
}

bool ResolutionSize(int32_t index, int32_t& width, int32_t& height)
{
    // The tables are indexed by resolution index, not list position: index 4 is 1920x1200 and
    // index 6 is 1280x720, matching the labels in both lists.
    static constexpr int32_t kWidths[8] = {800, 1024, 1280, 1360, 1920, 1680, 1280, 1600};
    static constexpr int32_t kHeights[8] = {600, 768, 1024, 768, 1200, 1050, 720, 900};
    if (index < 0 || index > 7)
        return false;
    width = kWidths[index];
    height = kHeights[index];
    return true;
}

bool COptionWorkingSet::WeaponEffectsOffered()
{
    return FeatureDefined(Feature::WeaponShine);
}

bool COptionWorkingSet::QuickSlotLockOffered()
{
    return FeatureDefined(Feature::QuickSlotLock);
}

bool COptionWorkingSet::FilterForced()
{
    return ServiceRegion == 2 || ServiceRegion == 11 || ServiceRegion == 17;
}

void COptionWorkingSet::LoadPage(int32_t page)
{
    switch (page)
    {
    case 1:
        // A resolution the list lacks is kept as it is: nothing is highlighted and OK writes no size.
        Resolution = FindResolutionEntry(ScreenLayout) >= 0 ? ScreenLayout : -1;
        Color = Color32 ? 1 : 0;
        Glow = GlowLevel;
        Gamma = GammaLevel;
        Range = RangeLevel;
        Texture = TextureLevel;
        // Assigning a shorter braced list to the std::array sets the remaining slots to false, so
        // checks from another page do not carry over.
        Checks = {ShadowsOn, WaterReflection, ShowCapes, ShowHelmets, ShowWeaponEffects, QuickSlotLock};
        break;
    case 2:
        VolumeBgm = ::VolumeBgm;
        VolumeEffect = ::VolumeEffect;
        VolumeWorld = ::VolumeWorld;
        Checks = {VoiceChar, VoiceNpc, DangerDetect};
        break;
    case 3:
        Sensitivity = MouseSensitivity;
        Checks = {UseMouse,  InvertMouse,   InvertMouseUpDown, ShowMyName,  ShowUserNames, ShowMonsterNames,
                  UseFilter, ShowInterface, RejectFight,       RejectParty, WarningMsg,    RejectTrade,
                  UiReopen,  ScreenSwing,   TalkBalloon,       HideDamage};
        break;
    case 4:
    case 5:
        // Each binding keeps both its raw key value and its FindKeyIndex position.
        for (int32_t i = 0; i < kKeyBindingCount; ++i)
        {
            GameKeys[size_t(i)] = KeyBindings[i];
            GameKeyIndex[size_t(i)] = FindKeyIndex(KeyBindings[i]);
        }
        for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
        {
            PlusKeys[size_t(i)] = ExtraKeyBindings[i];
            PlusKeyIndex[size_t(i)] = FindKeyIndex(ExtraKeyBindings[i]);
        }
        break;
    default:
        break;
    }
}

void COptionWorkingSet::ResetPage(int32_t page)
{
    switch (page)
    {
    case 1:
        // Resolution index 1 is 1024x768, which both lists contain.
        Resolution = 1;
        Color = 1;
        Glow = 2;
        Range = 1;
        Gamma = 2;
        Texture = 2;
        Checks = {true, false, true, true, true, false};
        break;
    case 2:
        VolumeBgm = VolumeEffect = VolumeWorld = 6;
        Checks = {true, true, true};
        break;
    case 3:
        Sensitivity = 3;
        Checks = {true,  false, false, true,  true, true, true, true,
                  false, false, true,  false, true, true, true, false};
        break;
    case 4:
    case 5:
    {
        // The default main keys depend on the service region. The extra keys use one default table
        // for every region.
        const int32_t* games = DefaultGameKeys(ServiceRegion);
        for (int32_t i = 0; i < kKeyBindingCount; ++i)
        {
            GameKeys[size_t(i)] = games[i];
            GameKeyIndex[size_t(i)] = FindKeyIndex(games[i]);
        }
        for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
        {
            PlusKeys[size_t(i)] = DefaultExtraKeyBindings[i];
            PlusKeyIndex[size_t(i)] = FindKeyIndex(DefaultExtraKeyBindings[i]);
        }
        break;
    }
    default:
        break;
    }
}
