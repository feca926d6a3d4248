#include "actors/CCharacter.h"

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAniListData.h"
#include "platform/text/TextCodec.h"
#include "render/CTexture.h"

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

namespace
{

// The stand-ins keep only the most recent calls.
constexpr size_t kVehicleCallsKept = 16;

void NoteVehicleCall(std::vector<std::string>& calls, std::string call)
{
    if (calls.size() >= kVehicleCallsKept)
        calls.erase(calls.begin());
    calls.push_back(std::move(call));
}

} // namespace

bool CCharacter::BeginTransformation(uint8_t kind, uint32_t id)
{
    TransformKind = kind;
    TransformModelId = id;
    NoteVehicleCall(VehicleCalls, "BeginTransformation " + std::to_string(kind) + " " + std::to_string(id));
    return true;
}

void CCharacter::EndTransformation()
{
    if (VehicleKind != 0)
        return;
    NoteVehicleCall(VehicleCalls, "EndTransformation");
    TransformKind = 0;
    TransformModelId = 0;
    VehicleModel.reset();
    ActionState = 0;
    SetMotion(0);
}

void CCharacter::MountVehicle(uint8_t kind, uint8_t index, bool withSound, uint8_t altPose,
                              int32_t speedClass)
{
    VehicleKind = kind;
    VehicleIndex = index;
    VehicleSpeedClass = speedClass;
    VehicleAltPose = altPose;
    NoteVehicleCall(VehicleCalls, "MountVehicle " + std::to_string(kind) + " " + std::to_string(index) + " " +
                                      std::to_string(withSound ? 1 : 0) + " " + std::to_string(altPose) +
                                      " " + std::to_string(speedClass));
}

void CCharacter::LeaveVehicle()
{
    if (VehicleKind == 0)
        return;
    NoteVehicleCall(VehicleCalls, "LeaveVehicle");
    VehicleKind = 0;
    VehicleModel.reset();
    DriverId = 0;
    PassengerId = 0;
}
