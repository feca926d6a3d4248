#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/framework/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
class CGateKeeper : public CNpcStandIn
{
public:
    // One of the NPC's three destinations as its record gives it (an absent name is empty).
    struct Destination
    {
        std::string name;
        uint32_t price = 0;
        uint16_t mapId = 0;
        float coordinate = 0.0f; // kept, not used
    };
    CGateKeeper() : CNpcStandIn(240, 320, 0xFFFF510C) {}
    void SetDestinations(uint32_t objectId, const std::array<Destination, 3>& list)
    {
        npcObjectId = objectId;
        destinations = list;
    }
    uint32_t npcObjectId = 0;
    std::array<Destination, 3> destinations{};
};
