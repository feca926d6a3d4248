#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "render/CRenderer.h"
#include "ui/services/CNpcWindow.h"

// What every on-demand window of the interface manager does until its real class is built: a
// rectangle of its own colour that can be dragged and returns from Process whatever
// `processResult` holds (tests set it). The tests install it in an on-demand window's place.
class CNpcStandIn : public CNpcWindow
{
public:
    CNpcStandIn(int32_t w, int32_t h, GfxColour fill) : CNpcWindow(w, h), colour(fill) {}

    using CNpcWindow::Init;
    using CNpcWindow::Process;
    int32_t Process() override
    {
        ++processCount;
        if (DragMove())
            return 1;
        return processResult;
    }
    void Render() override
    {
        if (visible)
            TheRenderer.DrawBox(float(x), float(y), float(width), float(height), colour);
    }
    // The NPC kept as handed over (NPC type and id), besides the frame's titles.
    void SetNpc(const char* name, int32_t type, int32_t id) override
    {
        CNpcWindow::SetNpc(name, type, id);
        npcType = type;
        npcId = id;
    }
    // An open sub-dialog is `subDialogOpen`; the cancel key closes it first.
    int32_t CloseSubDialog() override
    {
        if (!subDialogOpen)
            return CNpcWindow::CloseSubDialog();
        subDialogOpen = 0;
        return 1;
    }
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override
    {
        events.push_back({windowId, type, p1, p2, p3, p4, p5});
    }
    // The values of its family's row (mode, NPC object id, ...).
    void Init(std::vector<int32_t> values) { initValues = std::move(values); }

    GfxColour colour;
    int32_t processResult = 0;
    int32_t processCount = 0;
    int32_t subDialogOpen = 0;
    int32_t npcType = -1, npcId = -1;
    std::vector<int32_t> initValues;
    // The events delivered to this window: window id, type, p1 to p5.
    std::vector<std::array<int32_t, 7>> events;
};
