#pragma once

#include <cstdint>

// A monster of the world; also the model of a character's mount, vehicle or transformation.
// Until the monsters exist it holds what the world's tables and the interface touch.
class CMonster
{
public:
    CMonster() = default;
    virtual ~CMonster() = default;
    CMonster(const CMonster&) = delete;
    CMonster& operator=(const CMonster&) = delete;

    float Position[3] = {};
    float Facing[3] = {0.0f, 0.0f, -1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
    float PredictedPosition[3] = {};
    float PredictedFacing[3] = {};
    uint32_t WorldId = 0;
    // The MONSTER_INFO record's id; -1 for a mount, vehicle or transformation model.
    int32_t MonsterId = 0;
};
