#include "world/CWorldMgr.h"

CWorldMgr TheWorldMgr;

void CWorldMgr::ClearWorld(bool ownCharacterToo)
{
    std::unique_ptr<CCharacter> own;
    if (!ownCharacterToo && OwnCharacter)
    {
        auto it = m_characters.find(OwnCharacter->Id);
        if (it != m_characters.end() && it->second.get() == OwnCharacter)
            own = std::move(it->second);
    }
    m_characters.clear();
    m_monsters.clear();
    OwnCharacter = nullptr;
    if (own)
        OwnCharacter = AddCharacter(std::move(own));
}

bool CWorldMgr::LoadZone(uint16_t mapId, CLoading* loading)
{
    (void)mapId;
    (void)loading;
    return true;
}

bool CWorldMgr::LoadWorld(const char* folder, const char* file, CLoading* loading)
{
    (void)folder;
    (void)file;
    (void)loading;
    return true;
}

CCharacter* CWorldMgr::GetCharacter(uint32_t id)
{
    auto it = m_characters.find(id);
    return it == m_characters.end() ? nullptr : it->second.get();
}

CCharacter* CWorldMgr::AddCharacter(std::unique_ptr<CCharacter> character)
{
    if (!character)
        return nullptr;
    const uint32_t id = character->Id;
    std::unique_ptr<CCharacter>& slot = m_characters[id];
    if (slot && slot.get() == OwnCharacter && character.get() != OwnCharacter)
        OwnCharacter = nullptr;
    slot = std::move(character);
    return slot.get();
}

CMonster* CWorldMgr::GetMonster(uint32_t id)
{
    auto it = m_monsters.find(id);
    return it == m_monsters.end() ? nullptr : it->second.get();
}

bool CWorldMgr::AddMonster(std::unique_ptr<CMonster> monster)
{
    if (!monster || m_monsters.count(monster->worldId))
        return false;
    const uint32_t id = monster->worldId;
    m_monsters[id] = std::move(monster);
    return true;
}
