/*
 * An NPC window drawn as a filled box that records how it is used. Process counts its calls and
 * returns 1 when DragMove reports a drag, otherwise processResult. SetNpc keeps the type and id it
 * was given, and every event is appended to events.
 */
#include "ui/framework/CNpcStandIn.h"

#include "render/CRenderer.h"

CNpcStandIn::CNpcStandIn(int32_t w, int32_t h, GfxColour fill) : CNpcWindow(w, h), colour(fill) {}

int32_t CNpcStandIn::Process()
{
    ++processCount;
    if (DragMove())
        return 1;
    return processResult;
}

void CNpcStandIn::Render()
{
    if (visible)
        TheRenderer.DrawBox(float(x), float(y), float(width), float(height), colour);
}

void CNpcStandIn::SetNpc(const char* name, int32_t type, int32_t id)
{
    CNpcWindow::SetNpc(name, type, id);
    npcType = type;
    npcId = id;
}

// An open sub-dialog of its own is closed first, answering 1. Only when none is open does the base
// class decide.
int32_t CNpcStandIn::CloseSubDialog()
{
    if (!subDialogOpen)
        return CNpcWindow::CloseSubDialog();
    subDialogOpen = 0;
    return 1;
}

void CNpcStandIn::OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                          int32_t p5)
{
    events.push_back({windowId, type, p1, p2, p3, p4, p5});
}
