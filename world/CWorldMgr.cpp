#include "world/CWorldMgr.h"

CWorldMgr TheWorldMgr;

void CWorldMgr::ClearWorld(bool ownCharacterToo)
{
    if (ownCharacterToo)
    {
        OwnCharacter = nullptr;
        m_ownCharacter.reset();
    }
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

CCharacter* CWorldMgr::CreateOwnCharacter(const float position[3])
{
    m_ownCharacter = std::make_unique<CCharacter>();
    for (int i = 0; i < 3; ++i)
    {
        m_ownCharacter->Position[i] = position[i];
        m_ownCharacter->PreviousPosition[i] = position[i];
    }
    OwnCharacter = m_ownCharacter.get();
    return OwnCharacter;
}
