#pragma once

// Which inventory items the crafting NPCs' slot windows take, by item type and by the kind their
// record names.

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace craftrules
{

inline bool TypeIn(uint8_t type, std::initializer_list<uint8_t> set)
{
    return std::find(set.begin(), set.end(), type) != set.end();
}

// The types the mix and the composition never take.
inline bool RefusedMixType(uint8_t type)
{
    return TypeIn(type, {22, 23, 24, 25, 27, 28, 29, 30, 37,  38,  39,  40, 41,
                         44, 78, 79, 80, 95, 96, 97, 99, 100, 101, 102, 103});
}

// The types remodeling never takes as a target; types 24 and 39 too unless the feature that
// allows them is on.
inline bool RefusedRemodelTarget(uint8_t type, bool featureAllows)
{
    if (!featureAllows && (type == 24 || type == 39))
        return true;
    return TypeIn(type, {25, 27, 28, 29, 30, 38, 41, 44, 78, 79, 80, 95, 99, 100, 101, 102, 103});
}

// The record kinds that serve as a remodeling material.
inline bool IsRemodelMaterialKind(uint8_t kind)
{
    return kind == 62 || (kind >= 86 && kind <= 91);
}

} // namespace craftrules
