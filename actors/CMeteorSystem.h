#pragma once

#include <cstdint>

// A running meteor shower. Until the showers exist it keeps its start values and reports that it
// has ended.
class CMeteorSystem
{
public:
    CMeteorSystem() = default;
    virtual ~CMeteorSystem() = default;
    CMeteorSystem(const CMeteorSystem&) = delete;
    CMeteorSystem& operator=(const CMeteorSystem&) = delete;

    virtual void Init(int32_t a, int32_t b, int32_t c, int32_t row, int32_t count)
    {
        Values[0] = a;
        Values[1] = b;
        Values[2] = c;
        Row = row;
        Count = count;
    }
    // One frame; false once the shower has ended and may be deleted.
    virtual bool Update() { return false; }

    int32_t Values[3] = {};
    int32_t Row = -1;
    int32_t Count = 0;
};
