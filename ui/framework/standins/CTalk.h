#pragma once

#include <string>

#include "ui/framework/CStandInWindow.h"

// The NPC dialog the manager opens for request 100.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow)
// that records what the manager handed it; Process answers processResult.
class CTalk : public CStandInWindow
{
public:
    CTalk() : CStandInWindow(0, 0, 240, 320, 0xFFBB095B) {}

    using CStandInWindow::Init;
    void Init(int32_t wx, int32_t wy, int32_t w, int32_t h)
    {
        x = wx;
        y = wy;
        width = w;
        height = h;
    }
    void SetNpcName(const char* name, int32_t kind, int32_t subType) { SetNpc(name, kind, subType); }
    void SetServiceButtons(int32_t kind, int32_t secondEnabled)
    {
        serviceKind = kind;
        secondButtonEnabled = secondEnabled;
    }
    void SetShopButtons(int32_t kind, int32_t secondEnabled)
    {
        shopKind = kind;
        secondButtonEnabled = secondEnabled;
    }
    void SetText(const char* text) { this->text = text ? text : ""; }
    void SetNpcFace(int32_t id) { faceId = id; }
    bool IsMouseDownOver() const { return false; }

    struct Button
    {
        int32_t enabled = 1;
        void Enable(int32_t flag) { enabled = flag; }
    } serviceButton;
    int32_t serviceKind = 0, shopKind = -1, secondButtonEnabled = 0, faceId = -1;
    std::string text;
};
