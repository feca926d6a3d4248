#pragma once

#include <cstdint>

// Window ids: the index into the window-id table, and the id interface events name.
enum WindowId : int32_t
{
    WindowSheetStatus = 0,
    WindowSheetItem = 1,
    WindowSheetSkill = 2,
    WindowSkillTree = 3,
    WindowSheetSub = 4,
    WindowSheetQuest = 5,
    WindowSheetGuild = 6,
    WindowSheetOption = 7,
    WindowMapBoard = 8,
    WindowQuickSlot = 9,
    WindowQuickSlotPlus = 10,
    WindowStatusMiniBar = 11,
    WindowStatusInfoBar = 12,
    WindowMiniMap = 13,
    WindowWarMiniMap = 14,
    WindowChat = 15,
    WindowExp = 16,
    WindowUnionPartySet = 17,
    WindowUnionPartyGroup = 18,
    WindowUnionPartyWhole = 19,
    WindowRevolverSlot = 20,
    WindowQuickPotionSlot = 21,
    WindowAttackAlert = 22,
    // On-demand windows, while open.
    WindowRapisNRapisianMix = 23,
    WindowRuneMix = 24,
    WindowItemRemodeling = 25,
    WindowItemMix = 26,
    WindowRapisian = 27,
    WindowGem = 28,
    WindowItemDetailedView = 29,
    WindowSlotEffect = 36,
};

// Window-maker rows of the permanent windows that have no event id, after the 37 ids.
enum WindowRow : int32_t
{
    RowPartyMiniBar = 37,
    RowUnionPartyInfo = 38,
    RowGuildRankMini = 39,
    RowStartNotice = 40,
};
