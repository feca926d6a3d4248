#include "actors/CItem.h"

#include <new>

namespace
{

bool CarriesBladeTrail(uint8_t type)
{
    return type == 15 || type == 65;
}

} // namespace

CItem::CItem(uint8_t type, uint8_t modelIndex, uint8_t typeId, uint8_t enchant)
    : ItemType(type), ModelIndex(modelIndex), TypeId(typeId), Enchant(enchant)
{
    if (!CarriesBladeTrail(type))
        return;
    Trail.reset(new (std::nothrow) CSwordEffect);
    if (!Trail)
        return;
    Trail->Samples = 5;
    Trail->MaxAlpha = 100;
    Trail->EdgeADepth = 0.1f;
    Trail->EdgeBDepth = 0.5f;
}

void CItem::StartTrail(CAnimation* animation, const GfxMatrix& localMatrix, float time, int32_t bone)
{
    if (!Trail)
        return;
    if (CarriesBladeTrail(ItemType))
    {
        Trail->EdgeAHeight = 0.0f;
        Trail->EdgeBHeight = 0.0f;
        Trail->EdgeADepth = 0.1f;
        Trail->EdgeBDepth = 0.5f;
    }
    Trail->Bone = bone;
    Trail->Start(animation, localMatrix, time);
}

void CItem::RenderEffects()
{
    if (Trail)
        Trail->Render();
}
