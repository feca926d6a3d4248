#include "ui/framework/CInterfaceHolder.h"

#include "shell/SettingsSave.h"
#include "ui/framework/CInterfaceMgr.h"

CInterfaceHolder::CInterfaceHolder() = default;

CInterfaceHolder::~CInterfaceHolder()
{
    DeleteInterface();
}

void CInterfaceHolder::DeleteInterface()
{
    // Every window stores its place as it goes (some forty keys at the game's exit): one write of
    // CONFIG.INI for them all, done before a new interface reads them.
    SettingsBatch batch;
    InterfaceMgr.reset();
}
