#pragma once

#include <cstdint>
#include <memory>

#include "actors/CCharacter.h"

class CLoading;

// The live world. Until the world exists it loads nothing: every zone is an empty square of the
// map size with flat ground at height 0, and the own character stands in it.
class CWorldMgr
{
public:
    CWorldMgr() = default;
    ~CWorldMgr() = default;

    void ClearWorld(bool ownCharacterToo);
    bool LoadZone(uint16_t mapId, CLoading* loading);
    bool LoadWorld(const char* folder, const char* file, CLoading* loading);
    bool InitEnvironment() { return true; }
    int32_t LoadCharacterData(uint8_t faction, int32_t flag)
    {
        (void)faction;
        (void)flag;
        return 1;
    }
    float GetHeight(float x, float z)
    {
        (void)x;
        (void)z;
        return 0.0f;
    }
    void SetCameraBehindPlayer(bool on) { (void)on; }
    void UpdateCamera(bool on) { (void)on; }
    // The world control step; 0 ends the program.
    int32_t Process(int32_t mouseConsumed)
    {
        (void)mouseConsumed;
        return 1;
    }
    void UpdateSky() {}
    void ReleaseResources() {}

    // Creates the own character at the player's position (the world keeps it) and returns it.
    CCharacter* CreateOwnCharacter(const float position[3]);

    CCharacter* OwnCharacter = nullptr; // the own character, owned by the world
    uint32_t MapSize = 1024;
    uint8_t Dungeon = 0;
    int32_t OutdoorOverride = 0; // set: a dungeon map keeps the long view distances
    int32_t WeatherState = 0;
    int32_t GmDisplayToggle = 0;
    int32_t DuelState = 0;
    int32_t GuildDuelState = 0;

private:
    std::unique_ptr<CCharacter> m_ownCharacter;
};

extern CWorldMgr TheWorldMgr;
