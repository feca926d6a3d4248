/*
 * Writes the login scene's sample data: three terrain maps, each with its zone file, detail
 * texture and flat block maps, plus an empty area-name list, an empty effect list, the sky and
 * effect textures and three box models. AddLoginMap turns a LoginMap into a height function that
 * TerrainField samples per row. The ground is flat up to one world z, ramps linearly, then stays
 * low. Every texture is a 16 x 16 solid DDS.
 */
#include "tools/mkdata/LoginScene.h"

#include <cmath>
#include <string>

#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/ZoneWriter.h"

namespace mkdata
{

namespace
{

constexpr int32_t kLoginMapSize = 1024;
constexpr uint32_t kLoginMapTexels = 64;
// Terrain samples lie 2 world units apart.
constexpr int32_t kSampleUnits = 2;

// One map's settings; AddLoginMap names the zone, detail texture and block maps after `stem`.
struct LoginMap
{
    const char* stem;
    const char* detail;
    uint32_t colour;
    float ground;
    int32_t flatUntilZ; // world z up to which the ground is flat (-1: everywhere)
    // World z from which the ground sits at `low`; between flatUntilZ and this, the height ramps
    // linearly.
    int32_t lowFromZ;
    float low;
};

void AddLoginMap(DataFolder& folder, const LoginMap& m)
{
    // The heights become raw terrain values once. The lambda copies these locals, so it does not
    // refer back to `m`.
    const uint16_t ground = TerrainRawHeight(m.ground), low = TerrainRawHeight(m.low);
    const int32_t flatUntil = m.flatUntilZ, lowFrom = m.lowFromZ;
    TerrainField field{m.stem,
                       kLoginMapSize,
                       [=](int32_t, int32_t z)
                       {
                           // Sample z is a row index; doubling it gives world z. For "login",
                           // sample 40 gives z 80 (flat), 41 gives z 82, which sits halfway down
                           // the ramp, and 42 gives z 84 (low).
                           const int32_t wz = z * kSampleUnits;
                           // A negative flatUntil makes the whole map flat, so lowFrom and low are
                           // then never read.
                           if (flatUntil < 0 || wz <= flatUntil)
                               return ground;
                           if (wz >= lowFrom)
                               return low;
                           // For "login" at world z 82, share = (82 - 80) / (84 - 80) = 0.5.
                           const float share = float(wz - flatUntil) / float(lowFrom - flatUntil);
                           // The result is rounded to the nearest raw value between the raw ground
                           // and raw low heights.
                           return uint16_t(std::lround(ground + (float(low) - float(ground)) * share));
                       },
                       [](int32_t, int32_t) { return uint8_t(0); },
                       {{m.detail, m.colour, 32, "ch_walkg001.wav"}},
                       ""};
    WorldRest rest;
    // Every map names login.EFT as its effect library; WriteLoginScene writes that file as an
    // empty list.
    rest.scenery.effectLibrary = "login.EFT";
    folder.AddMember("data/world/" + std::string(m.stem) + ".wld", EncodeFieldZone(field, rest));
    // The detail texture is stored under the same name the field's layer refers to, in the map's
    // own colour.
    folder.AddMember("data/Terrain/detail/" + std::string(m.detail),
                     EncodeDds(SolidImage(16, 16, m.colour), DdsFormat::A8R8G8B8, true));
    AddFlatBlockMaps(folder, std::string(m.stem), kLoginMapTexels);
}

void AddTexture(DataFolder& folder, const std::string& path, uint32_t colour)
{
    folder.AddMember(path, EncodeDds(SolidImage(16, 16, colour), DdsFormat::A8R8G8B8, true));
}

// Writes the box's texture under data/entity/texture with the name the mesh refers to, then the
// model. Its collision box equals its visual box.
void AddBoxModel(DataFolder& folder, const std::string& name, const std::string& texture, uint32_t colour,
                 float half)
{
    AddTexture(folder, "data/entity/texture/" + texture, colour);
    ModelSource model;
    // A cube centred on the origin: half 8 gives corners at -8 and 8, a side of 16.
    model.box = MakeBox(-half, -half, -half, half, half, half);
    model.meshes.push_back(BoxMesh(model.box, texture));
    model.collisionBox = model.box;
    folder.AddMember("data/entity/building/" + name, EncodeModel(model));
}

} // namespace

void WriteLoginScene(DataFolder& folder)
{
    // The login scene loads as map 0, whose list of area names the world reads after it: no names.
    folder.AddMember("data/world/0.txt", EncodeAreaNames({}));
    AddLoginMap(folder, {"login", "loginground.dds", kLoginGroundColour, kLoginGroundHeight, 80, 84,
                         kLoginPitHeight});
    // login2 is flat at 10 everywhere; the 0, 0 for lowFromZ and low are never used.
    AddLoginMap(folder, {"login2", "login2ground.dds", kLogin2GroundColour, kLogin2GroundHeight, -1, 0, 0});
    // login3: at world z 505 the ground is halfway between 250 and -200 in raw terms.
    AddLoginMap(folder, {"login3", "login3ground.dds", kLogin3GroundColour, kLogin3GroundHeight, 500, 510,
                         kLogin3FarHeight});
    // The maps place no effects; their library is an empty list.
    folder.AddMember("data/Effect/login.EFT", EncodeEffectList(EftList{}));

    AddTexture(folder, "data/sky/login_sky.dds", kLoginSkyColour);
    AddTexture(folder, "data/Effect/DDS/magic_n02.dds", kLoginGlowColour);
    AddTexture(folder, "data/sky/mt.dds", kLoginMountainColour);
    AddTexture(folder, "data/sky/redsky.dds", kLoginRedSkyColour);
    AddTexture(folder, "data/Effect/DDS/sandsmokeb00.dds", kLoginSandSmokeColour);
    // Writes login_lightning1.dds to login_lightning4.dds, all in one colour.
    for (int i = 1; i <= 4; ++i)
        AddTexture(folder, "data/Effect/DDS/login_lightning" + std::to_string(i) + ".dds",
                   kLoginLightningColour);

    AddBoxModel(folder, "Logineffect_smoke01a.SMOD", "loginsmoke.dds", kLoginSmokeModelColour,
                kLoginSmokeModelHalf);
    AddBoxModel(folder, "Login_floatrock.SMOD", "loginrock.dds", kLoginRockModelColour, kLoginRockModelHalf);
    AddBoxModel(folder, "login_effect_back01a.SMOD", "loginback.dds", kLoginBackModelColour,
                kLoginBackModelHalf);
}

} // namespace mkdata
