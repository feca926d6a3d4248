#pragma once

// Writers of the effect files: .EFT effect lists, .3DE effect models and .Seff emitter tables
// (versions 2 to 6), and the sample effects of the data folder.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mkdata
{

class DataFolder;

// One particle-system definition of an effect list (the defaults are a definition's own).
struct EftDefinition
{
    std::string name = "definition";
    int32_t jitter[3] = {0, 0, 0};
    int32_t loop = 0, destBlend = 1, motionType = 0, srcBlend = 4, animLoop = 0;
    int32_t modelIndex = -1, modelIsEmitter = 0;
    float frameInterval = 1, emitRateMax = 30, lifeMax = 1, emitRateMin = 30, lifeMin = 1, emitTime = 0;
    float orbitSpeed = 10;
    int32_t reserved = 0;
    std::array<float, 3> spawnBox{0, 0, 0}, gravity{0, 0, 0}, origin{0, 0, 0};
    std::array<float, 3> velocityMin{-1, -1, -1}, velocityMax{1, 1, 1};
    int32_t billboardMode = 0, gravityOn = 0, attractorOn = 0;
    std::array<float, 3> attractorPoint{0, 0, 0};
    float attractorStrength = 1;
    int32_t randomSpin = 0, spinOn = 0;
    float spinSpeed = 1;
    int32_t spinAxis = 3;
    std::vector<std::array<float, 5>> colourKeys;   // red, green, blue, alpha, time
    std::vector<std::array<float, 2>> velocityKeys; // value, time
    std::vector<std::array<float, 3>> sizeKeys;     // minimum, maximum, time
    int32_t mirrorTexture = 0, angleAxis = 1, angleMin = 0, angleMax = 0;
    std::vector<int32_t> frames;
};

struct EftList
{
    std::vector<std::string> models;   // .3DE names in data/Effect/3DE
    std::vector<std::string> textures; // names in data/Effect/DDS
    std::vector<EftDefinition> definitions;
    std::vector<std::pair<std::string, std::vector<std::pair<int32_t, float>>>> sequences;
};

struct EffectModelVertex
{
    float x, y, z, u, v;
};

struct EffectModelFile
{
    std::string name = "model";
    std::vector<EffectModelVertex> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
    int32_t aniMax = 0;
    std::vector<std::pair<int32_t, std::vector<EffectModelVertex>>> keyFrames;
};

struct SeffEmitterRecord
{
    int32_t emitRate = 20;
    float speed = 0.2f;
    int32_t blendType = 0, emitType = 0, lifetime = 2000;
    float alpha = 0.5f;
    std::u16string texture;
    uint8_t red = 255, green = 255, blue = 255;
    std::array<float, 3> offset{0, 0, 0};
    float scale = 5, size = 0.2f;
    uint8_t follow = 0;
    float angularSpeed = 1, sizeJitter = 0.01f, rise = 0;
    int32_t reserved = -999;
};

struct SeffFile
{
    uint32_t version = 6;
    std::map<int32_t, std::vector<SeffEmitterRecord>> rows; // slot -> emitters
};

std::string EncodeEffectList(const EftList& list);
std::string EncodeEffectModel(const EffectModelFile& model);
std::string EncodeSeff(const SeffFile& table);

// The effect lists of every row the program loads by name, their models and textures, the four
// emitter tables and their textures.
void WriteEffects(DataFolder& folder);
// The combat and item lists over the sample ones: hit sparks (Attack.EFT, Attack01.EFT), the
// level-up column (LevelUp.EFT) and the four item glow lists (item_L/F/E/W.EFT).
void WriteCombatEffects(DataFolder& folder);

} // namespace mkdata
