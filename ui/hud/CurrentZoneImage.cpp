/*
 * Looks up the manager's map board and returns its zone image texture, or null.
 */
#include "ui/hud/CurrentZoneImage.h"

#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/CMapBoard.h"

GfxTexture* CurrentZoneImage(const CInterfaceMgr* owner)
{
    const auto* board = owner ? dynamic_cast<const CMapBoard*>(owner->MapBoardWindow()) : nullptr;
    return board ? board->zoneImage.texture : nullptr;
}
