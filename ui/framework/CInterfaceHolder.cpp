#include "ui/framework/CInterfaceHolder.h"

#include "ui/framework/CInterfaceMgr.h"

CInterfaceHolder::CInterfaceHolder() = default;

CInterfaceHolder::~CInterfaceHolder()
{
    DeleteInterface();
}

void CInterfaceHolder::DeleteInterface()
{
    InterfaceMgr.reset();
}
