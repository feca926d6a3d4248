#pragma once

#include <cstdint>
#include <string>

// A character of the world. Until the actors exist it holds what the shell and the packet
// handlers write; the model steps only record that they were asked for.
class CCharacter
{
public:
    CCharacter() = default;
    virtual ~CCharacter() = default;

    virtual void AttachEffect(int32_t row, int32_t a, int32_t b)
    {
        (void)row;
        (void)a;
        (void)b;
        ++EffectsAttached;
    }
    virtual void BuildWeaponItems() { ++WeaponBuilds; }
    virtual void RebuildParts() { ++PartRebuilds; }
    virtual void SetMotion(int32_t motion) { Motion = motion; }
    // The character state code of the state table; the state's effects come with the actors.
    void SetCharacterState(int32_t code) { CharacterState = code; }

    uint8_t Kind = 0; // 2 player
    uint32_t Id = 0;
    uint32_t Active = 0;
    float Position[3] = {};
    float PreviousPosition[3] = {};
    float TargetPosition[3] = {};
    float Facing[3] = {};
    int32_t Vitals[3] = {}; // current health, mana, stamina
    int32_t MaxVitals[3] = {};
    uint8_t Mode = 0;
    void* Attachments[2] = {}; // owned attached objects (none yet)
    int32_t State = 0;
    int32_t Motion = 0;
    float MotionTime = 0.0f;
    int32_t MotionValue = 0;
    int32_t CharacterState = 0;
    int32_t MovementMode = 0;

    uint8_t Faction = 0, Race = 0, Hair = 0, Face = 0, Height = 0, Sex = 0, Class = 0, Grow = 0;
    uint8_t LookTypes[13] = {};
    uint8_t LookTypeIds[13] = {};
    uint32_t Kills = 0;
    uint32_t CloakData = 0;
    uint16_t CloakEmblem = 0;
    int32_t WeaponGrade = 0;
    char Name[21] = {};
    std::string GuildName;
    uint8_t InfoBytes[2] = {};
    uint8_t GmFlag = 0;

    // What the character is doing (7 keeps a personal shop, 4 takes no answers).
    int32_t ActionCode = 0;
    // 0 alive, 1 the server reported the death, 2 the death finished.
    int32_t deathState = 0;
    // Own character only: id of the current target of any kind (the player data keeps the kind);
    // -1 when none.
    uint32_t selectedTarget = 0xFFFFFFFFu;

    int32_t PartRebuilds = 0;
    int32_t WeaponBuilds = 0;
    int32_t EffectsAttached = 0;
};
