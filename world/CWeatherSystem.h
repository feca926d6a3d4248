#pragma once

#include <cstdint>
#include <memory>

class CParticleSystem;

// A weather particle system around the camera: made from the weather effect list (effect row 7),
// emitting while Active is set, left in place when it runs out so that it resumes once Active
// is set again.
class CWeatherSystem
{
public:
    static constexpr int32_t EffectRow = 7;

    virtual ~CWeatherSystem();

    // Replaces any previous system with one of the weather list's definitions; false when the
    // list has none.
    bool Create();
    // Emits while Active, from above the camera at `position`.
    void Update(const float* position);
    void Render();
    void Release();

    std::unique_ptr<CParticleSystem> System;
    int32_t Active = 0;

protected:
    CWeatherSystem(int32_t definition, float height, float spread);

private:
    int32_t m_definition;
    float m_height;
    float m_spread;
};

// Snow: definition 0, falling from 10 above the camera.
class CSnow : public CWeatherSystem
{
public:
    CSnow() : CWeatherSystem(0, 10.0f, 0.0f) {}
};

// Rain: definition 2, falling from 9 above the camera over a 10 x 10 box.
class CRain : public CWeatherSystem
{
public:
    CRain() : CWeatherSystem(2, 9.0f, 10.0f) {}
};
