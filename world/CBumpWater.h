#pragma once

// The bump-reflection water of feature 35. Created without its effect: HasEffect stays false, so
// the world render falls back to the sea plane.
class CBumpWater
{
public:
    bool Create()
    {
        Created = true;
        return true;
    }
    bool HasEffect() const { return false; }
    void Render(float seconds) { (void)seconds; }

    bool Created = false;
};
