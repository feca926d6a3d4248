#pragma once

// An emitter effect: a set of emitters updated and drawn together (weapon glows, login clouds,
// event effects, weather). Built from a .Seff table row or from default emitters.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "render/CSeffEmitter.h"

class IRenderWorld;

class CSeffEffect
{
public:
    CSeffEffect() = default;
    virtual ~CSeffEffect();
    CSeffEffect(const CSeffEffect&) = delete;
    CSeffEffect& operator=(const CSeffEffect&) = delete;

    // Appends an emitter with the default-emitter values; its Index is its position.
    CSeffEmitter* AddDefaultEmitter();
    CSeffEmitter* GetEmitter(int32_t index);
    int32_t EmitterCount() const { return int32_t(m_emitters.size()); }
    void SetMatrixAll(const GfxMatrix& matrix);
    void Update(float dt);
    // Gives every emitter without a ground this one, then updates.
    void UpdateAnchored(float dt, IRenderWorld* ground);
    void Render(float dt);
    void Clear();

    int32_t Index = -1;
    int32_t Enabled = 1;

private:
    std::vector<std::unique_ptr<CSeffEmitter>> m_emitters;
    GfxMatrix m_billboard{1.0f};
};
