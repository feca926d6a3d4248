#pragma once

// The renderer's world as one that knows nothing: no player character, no resources to release or
// make, no ground. A test double that answers some calls derives from it and overrides those
// (tests/kit/NullSeams.h holds the null objects of the other seams).

#include "render/IRenderWorld.h"

namespace testkit
{

struct NullRenderWorld : IRenderWorld
{
    bool GetPlayerPosition(float&, float&, float&, int32_t&, bool&) override { return false; }
    void OnDeviceLost() override {}
    void OnDeviceReset() override {}
    bool GetGroundHeight(float, float, float&) override { return false; }
};

} // namespace testkit
