#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IOptionsWindow.h"

// The options window until the program installs the real one: a dragged rectangle of its own
// colour (CStandInWindow) that the hot key shows and hides.
class CSheetOptionStandIn : public CStandInWindow, public IOptionsWindow
{
public:
    CSheetOptionStandIn() : CStandInWindow(362, 134, 300, 500, 0xFF47FF3F, "SHEET_OPTION", 0) {}

    CWindow* Window() override { return this; }
    void LoadTextures() override
    {
        texturesLoaded = 1;
        visible = 1;
    }
    void ReleaseTextures() override { texturesLoaded = 0; }
    int32_t CancelExit() override { return 0; }
    void OnOptionsHotKey() override
    {
        if (!visible)
            LoadTextures();
        else
        {
            visible = 0;
            ReleaseTextures();
        }
    }
    void SetOwner(CInterfaceMgr* owner) override { (void)owner; }
    int32_t texturesLoaded = 0;
};
