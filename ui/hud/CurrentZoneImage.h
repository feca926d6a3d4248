#pragma once

class GfxTexture;

// The image of the zone the player is in, as the minimap and the war radar draw it. The map board
// owns the texture (its zone image) and is the only writer: it sets this when it loads the image of
// a zone just entered and clears it whenever it releases that image (every zone load, its own
// destruction), so nothing binds a released texture. Null while the zone has no image.
extern GfxTexture* CurrentZoneImage;
