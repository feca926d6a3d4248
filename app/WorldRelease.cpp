/*
 * Tears down the world in two ways: ReleaseWorldResources frees every cached resource at
 * shut-down, checking each subsystem that may not exist, and EndWorldStay empties the world and
 * clears per-stay player state between visits.
 */
#include "app/WorldRelease.h"

#include "actors/CArrow.h"
#include "actors/CCloakEmblem.h"
#include "actors/CItem.h"
#include "actors/CProjectionLight.h"
#include "actors/CProjectionShadow.h"
#include "actors/CRoundShadow.h"
#include "actors/models/CMonsterData.h"
#include "actors/models/CObjectData.h"
#include "app/CScreenMachine.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "render/CEffectData.h"
#include "render/CEffectModelList.h"
#include "render/CFaceRender.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CResSpriteCache.h"
#include "world/CWorldMgr.h"

void ReleaseWorldResources()
{
    if (TheWorldMgr)
        TheWorldMgr->ReleaseResources();
    if (TheScreenMachine)
        TheScreenMachine->interfaceHolder.reset();
    if (TheSoundManager)
        TheSoundManager->FreeAllMusic();
    for (CEffectData& row : EffectTable)
        row.Free();
    FreeModelLists();
    // The shared arrow goes while the device it was made on is still there.
    CArrow::ReleaseModel();
    FreeItemModelLists();
    CItem::ReleaseDropModels();
    if (CResSpriteCache* sprites = ResSpriteCache())
        sprites->Clear();
    TheEffectModelList.RemoveAll();
    TheProjectionLight.Release();
    TheRoundShadow.Release();
    TheProjectionShadow.ReleaseTarget();
    TheProjectionShadow.FreeMeshes();
    TheFaceRender.Release();
    CCloakEmblem::ReleaseSharedIndexBuffer();
}

void EndWorldStay()
{
    // Unlike the release above, this needs TheWorldMgr and ThePlayerData to exist.
    CWorldMgr& world = *TheWorldMgr;
    world.EndDuelsOfStay();
    // Duels end before the world is cleared, and control and auto-attack go back to defaults so
    // the next entry starts without them; the text fields are emptied by their first byte.
    world.Control = CWorldControl{};
    world.AutoAttackOn = 0;
    CPlayerData& pd = *ThePlayerData;
    pd.DuelRequestText[0] = '\0';
    pd.RequesterName[0] = '\0';
    pd.ContextMenuState = 0;
    pd.ContextMenuTarget = 0;
    pd.ArmedSkill = 0;
    world.ClearWorld(true);
}
