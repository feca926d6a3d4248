#pragma once

#include <cstdint>

// The item and skill information box with the icon atlases.
// Stand-in until its real class is built: it only tracks whether its icons are loaded.
class CInfoBox
{
public:
    void LoadIcons() { iconsLoaded = 1; }
    void ReleaseIcons() { iconsLoaded = 0; }

    int32_t iconsLoaded = 0;
};
