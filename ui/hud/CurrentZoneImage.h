#pragma once

class CInterfaceMgr;
class GfxTexture;

// The image of the zone the player is in, as the minimap and the war radar draw it: the zone image
// of their manager's map board, which owns the texture and lets go of it at every zone load and at
// its own end, so nothing binds a released texture. Null without a manager or board, and while the
// zone has no image.
GfxTexture* CurrentZoneImage(const CInterfaceMgr* owner);
