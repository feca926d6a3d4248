#include "ui/login/CCharacterSelectScene.h"

#include "actors/CCharacter.h"

CCharacterSelectScene::CCharacterSelectScene() = default;

CCharacterSelectScene::~CCharacterSelectScene() = default;

bool CCharacterSelectScene::LoadSelectScene()
{
    return true;
}

void CCharacterSelectScene::UpdateCamera() {}

void CCharacterSelectScene::ProcessNaviButtons() {}

void CCharacterSelectScene::UpdateTurning() {}

void CCharacterSelectScene::UpdateSceneParticles() {}

void CCharacterSelectScene::PlacePreview(int32_t slot)
{
    (void)slot;
}

void CCharacterSelectScene::DeletePreview()
{
    previewCharacter.reset();
}

void CCharacterSelectScene::RenderScene() {}

void CCharacterSelectScene::RenderNavigation() {}

void CCharacterSelectScene::RenderFacePortrait() {}
