/*
 * Forwards visibility to the invasion alert window when it implements IAttackAlert.
 */
#include "ui/hud/HudAnswers.h"

#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IAttackAlert.h"

void SetAttackAlertVisible(CInterfaceMgr& mgr, bool visible)
{
    if (auto* alert = dynamic_cast<IAttackAlert*>(mgr.attackAlert.get()))
        alert->SetVisible(visible);
}
