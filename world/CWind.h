#pragma once

// The wind of the world: a direction and a strength, set by the environment set-up and by the
// character render, read by the cape cloth as direction x strength.
class CWind
{
public:
    virtual ~CWind() = default;

    void SetDirection(float x, float y, float z)
    {
        Direction[0] = x;
        Direction[1] = y;
        Direction[2] = z;
    }
    void SetStrength(float strength) { Strength = strength; }

    float Direction[3] = {0.0f, 1.0f, 0.0f};
    float Strength = 1.0f;
};
