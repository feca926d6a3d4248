// The renderer's static effect objects, defined together so that they are destroyed in the
// reverse of this order whatever the link order: the tables and effect lists release their
// references into caches that still exist.

#include "render/CEffectData.h"
#include "render/CEffectModelList.h"
#include "render/CSeffTable.h"
#include "render/CTexture.h"

constinit CTextureList TheTextureList;
constinit CEffectModelList TheEffectModelList;
CEffectData EffectTable[EffectTableRows];
CSeffTable WeaponSeffTable;
CSeffTable LoginCloudSeffTable;
CSeffTable EventSeffTable;
CSeffTable WeatherSeffTable;
