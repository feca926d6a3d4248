#pragma once

#include <cstdint>

// The faction choice. Until it exists it shows nothing: Update asks to be drawn.
class CCountrySelect
{
public:
    CCountrySelect() = default;
    virtual ~CCountrySelect() = default;

    // 0 quit, 1 chosen, 2 draw, 3 back.
    virtual int32_t Update() { return 2; }
    virtual void Render() {}
};
