#pragma once

#include <cstdint>
#include <memory>

#include "actors/CSwordEffect.h"
#include "platform/gfx/GfxTypes.h"

class CAnimation;

// An item lying on the ground, or an equipped weapon model a character carries. Until the item
// models exist it holds what the world's tables and the characters touch.
class CItem
{
public:
    CItem() = default;
    // An equipped weapon model: item type, model index, type id and enchant level.
    CItem(uint8_t type, uint8_t modelIndex, uint8_t typeId, uint8_t enchant);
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

    // The sword trail of the dual blades (types 15 and 65); trails named by an item model's
    // entry come with the item models.
    std::unique_ptr<CSwordEffect> Trail;
    // The trail's part of drawing the equipped item on `bone` of the posed animation: its offsets
    // set and the trail started with the animation, the character's world matrix and time.
    void StartTrail(CAnimation* animation, const GfxMatrix& localMatrix, float time, int32_t bone);

    // The effects of an equipped weapon model: the trail (the model's own particle effect comes
    // with the item models), and its emitter effect `index` (0 or 1).
    void RenderEffects();
    void RenderEmitterEffect(int32_t index) { (void)index; }
};
