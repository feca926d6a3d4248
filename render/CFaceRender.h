#pragma once

#include <cstdint>

// The face portrait of the own character: a pass that draws the head into the portrait texture,
// started for a look and ended after the caller has drawn the character. Until the portrait
// texture exists the pass draws nothing; Active tells whether a pass is open.
class CFaceRender
{
public:
    void Render(uint8_t race, uint8_t charClass, uint8_t sex)
    {
        (void)race;
        (void)charClass;
        (void)sex;
        Active = true;
    }
    void End() { Active = false; }

    bool Active = false;
};

inline CFaceRender TheFaceRender;
