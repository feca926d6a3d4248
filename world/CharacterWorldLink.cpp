// The world's answer to the characters' per-frame update.
#include "world/CharacterWorldLink.h"

#include "actors/ICharacterWorld.h"
#include "world/CWorldMgr.h"

namespace
{

// Monsters have no body radius or death state of their own yet: the character code's default
// radius, and alive.
constexpr float kDefaultMonsterRadius = 0.3f;

class WorldCharacterLink : public ICharacterWorld
{
public:
    float GetHeight(float x, float z) override { return TheWorldMgr ? TheWorldMgr->GetHeight(x, z) : 0.0f; }
    CCharacter* GetCharacter(uint32_t id) override
    {
        return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
    }
    CMonster* GetMonster(uint32_t id) override { return TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr; }
    float MonsterRadius(const CMonster&) override { return kDefaultMonsterRadius; }
    bool MonsterDead(const CMonster&) override { return false; }
    CCharacter* AddCharacter2(std::unique_ptr<CCharacter> body) override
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
    bool IsOwnCharacter(const CCharacter& character) override
    {
        return TheWorldMgr && TheWorldMgr->OwnCharacter == &character;
    }
    bool InDungeon() override { return TheWorldMgr && TheWorldMgr->Dungeon != 0; }
};

WorldCharacterLink Link;

} // namespace

void InstallCharacterWorld()
{
    CharacterWorld = &Link;
}

void RemoveCharacterWorld()
{
    CharacterWorld = nullptr;
}
