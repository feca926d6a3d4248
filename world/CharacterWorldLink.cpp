// The world's answer to the characters' per-frame update.
#include "world/CharacterWorldLink.h"

#include "actors/ICharacterWorld.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

// The world as the characters see it. Each call forwards to TheWorldMgr; while there is no world
// manager it answers with a neutral value (height 0, no character, false) or does nothing. The
// monster queries read the monster itself and need no world.
class WorldCharacterLink : public ICharacterWorld
{
public:
    float GetHeight(float x, float z) override { return TheWorldMgr ? TheWorldMgr->GetHeight(x, z) : 0.0f; }
    CCharacter* GetCharacter(uint32_t id) override
    {
        return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
    }
    CMonster* GetMonster(uint32_t id) override { return TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr; }
    float MonsterRadius(const CMonster& monster) override { return monster.BodyWidth; }
    bool MonsterDead(const CMonster& monster) override { return monster.Dead != 0; }
    // Without a world the body is never moved from, so the caller's pointer still owns it and
    // destroys it.
    CCharacter* AddCharacter2(std::unique_ptr<CCharacter>&& body) override
    {
        return TheWorldMgr ? TheWorldMgr->AddCharacter2(std::move(body)) : nullptr;
    }
    void SpawnEffect(int32_t row, int32_t definition, const float* position, const float* direction,
                     const float* up) override
    {
        if (TheWorldMgr)
            TheWorldMgr->SpawnEffect(row, definition, position, direction, up);
    }
    void SpawnEffectSet(int32_t row, int32_t entry, const float* position, const float* direction,
                        const float* up, uint8_t frameRateClass) override
    {
        if (TheWorldMgr)
            TheWorldMgr->SpawnEffectSet(row, entry, position, direction, up, frameRateClass);
    }
    void SendPlayerPosition() override
    {
        if (TheWorldMgr)
            TheWorldMgr->SendPlayerPosition();
    }
    void ProcessDuelResult() override
    {
        if (TheWorldMgr)
            TheWorldMgr->ProcessDuelResult();
    }
    bool IsOwnCharacter(const CCharacter& character) override
    {
        // Compares addresses, not contents: only the world's own character object itself matches.
        return TheWorldMgr && TheWorldMgr->OwnCharacter == &character;
    }
    void SetWind(const float* direction, float strength) override
    {
        if (!TheWorldMgr)
            return;
        TheWorldMgr->Wind.SetDirection(direction[0], direction[1], direction[2]);
        TheWorldMgr->Wind.SetStrength(strength);
    }
    void GetWind(float* direction, float& strength) override
    {
        if (!TheWorldMgr)
        {
            // With no world the caller still gets defined output: a zero direction and zero
            // strength.
            direction[0] = direction[1] = direction[2] = 0.0f;
            strength = 0.0f;
            return;
        }
        for (int32_t i = 0; i < 3; ++i)
            direction[i] = TheWorldMgr->Wind.Direction[i];
        strength = TheWorldMgr->Wind.Strength;
    }
    bool InDungeon() override { return TheWorldMgr && TheWorldMgr->Dungeon != 0; }
    float FloorHeight(float x, float z) override
    {
        return TheWorldMgr ? TheWorldMgr->FloorHeight(x, z) : 0.0f;
    }
    void AddHitRender(const float* position, float heightOffset, uint16_t value, uint8_t resultKind,
                      uint8_t colourClass) override
    {
        if (TheWorldMgr)
            TheWorldMgr->AddHitRender(position, heightOffset, value, resultKind, colourClass, nullptr);
    }
    void ShakeCamera(float seconds) override { TheGameCamera->Shake(seconds); }
    void ApplyAreaEffectToMonsters(uint8_t side, const float* at, float range, int32_t row,
                                   int32_t entry) override
    {
        if (TheWorldMgr)
            TheWorldMgr->ApplyAreaEffectToMonsters(side, at[0], at[1], at[2], range, row, entry);
    }
    int32_t GroundLayer(float x, float z) override
    {
        if (!TheWorldMgr)
            return -1;
        // -1 is what the caller sees when GetTile leaves the layer unset, the same value as with
        // no world.
        int32_t layer = -1;
        TheWorldMgr->Terrain.GetTile(x, z, &layer);
        return layer;
    }
    int32_t MountStepBase(int32_t layer) override
    {
        // The bound is the length of the groundKinds array, so a layer of -1 from GroundLayer, or
        // any layer past the end, gives 0 instead of an array read.
        constexpr int32_t kLayers = int32_t(sizeof(SRoamSceneChunk::groundKinds) / sizeof(int32_t));
        return TheWorldMgr && layer >= 0 && layer < kLayers ? TheWorldMgr->Terrain.groundKinds[layer] : 0;
    }
    bool ShowHiddenActors() override
    {
        // Hidden actors show only while the display toggle is on and the own character is a game
        // master.
        return TheWorldMgr && TheWorldMgr->GmDisplayToggle && TheWorldMgr->OwnCharacter &&
               TheWorldMgr->OwnCharacter->IsGameMaster;
    }
};

// The single instance InstallCharacterWorld hands out; it keeps no state of its own, so installing
// it again changes nothing.
WorldCharacterLink Link;

} // namespace

void InstallCharacterWorld()
{
    CharacterWorld = &Link;
}

void RemoveCharacterWorld()
{
    // CharacterWorld stays null until the next InstallCharacterWorld.
    CharacterWorld = nullptr;
}
