#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/Clock.h"
#include "ui/framework/CStandInWindow.h"
#include "ui/framework/InterfaceHelpers.h"

// The war radar.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CWarMiniMap : public CStandInWindow
{
public:
    CWarMiniMap() : CStandInWindow(864, 164, 160, 160, 0xFF0B1CDD, "WAR_MINIMAP", 0) {}

    // A party alarm at a radar pixel: a ring that pulses for five seconds. (The stand-in keeps the
    // alerts; the real radar draws and expires them.)
    struct Focus
    {
        float x, y;
        int32_t kind;
        float scale;
        int32_t phase;
        uint32_t lastTick, expiry;
    };
    void AddFocus(float x, float y, int32_t kind)
    {
        const uint32_t now = platform::GetTickCount();
        focuses.push_back({x, y, kind, 1.0f, 0, now, now + kFocusMs});
        uihelpers::PlayWave("ui_rapis001.wav");
    }
    static constexpr uint32_t kFocusMs = 5000;
    std::vector<Focus> focuses;
};
