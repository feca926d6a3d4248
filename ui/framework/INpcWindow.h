#pragma once

#include <cstdint>

#include "ui/framework/CWindow.h"

// What the interface manager's request steps ask of an on-demand window (RequestSteps.h): the
// windows that a request code opens beside the inventory sheet, which the manager holds in its
// on-demand slots, drives every frame and deletes when the code ends. Their shared frame and the
// windows themselves live above the framework, with the families that own them.
class INpcWindow : public CWindow
{
public:
    // Right after construction: the position; each window loads its textures and makes its
    // buttons relative to it.
    virtual void Init(int32_t wx, int32_t wy) = 0;
    // The NPC the window serves: its name, and the kind and id its role title is of.
    virtual void SetNpc(const char* name, int32_t kind, int32_t id) = 0;
    // One frame with the inventory sheet beside it (null while there is none). 0 input free, 2
    // close, anything else input used.
    using CWindow::Process;
    virtual int32_t Process(CWindow* sheet) = 0;
    // The cancel key: 1 when an open sub-dialog was closed (the window stays), 0 when none was.
    virtual int32_t CloseSubDialog() = 0;
};
