// The sample effects of the data folder: one effect list (a burst, a keyed smoke, an orbiting
// ring, a key-framed model as emitter and as particle, delayed sequences) under the
// name of every list the program loads at start-up and at world entry with the reduced set,
// its model and textures, and the four emitter tables with their textures.

#include <array>
#include <cmath>
#include <string>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{
namespace
{

// The lists the program loads by name: the base data's item lists, the weather list of the
// login screen, the fixed world-entry rows and the reduced set of the smallest memory class.
// clang-format off
const char* const kListNames[] = {
    "item_L.EFT", "item_F.EFT", "item_E.EFT", "item_W.EFT", "Attack.EFT", "Attack01.EFT",
    "LevelUp.EFT", "Start.EFT", "Portal.EFT", "up.EFT", "bless.EFT",
    "IN_mc_yellow.EFT", "IN_sb_deathly.EFT", "IN_sd_wind.EFT", "DA_self_fire.EFT", "CA_magic.EFT",
    "CA_fire.EFT", "CA_ice.EFT", "CA_piercing.EFT", "DA_area_fire.EFT", "DA_area_rock.EFT",
    "DA_area_shower.EFT", "DA_target_Adamage.EFT",
    "DA_target_generic.EFT", "DA_target_bash.EFT", "DA_target_healing.EFT",
};
// clang-format on

EftList SampleList()
{
    EftList list;
    list.models = {"star.3DE"};
    list.textures = {"spark.dds", "smoke.tga", "ring.bmp"};

    EftDefinition burst;
    burst.name = "burst";
    burst.emitRateMin = burst.emitRateMax = 400;
    burst.emitTime = 0.1f;
    burst.lifeMin = 0.5f;
    burst.lifeMax = 1.0f;
    burst.velocityMin = {-2, 1, -2};
    burst.velocityMax = {2, 4, 2};
    burst.gravityOn = 1;
    burst.gravity = {0, -6, 0};
    burst.colourKeys = {{1, 1, 0.5f, 1, 0}, {1, 0.2f, 0, 0, 1}};
    burst.sizeKeys = {{0.2f, 0.3f, 0}};
    burst.frames = {0};

    // Every system of this list ends on its own: the skills and hits attach it to characters once
    // per use, and a looping one would pile up on its target for as long as the target lives.
    EftDefinition smoke;
    smoke.name = "smoke";
    smoke.emitTime = 1.5f;
    smoke.emitRateMin = 10;
    smoke.emitRateMax = 20;
    smoke.lifeMin = 2;
    smoke.lifeMax = 3;
    smoke.velocityMin = {-0.2f, 0.5f, -0.2f};
    smoke.velocityMax = {0.2f, 1.0f, 0.2f};
    smoke.spawnBox = {0.3f, 0, 0.3f};
    smoke.srcBlend = 4;
    smoke.destBlend = 5;
    smoke.colourKeys = {{0.6f, 0.6f, 0.6f, 0, 0}, {0.5f, 0.5f, 0.5f, 0.6f, 0.5f}, {0.4f, 0.4f, 0.4f, 0, 3}};
    smoke.velocityKeys = {{0, 0}, {-0.5f, 3}};
    smoke.sizeKeys = {{0.3f, 0.5f, 0}, {1.5f, 2.0f, 3}};
    smoke.angleMin = 300;
    smoke.angleMax = 60;
    smoke.angleAxis = 3;
    smoke.mirrorTexture = 1;
    smoke.frames = {1};

    EftDefinition ring;
    ring.name = "ring";
    ring.emitTime = 1;
    ring.motionType = 1;
    ring.orbitSpeed = 3;
    ring.emitRateMin = ring.emitRateMax = 12;
    ring.lifeMin = ring.lifeMax = 2;
    ring.velocityMin = {1, 0, 0};
    ring.velocityMax = {1, 0.1f, 0};
    ring.spinOn = 1;
    ring.spinSpeed = 2;
    ring.frames = {2};

    EftDefinition emitterModel;
    emitterModel.name = "model emitter";
    emitterModel.emitTime = 1;
    emitterModel.animLoop = 1;
    emitterModel.modelIndex = 0;
    emitterModel.modelIsEmitter = 1;
    emitterModel.emitRateMin = emitterModel.emitRateMax = 30;
    emitterModel.lifeMin = emitterModel.lifeMax = 0.6f;
    emitterModel.velocityMin = {0, 0, 0};
    emitterModel.velocityMax = {0, 0.3f, 0};
    emitterModel.frames = {0, 1};
    emitterModel.frameInterval = 0.2f;

    EftDefinition modelParticles;
    modelParticles.name = "model particles";
    modelParticles.emitRateMin = modelParticles.emitRateMax = 3;
    modelParticles.emitTime = 1;
    modelParticles.lifeMin = modelParticles.lifeMax = 1.5f;
    modelParticles.modelIndex = 0;
    modelParticles.animLoop = 1;
    modelParticles.sizeKeys = {{0.5f, 0.5f, 0}, {1, 1, 1.5f}};
    modelParticles.frames = {2};

    list.definitions = {burst, smoke, ring, emitterModel, modelParticles};
    list.sequences = {{"all", {{0, 0.0f}, {1, 0.2f}, {2, 0.5f}}}, {"model", {{3, 0.0f}, {4, 0.3f}}}};
    return list;
}

// The weather list (row 7): snow (definition 0) drifting down and rain (definition 2) streaking
// down around the camera; the sky makes both and lets them emit while its weather is on.
EftList WeatherList()
{
    EftList list;
    list.textures = {"snow2008_1.bmp", "rain.tga"};
    EftDefinition snow;
    snow.name = "snow";
    snow.emitRateMin = snow.emitRateMax = 120;
    snow.lifeMin = snow.lifeMax = 3;
    snow.spawnBox = {12, 0, 12};
    snow.velocityMin = {-0.5f, -3.5f, -0.5f};
    snow.velocityMax = {0.5f, -2.5f, 0.5f};
    snow.sizeKeys = {{0.15f, 0.25f, 0}};
    snow.frames = {0};
    EftDefinition unused;
    unused.name = "unused";
    unused.frames = {0};
    EftDefinition rain;
    rain.name = "rain";
    rain.emitRateMin = rain.emitRateMax = 400;
    rain.lifeMin = rain.lifeMax = 0.6f;
    rain.velocityMin = {0, -16, 0};
    rain.velocityMax = {0, -14, 0};
    rain.colourKeys = {{0.7f, 0.75f, 0.85f, 0.6f, 0}};
    rain.sizeKeys = {{0.05f, 0.08f, 0}};
    rain.frames = {1};
    list.definitions = {snow, unused, rain};
    list.sequences = {{"snow", {{0, 0.0f}}}, {"rain", {{2, 0.0f}}}};
    return list;
}

// The ground marker of a walk by click: eight looping definitions the world creates one by one,
// a ring of sparks turning at eight heights and speeds.
EftList PointList()
{
    EftList list;
    list.textures = {"spark.dds", "ring.bmp"};
    for (int32_t i = 0; i < 8; ++i)
    {
        EftDefinition d;
        d.name = "marker " + std::to_string(i);
        d.loop = 1;
        d.motionType = 1;
        d.orbitSpeed = 2.0f + 0.5f * float(i);
        d.emitRateMin = d.emitRateMax = 8;
        d.lifeMin = d.lifeMax = 1;
        d.velocityMin = {0.5f, 0.1f * float(i), 0};
        d.velocityMax = {0.5f, 0.1f * float(i) + 0.05f, 0};
        d.colourKeys = {{0.4f, 1, 0.4f, 1, 0}, {0.2f, 0.8f, 0.2f, 0, 1}};
        d.sizeKeys = {{0.15f, 0.2f, 0}};
        d.frames = {i % 2};
        list.definitions.push_back(d);
    }
    list.sequences = {
        {"marker", {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.0f}, {5, 0.0f}, {6, 0.0f}, {7, 0.0f}}}};
    return list;
}

// The quest marks over an NPC: sequences 0 and 1 (a quest to take, one to hand in) for faction 0,
// 2 and 3 for faction 1; gold and blue, faint while taking and bright when handing in.
EftList QuestList()
{
    EftList list;
    list.textures = {"spark.dds"};
    const std::array<float, 3> colours[4] = {{1, 0.8f, 0.2f}, {1, 1, 0.5f}, {0.3f, 0.5f, 1}, {0.6f, 0.8f, 1}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EftDefinition d;
        d.name = "mark " + std::to_string(i);
        d.loop = 1;
        d.emitRateMin = d.emitRateMax = 20;
        d.lifeMin = d.lifeMax = 0.8f;
        d.velocityMin = {-0.05f, 0.3f, -0.05f};
        d.velocityMax = {0.05f, 0.5f, 0.05f};
        d.colourKeys = {{colours[i][0], colours[i][1], colours[i][2], 1, 0},
                        {colours[i][0], colours[i][1], colours[i][2], 0, 0.8f}};
        d.sizeKeys = {{0.25f, 0.3f, 0}};
        d.frames = {0};
        list.definitions.push_back(d);
        list.sequences.push_back({"mark " + std::to_string(i), {{i, 0.0f}}});
    }
    return list;
}

// A meteor shower's row: sequence 0 is the falling meteor (a glowing head and the trail it
// leaves in the air), sequence 1 the impact on the ground. `head` and `tail` colour it: fire for
// the meteor row, ice for the fast hail row 87.
EftList ShowerList(const std::array<float, 3>& head, const std::array<float, 3>& tail)
{
    EftList list;
    list.textures = {"spark.dds", "smoke.tga"};

    EftDefinition core;
    core.name = "head";
    core.loop = 1;
    core.emitRateMin = core.emitRateMax = 40;
    core.lifeMin = core.lifeMax = 0.1f;
    core.velocityMin = {0, 0, 0};
    core.velocityMax = {0, 0, 0};
    core.colourKeys = {{head[0], head[1], head[2], 1, 0}};
    core.sizeKeys = {{0.9f, 1.1f, 0}};
    core.srcBlend = 4;
    core.destBlend = 1;
    core.frames = {0};

    EftDefinition trail;
    trail.name = "trail";
    trail.loop = 1;
    trail.emitRateMin = trail.emitRateMax = 60;
    trail.lifeMin = 0.3f;
    trail.lifeMax = 0.5f;
    trail.velocityMin = {-0.3f, -0.3f, -0.3f};
    trail.velocityMax = {0.3f, 0.3f, 0.3f};
    trail.spawnBox = {0.2f, 0.2f, 0.2f};
    trail.colourKeys = {{tail[0], tail[1], tail[2], 0.9f, 0},
                        {tail[0] * 0.5f, tail[1] * 0.5f, tail[2] * 0.5f, 0, 0.5f}};
    trail.sizeKeys = {{0.5f, 0.7f, 0}, {0.1f, 0.2f, 0.5f}};
    trail.frames = {0};

    EftDefinition impact;
    impact.name = "impact";
    impact.emitRateMin = impact.emitRateMax = 300;
    impact.emitTime = 0.15f;
    impact.lifeMin = 0.4f;
    impact.lifeMax = 0.8f;
    impact.velocityMin = {-3, 1, -3};
    impact.velocityMax = {3, 5, 3};
    impact.gravityOn = 1;
    impact.gravity = {0, -9, 0};
    impact.colourKeys = {{head[0], head[1], head[2], 1, 0}, {tail[0], tail[1], tail[2], 0, 0.8f}};
    impact.sizeKeys = {{0.3f, 0.5f, 0}};
    impact.frames = {0};

    EftDefinition dust;
    dust.name = "dust";
    dust.emitRateMin = dust.emitRateMax = 30;
    dust.emitTime = 0.3f;
    dust.lifeMin = 1.0f;
    dust.lifeMax = 1.5f;
    dust.velocityMin = {-1, 0.2f, -1};
    dust.velocityMax = {1, 0.8f, 1};
    dust.spawnBox = {0.5f, 0, 0.5f};
    dust.srcBlend = 4;
    dust.destBlend = 5;
    dust.colourKeys = {{0.5f, 0.45f, 0.4f, 0.7f, 0}, {0.4f, 0.4f, 0.4f, 0, 1.5f}};
    dust.sizeKeys = {{0.8f, 1.2f, 0}, {2.0f, 2.5f, 1.5f}};
    dust.frames = {1};

    list.definitions = {core, trail, impact, dust};
    list.sequences = {{"fall", {{0, 0.0f}, {1, 0.0f}}}, {"impact", {{2, 0.0f}, {3, 0.05f}}}};
    return list;
}

// The duel area (row 19, reloaded at each duel's start): sixteen looping pillars of sparks on the
// 35-unit circle whose crossing warns the player, and a glow at the centre; red for a personal
// duel, blue for a guild duel.
EftList DuelAreaList(const std::array<float, 3>& colour)
{
    EftList list;
    list.textures = {"spark.dds"};
    constexpr int32_t kPillars = 16;
    constexpr float kRadius = 35.0f;
    std::vector<std::pair<int32_t, float>> all;
    for (int32_t i = 0; i <= kPillars; ++i)
    {
        EftDefinition d;
        const bool centre = i == kPillars;
        d.name = centre ? "centre" : "pillar " + std::to_string(i);
        d.loop = 1;
        const float angle = 6.2831853f * float(i) / float(kPillars);
        d.origin = centre ? std::array<float, 3>{0, 0.2f, 0}
                          : std::array<float, 3>{kRadius * std::cos(angle), 0.2f, kRadius * std::sin(angle)};
        d.emitRateMin = d.emitRateMax = centre ? 30.0f : 20.0f;
        d.lifeMin = 1.0f;
        d.lifeMax = 1.5f;
        d.spawnBox = centre ? std::array<float, 3>{1.5f, 0, 1.5f} : std::array<float, 3>{0.3f, 0, 0.3f};
        d.velocityMin = {-0.1f, 1.5f, -0.1f};
        d.velocityMax = {0.1f, 2.5f, 0.1f};
        d.colourKeys = {{colour[0], colour[1], colour[2], 1, 0}, {colour[0], colour[1], colour[2], 0, 1.5f}};
        d.sizeKeys = {{0.5f, 0.7f, 0}};
        d.frames = {0};
        list.definitions.push_back(d);
        all.push_back({i, 0.0f});
    }
    list.sequences = {{"area", all}};
    return list;
}

// A square fan of four triangles around a centre that grows and turns over 30 frames.
EffectModelFile SampleModel()
{
    EffectModelFile m;
    m.name = "star";
    m.vertices = {
        {0, 0, 0, 0.5f, 0.5f}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
    m.faces = {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 3, 4}}, {{0, 4, 1}}};
    m.aniMax = 30;
    for (int k = 0; k < 4; ++k)
    {
        float scale = 0.5f + 0.4f * float(k), turn = 0.5f * float(k);
        std::vector<EffectModelVertex> frame;
        for (const EffectModelVertex& v : m.vertices)
            frame.push_back({(v.x * std::cos(turn) - v.y * std::sin(turn)) * scale,
                             (v.x * std::sin(turn) + v.y * std::cos(turn)) * scale, v.z, v.u, v.v});
        m.keyFrames.push_back({k * 10, frame});
    }
    return m;
}

// Square images drawn by a function of the distance from the centre (0 at the centre, 1 at the
// edge's middle) and the position.
template <typename F> Image Draw(uint32_t size, F f)
{
    Image im;
    im.width = im.height = size;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            im.argb.push_back(f(std::sqrt(dx * dx + dy * dy), dx, dy));
        }
    return im;
}

uint32_t Argb(float a, float r, float g, float b)
{
    auto byte = [](float v) { return uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

Image Spark()
{
    return Draw(32, [](float d, float, float) { return Argb(1 - d, 1, 1, 0.8f); });
}
Image Puff()
{
    return Draw(32, [](float d, float, float) { return Argb((1 - d) * 0.8f, 0.8f, 0.8f, 0.8f); });
}
Image Ring()
{
    return Draw(32, [](float d, float, float) { return Argb(1, 1 - std::fabs(d - 0.7f) * 4, 0.8f, 1); });
}
// Snow: soft dots of three sizes on black (the BMP has no alpha; the emitter's colour and blend
// give the look).
Image Snow(float radius)
{
    return Draw(16,
                [radius](float d, float, float)
                {
                    float v = d < radius ? 1 - d / radius : 0;
                    return Argb(1, v, v, v);
                });
}
Image Rain()
{
    return Draw(16, [](float, float dx, float)
                { return Argb(std::fabs(dx) < 0.15f ? 0.8f : 0, 0.7f, 0.7f, 0.8f); });
}
Image Cloud()
{
    return Draw(64,
                [](float d, float dx, float dy)
                {
                    float wave = 0.1f * std::sin(dx * 9) * std::cos(dy * 7);
                    return Argb((1 - d + wave) * 0.7f, 0.95f, 0.95f, 1);
                });
}

SeffEmitterRecord Emitter(int32_t type, int32_t rate, const char16_t* texture, uint8_t r, uint8_t g,
                          uint8_t b)
{
    SeffEmitterRecord e;
    e.emitType = type;
    e.emitRate = rate;
    e.texture = texture;
    e.red = r;
    e.green = g;
    e.blue = b;
    return e;
}

SeffFile WeaponTable()
{
    // Item types 1 to 3, enchant levels 5 to 10: rows 1 to 18, brighter with the level.
    SeffFile t;
    for (int32_t type = 1; type <= 3; ++type)
        for (int32_t level = 5; level <= 10; ++level)
        {
            int32_t row = level + type * 6 - 10;
            uint8_t glow = uint8_t(80 + (level - 5) * 35);
            SeffEmitterRecord e = Emitter(3, 10 + (level - 5) * 8, u"glow.dds", type == 1 ? glow : 60,
                                          type == 2 ? glow : 60, type == 3 ? glow : 200);
            e.follow = 1;
            e.blendType = 0;
            e.size = 0.15f;
            e.lifetime = 400;
            e.rise = 1;
            t.rows[row].push_back(e);
        }
    return t;
}

SeffFile LoginCloudTable()
{
    SeffFile t;
    for (int32_t row = 1; row <= 4; ++row)
    {
        SeffEmitterRecord e = Emitter(9, 2 + row, u"cloud.tga", 255, 255, 255);
        e.blendType = 1;
        e.scale = 60.0f + 20.0f * float(row);
        e.size = 8;
        e.speed = 0.5f;
        e.lifetime = 8000;
        e.alpha = 0.3f;
        t.rows[row].push_back(e);
    }
    return t;
}

SeffFile EventTable()
{
    SeffFile t;
    SeffEmitterRecord ring = Emitter(7, 40, u"spark.dds", 255, 220, 120);
    ring.scale = 50;
    ring.angularSpeed = 3;
    ring.follow = 1;
    SeffEmitterRecord sparkle = Emitter(1, 30, u"spark.dds", 255, 255, 255);
    sparkle.scale = 20;
    sparkle.rise = 5;
    t.rows[1] = {ring, sparkle};
    return t;
}

SeffFile WeatherTable()
{
    // Rows 1 to 3: snow, rain and the overlay close to the player. The world writes its own
    // rates, textures and spreads into them.
    SeffFile t;
    SeffEmitterRecord snow = Emitter(2, 50, u"snow2008_1.bmp", 255, 255, 255);
    snow.rise = -25;
    snow.scale = 400;
    snow.lifetime = 7000;
    SeffEmitterRecord rain = Emitter(3, 120, u"rain.tga", 128, 128, 128);
    rain.rise = -500;
    rain.scale = 250;
    rain.lifetime = 1500;
    SeffEmitterRecord overlay = Emitter(4, 30, u"snow2008_2.bmp", 255, 255, 255);
    overlay.scale = 100;
    overlay.rise = -25;
    t.rows[1] = {snow};
    t.rows[2] = {rain};
    t.rows[3] = {overlay};
    return t;
}

} // namespace

void WriteEffects(DataFolder& folder)
{
    std::string list = EncodeEffectList(SampleList());
    for (const char* name : kListNames)
        folder.AddMember(std::string("data/Effect/") + name, list);
    folder.AddMember("data/Effect/Weather.EFT", EncodeEffectList(WeatherList()));
    folder.AddMember("data/Effect/Point.EFT", EncodeEffectList(PointList()));
    folder.AddMember("data/Effect/Quest.EFT", EncodeEffectList(QuestList()));
    folder.AddMember("data/Effect/Duel.EFT", EncodeEffectList(DuelAreaList({1, 0.3f, 0.2f})));
    folder.AddMember("data/Effect/Guild.EFT", EncodeEffectList(DuelAreaList({0.3f, 0.5f, 1})));
    folder.AddMember("data/Effect/DA_area_meteor.EFT",
                     EncodeEffectList(ShowerList({1, 0.9f, 0.5f}, {1, 0.35f, 0.05f})));
    folder.AddMember("data/Effect/DA_area_hailstorm.EFT",
                     EncodeEffectList(ShowerList({0.9f, 0.95f, 1}, {0.4f, 0.7f, 1})));
    folder.AddMember("data/Effect/3DE/star.3DE", EncodeEffectModel(SampleModel()));
    folder.AddMember("data/Effect/DDS/spark.dds", EncodeDds(Spark(), DdsFormat::A8R8G8B8, false));
    folder.AddMember("data/Effect/DDS/smoke.tga", EncodeTga32(Puff()));
    folder.AddMember("data/Effect/DDS/ring.bmp", EncodeBmp24(Ring()));
    folder.AddMember("data/Effect/DDS/glow.dds", EncodeDds(Spark(), DdsFormat::A8R8G8B8, false));
    folder.AddMember("data/Effect/DDS/cloud.tga", EncodeTga32(Cloud()));
    folder.AddMember("data/Effect/DDS/snow2008_1.bmp", EncodeBmp24(Snow(0.4f)));
    folder.AddMember("data/Effect/DDS/snow2008_2.bmp", EncodeBmp24(Snow(0.6f)));
    folder.AddMember("data/Effect/DDS/snow2008_3.bmp", EncodeBmp24(Snow(0.9f)));
    folder.AddMember("data/Effect/DDS/rain.tga", EncodeTga32(Rain()));

    folder.AddMember("data/Effect/Weapon.Seff", EncodeSeff(WeaponTable()));
    folder.AddMember("data/Effect/Login_cloud.Seff", EncodeSeff(LoginCloudTable()));
    folder.AddMember("data/Effect/EventEffect.Seff", EncodeSeff(EventTable()));
    folder.AddMember("data/Effect/Weather.Seff", EncodeSeff(WeatherTable()));
}

} // namespace mkdata
