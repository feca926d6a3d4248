/*
 * Forwards the server's cost answer to the gem window, dropping it when that window is missing or
 * hidden.
 */
#include "ui/services/ServiceAnswers.h"

#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CGem.h"

void PassGemCostAnswer(CInterfaceMgr& mgr, uint8_t kind, int32_t result, int32_t amount, uint32_t value)
{
    auto* gem = dynamic_cast<CGem*>(mgr.Npc(NpcGem));
    if (gem && gem->visible)
        gem->OnCostAnswer(kind, result, amount, value);
}
