/*
 * Builds and tears down a character. The constructor marks each body part unpicked and shiny. The
 * destructor empties the three effect lists, drops the chat balloon and gives back every counted
 * part, cloak and action-list reference. The setters copy server texts into the fixed name fields.
 */
#include "actors/CCharacter.h"

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAniListData.h"
#include "platform/text/TextCodec.h"
#include "render/CTexture.h"

// A null record is ignored; the device texture is released before the record is deleted.
void TextTextureFree::operator()(TextTexture* text) const
{
    if (!text)
        return;
    if (text->texture)
        text->texture->Release();
    delete text;
}

CCharacter::CCharacter()
{
    for (int32_t i = 0; i < PartCount; ++i)
    {
        // An index of −1 means no part has been picked yet.
        PartIndex[i] = -1;
        PartShiny[i] = 1;
    }
}

CCharacter::~CCharacter()
{
    EffectsBoneA.RemoveAll();
    EffectsBoneB.RemoveAll();
    EffectsWorld.RemoveAll();
    Chat.reset();
    for (CTexture*& texture : PartTexture)
    {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    for (C3DCMesh*& mesh : PartMesh)
    {
        if (mesh)
            mesh->Release();
        mesh = nullptr;
    }
    if (CloakMesh)
        CloakMesh->Release();
    CloakMesh = nullptr;
    if (Actions)
        Actions->Release();
    Actions = nullptr;
    WeaponItem[0].reset();
    WeaponItem[1].reset();
    if (CloakTexture)
        CloakTexture->Release();
    CloakTexture = nullptr;
    // A mounted or transformed character that the server removes, or that a world clear deletes,
    // never passes through leaving the vehicle; its model goes with it.
    VehicleModel.reset();
}

void CCharacter::SetName(std::string_view text)
{
    platform::text::CopyToField(Name, text);
}

void CCharacter::SetNameTextureOf(std::string_view text)
{
    platform::text::CopyToField(NameTextureOf, text);
}

void CCharacter::SetEffectSourceName(std::string_view text)
{
    platform::text::CopyToField(EffectSourceName, text);
}
