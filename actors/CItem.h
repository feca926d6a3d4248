#pragma once

#include <cstdint>

// An item lying on the ground, or an equipped weapon model a character carries. Until the item
// models exist it holds what the world's tables and the characters touch.
class CItem
{
public:
    CItem() = default;
    // An equipped weapon model: item type, model index, type id and enchant level.
    CItem(uint8_t type, uint8_t modelIndex, uint8_t typeId, uint8_t enchant)
        : ItemType(type), ModelIndex(modelIndex), TypeId(typeId), Enchant(enchant)
    {
    }
    virtual ~CItem() = default;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    float Position[3] = {};
    uint32_t WorldId = 0;
    uint8_t ItemType = 0;
    uint8_t ModelIndex = 0;
    uint8_t TypeId = 0;
    uint8_t Enchant = 0;
    // A dropped item shows (and can be picked) once its drop delay has run out; picking marks
    // the item under the mouse for the highlight.
    float DropDelay = 0.0f;
    int32_t PickHighlight = 0;

    // The effects of an equipped weapon model: the model's own, and its emitter effect `index`
    // (0 or 1). Nothing to draw until the item models exist.
    void RenderEffects() {}
    void RenderEmitterEffect(int32_t index) { (void)index; }
};
