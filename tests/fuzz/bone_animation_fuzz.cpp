// Bone animations (.ANI) from arbitrary bytes: an animation that decodes is sampled and blended
// at times around and between its keys without reading outside a track.
#include <cstddef>
#include <cstdint>

#include "actors/models/CAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CAnimation animation;
    if (!animation.Decode(data, size))
        return 0;
    for (float t : {-3.0f, 0.0f, 0.5f, 2.0f, 7.25f, float(animation.frameCount), 1e6f})
    {
        animation.SamplePose(t);
        animation.BlendPose(t, 2.5f, animation);
    }
    return 0;
}
