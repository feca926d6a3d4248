/*
 * Owns a list of emitters and passes each matrix, update and render call to all of them in order.
 * Render copies the renderer's inverse view into a member and points every emitter's Billboard at
 * it, so emitters read that copy while drawing. Destruction clears the emitters.
 */
#include "render/CSeffEffect.h"

#include "render/EffectShared.h"

CSeffEffect::~CSeffEffect()
{
    Clear();
}

CSeffEmitter* CSeffEffect::AddDefaultEmitter()
{
    auto e = std::make_unique<CSeffEmitter>();
    // Defaults are 20 per second, 2000 ms of life, half alpha and a blue-tinted colour.
    e->EmitRate = 20;
    e->Speed = 0.2f;
    e->BlendType = 0;
    e->EmitType = 0;
    e->Lifetime = 2000;
    e->Alpha = 128.0f / 255.0f;
    e->SetColor(100, 100, 255);
    e->Size = 50.0f / 255.0f;
    e->Index = int32_t(m_emitters.size());
    m_emitters.push_back(std::move(e));
    return m_emitters.back().get();
}

CSeffEmitter* CSeffEffect::GetEmitter(int32_t index)
{
    if (index < 0 || index >= int32_t(m_emitters.size()))
        return nullptr;
    return m_emitters[size_t(index)].get();
}

void CSeffEffect::SetMatrixAll(const GfxMatrix& matrix)
{
    for (auto& e : m_emitters)
        e->Matrix = matrix;
}

void CSeffEffect::Update(float dt)
{
    for (auto& e : m_emitters)
        e->Update(dt);
}

// Emitters that already have a ground keep it.
void CSeffEffect::UpdateAnchored(float dt, IRenderWorld* ground)
{
    for (auto& e : m_emitters)
        if (!e->Ground)
            e->Ground = ground;
    Update(dt);
}

void CSeffEffect::Render(float dt)
{
    // Without a device nothing draws, and the billboard keeps its previous value.
    if (!TheRenderer.Device())
        return;
    m_billboard = TheRenderer.inverseView;
    TheRenderer.Device()->SetFVF(EffectVertexFvf);
    for (auto& e : m_emitters)
    {
        e->Billboard = &m_billboard;
        e->Render(dt);
    }
}

void CSeffEffect::Clear()
{
    m_emitters.clear();
}
