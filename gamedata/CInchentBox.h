#pragma once

// The enchant-information holder the player data keeps. Nothing reads its fields yet.
class CInchentBox
{
public:
    CInchentBox() = default;
    virtual ~CInchentBox() = default;

    int Value1 = 0;
    int Value2 = 0;
};
