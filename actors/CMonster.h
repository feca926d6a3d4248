#pragma once

#include <cstdint>

// A monster of the world. Until the monsters exist it holds what the interface reads of one.
class CMonster
{
public:
    CMonster() = default;
    virtual ~CMonster() = default;

    float position[3] = {};
    uint32_t worldId = 0;
    // The MONSTER_INFO record's id; -1 for a mount, vehicle or transformation model.
    int32_t monsterId = 0;
};
