#pragma once

// What a character's per-frame update asks of the world it stands in: ground, the other actors,
// the dead-body table, effects at points and the own position report. The world installs its
// answer at start (InstallCharacterWorld) and it stays for the life of the program, so the actors
// ask it without checking that it is there.

#include <cstdint>
#include <memory>

class CCharacter;
class CMonster;

class ICharacterWorld
{
public:
    virtual ~ICharacterWorld() = default;
    virtual float GetHeight(float x, float z) = 0;
    virtual CCharacter* GetCharacter(uint32_t id) = 0;
    virtual CMonster* GetMonster(uint32_t id) = 0;
    // The monster's body radius and whether it lies dead.
    virtual float MonsterRadius(const CMonster& monster) = 0;
    virtual bool MonsterDead(const CMonster& monster) = 0;
    // Takes a dead body into the second table and returns it; null when refused, the body then
    // left with the caller (who deletes it).
    virtual CCharacter* AddCharacter2(std::unique_ptr<CCharacter>&& body) = 0;
    virtual void SpawnEffect(int32_t row, int32_t definition, const float* position, const float* direction,
                             const float* up) = 0;
    virtual void SpawnEffectSet(int32_t row, int32_t entry, const float* position, const float* direction,
                                const float* up, uint8_t frameRateClass) = 0;
    virtual void SendPlayerPosition() = 0;
    // True for the player's own character.
    virtual bool IsOwnCharacter(const CCharacter& character) = 0;
    // The world's wind: the character render sets it before a cape's step and the cape reads it.
    virtual void SetWind(const float* direction, float strength) = 0;
    virtual void GetWind(float* direction, float& strength) = 0;
    // True inside a dungeon map (round shadows lie flat there).
    virtual bool InDungeon() = 0;
    // The monsters' and NPCs' needs: the floor (the dungeon scene's in a dungeon map), a floating
    // number, the game camera's shake and the game master's show-hidden toggle.
    virtual float FloorHeight(float x, float z) = 0;
    virtual void AddHitRender(const float* position, float heightOffset, uint16_t value, uint8_t resultKind,
                              uint8_t colourClass) = 0;
    virtual void ShakeCamera(float seconds) = 0;
    // An effect spread over the monsters and the other sides' characters within range of a point
    // (the impact of an area projectile).
    virtual void ApplyAreaEffectToMonsters(uint8_t side, const float* at, float range, int32_t row,
                                           int32_t entry) = 0;
    // The terrain layer under a point (-1 without terrain) and the first mount footstep of a layer.
    virtual int32_t GroundLayer(float x, float z) = 0;
    virtual int32_t MountStepBase(int32_t layer) = 0;
    virtual bool ShowHiddenActors() = 0;
    // A character's death was shown: the world announces a stored duel outcome.
    virtual void ProcessDuelResult() = 0;
};

extern ICharacterWorld* CharacterWorld;
