#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "actors/CCharacter.h"
#include "actors/CMonster.h"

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

    // Builds the own character from the player data and adds it to the world; when it exists
    // already, returns it unchanged.
    CCharacter* CreateOwnCharacter();
    // The character table by id; adding one with an id already there replaces it.
    CCharacter* GetCharacter(uint32_t id);
    CCharacter* AddCharacter(std::unique_ptr<CCharacter> character);
    int32_t CharacterCount() const { return static_cast<int32_t>(m_characters.size()); }
    // Leaves the player's action mode (sitting, a pending skill and the like).
    void ClearPlayerActionMode() { ++ActionModeClears; }
    int32_t ActionModeClears = 0;

    // The monster table by id; null when absent. An Add under a present id is refused (false).
    CMonster* GetMonster(uint32_t id);
    bool AddMonster(std::unique_ptr<CMonster> monster);
    void RemoveAllMonsters() { m_monsters.clear(); }
    // The monster, ground item and NPC under the mouse: the id, or -1 when none. Until picking
    // exists they answer what PickedMonster, PickedItem and PickedNpc hold.
    int32_t PickMonster() { return PickedMonster; }
    int32_t PickItem() { return PickedItem; }
    int32_t PickNpc() { return PickedNpc; }
    int32_t PickedMonster = -1, PickedItem = -1, PickedNpc = -1;
    // The first byte of the world-object zone that holds the own position; false outside every
    // zone. Until the world objects exist it answers what OwnZone holds (-1: none).
    bool ZoneAtOwnPosition(uint8_t& zone) const
    {
        if (OwnZone < 0)
            return false;
        zone = uint8_t(OwnZone);
        return true;
    }
    int32_t OwnZone = -1;

    CCharacter* OwnCharacter = nullptr; // the own character, owned by the world
    uint32_t MapSize = 1024;
    uint8_t Dungeon = 0;
    int32_t OutdoorOverride = 0; // set: a dungeon map keeps the long view distances
    int32_t WeatherState = 0;
    int32_t GmDisplayToggle = 0;
    int32_t DuelState = 0;
    int32_t GuildDuelState = 0;

private:
    std::map<uint32_t, std::unique_ptr<CCharacter>> m_characters;
    std::map<uint32_t, std::unique_ptr<CMonster>> m_monsters;
};

extern CWorldMgr TheWorldMgr;
