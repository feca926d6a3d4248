#include "ui/hud/CurrentZoneImage.h"

GfxTexture* CurrentZoneImage = nullptr;
