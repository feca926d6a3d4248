/*
 * Builds and drives one weather particle system from the effect table's weather row. Create asks
 * row 7 for the subclass's definition and gives it a fixed pose. Update then places its origin
 * above a given point each frame and lets it emit while Active is set. Update and Render do
 * nothing until Create succeeds or after Release.
 */
#include "world/CWeatherSystem.h"

#include "render/CEffectData.h"
#include "render/CParticleSystem.h"

CWeatherSystem::CWeatherSystem(int32_t definition, float height, float spread)
    : m_definition(definition), m_height(height), m_spread(spread)
{
}

CWeatherSystem::~CWeatherSystem() = default;

bool CWeatherSystem::Create()
{
    // The assignment destroys any system made by an earlier Create.
    System = EffectTable[EffectRow].CreateParticleSystem(m_definition);
    if (!System)
        return false;
    CParticleSystem& s = *System;
    s.Position[0] = s.Position[1] = s.Position[2] = 0.0f;
    s.Direction[0] = 0.0f;
    s.Direction[1] = 0.0f;
    s.Direction[2] = -1.0f;
    s.Up[0] = 0.0f;
    s.Up[1] = 1.0f;
    s.Up[2] = 0.0f;
    s.Loop = 0;
    s.Row = EffectRow;
    s.EmitTime = 0.0f;
    // Rain (spread 10) gets a 10 x 0 x 10 spawn box; snow (spread 0) keeps the box its definition
    // made.
    if (m_spread > 0.0f)
    {
        s.SpawnBox[0] = m_spread;
        s.SpawnBox[1] = 0.0f;
        s.SpawnBox[2] = m_spread;
    }
    return true;
}

void CWeatherSystem::Update(const float* position)
{
    if (!System)
        return;
    // Loop follows Active frame by frame, so clearing Active stops the looping without removing
    // the system.
    System->Loop = Active;
    System->Origin[0] = position[0];
    // With rain's height of 9 and a camera at y 2, the origin sits at y 11.
    System->Origin[1] = position[1] + m_height;
    System->Origin[2] = position[2];
    // A system that ran out reports so but stays: it starts again with the next active frame.
    System->Update();
}

void CWeatherSystem::Render()
{
    if (System)
        System->Render();
}

void CWeatherSystem::Release()
{
    System.reset();
}
