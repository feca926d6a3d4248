#include "tools/mkdata/ActorModelWriter.h"

#include <cstring>

namespace mkdata
{

namespace
{

void PutI32(std::string& s, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(uint32_t(v) >> (8 * i)));
}

void PutU16(std::string& s, uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

void PutF(std::string& s, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutI32(s, int32_t(u));
}

void PutMatrix(std::string& s, const std::array<float, 16>& m)
{
    for (float f : m)
        PutF(s, f);
}

// A name with its terminating zero in the count; length 0 for no name.
void PutListName(std::string& s, const std::string& name)
{
    if (name.empty())
    {
        PutI32(s, 0);
        return;
    }
    PutI32(s, int32_t(name.size() + 1));
    s += name;
    s.push_back('\0');
}

// A .MON text: the bytes without a terminating zero (the reader appends one).
void PutText(std::string& s, const std::string& text)
{
    PutI32(s, int32_t(text.size()));
    s += text;
}

} // namespace

std::string Encode3dc(const SkinMeshSource& mesh)
{
    std::string s;
    PutI32(s, int32_t(mesh.name.size()));
    s += mesh.name;
    PutI32(s, int32_t(mesh.boneOffsets.size()));
    for (const auto& m : mesh.boneOffsets)
        PutMatrix(s, m);
    PutI32(s, int32_t(mesh.vertices.size()));
    for (const SkinVertexSource& v : mesh.vertices)
    {
        PutF(s, v.x);
        PutF(s, v.y);
        PutF(s, v.z);
        PutF(s, v.weight);
        s.push_back(char(v.firstBone));
        s.push_back(char(v.secondBone));
        s.append(2, '\0');
        PutF(s, v.nx);
        PutF(s, v.ny);
        PutF(s, v.nz);
        PutF(s, v.u);
        PutF(s, v.v);
    }
    PutI32(s, int32_t(mesh.indices.size() / 3));
    for (uint16_t i : mesh.indices)
        PutU16(s, i);
    return s;
}

std::string EncodeAni(const AnimationSource& animation)
{
    std::string s;
    PutI32(s, animation.firstValue);
    PutI32(s, animation.frameCount);
    PutU16(s, uint16_t(animation.bones.size()));
    for (const BoneSource& b : animation.bones)
    {
        PutI32(s, b.parent);
        PutMatrix(s, b.bind);
        PutI32(s, int32_t(b.rotations.size()));
        for (const RotationKeySource& k : b.rotations)
        {
            PutI32(s, k.frame);
            PutF(s, k.x);
            PutF(s, k.y);
            PutF(s, k.z);
            PutF(s, k.w);
        }
        PutI32(s, int32_t(b.positions.size()));
        for (const PositionKeySource& k : b.positions)
        {
            PutI32(s, k.frame);
            PutF(s, k.x);
            PutF(s, k.y);
            PutF(s, k.z);
        }
    }
    return s;
}

std::string EncodeAlt(const std::vector<ActionEntrySource>& entries)
{
    std::string s = "AL3";
    PutI32(s, int32_t(entries.size()));
    for (const ActionEntrySource& e : entries)
    {
        PutListName(s, e.name);
        if (e.name.empty())
            continue;
        PutI32(s, e.endMode);
        PutI32(s, e.nextMotion);
        PutF(s, e.trailStart);
        PutF(s, e.trailEnd);
        PutF(s, e.hitFrame);
        PutF(s, e.secondHitFrame);
    }
    return s;
}

std::string EncodeMlt(const PartListSource& list)
{
    std::string s = "ML2";
    PutI32(s, int32_t(list.meshes.size()));
    for (const std::string& n : list.meshes)
        PutListName(s, n);
    PutI32(s, int32_t(list.textures.size()));
    for (const std::string& n : list.textures)
        PutListName(s, n);
    PutI32(s, int32_t(list.entries.size()));
    for (const auto& e : list.entries)
        for (int32_t v : e)
            PutI32(s, v);
    return s;
}

std::string EncodeMon(const std::vector<MonsterModelSource>& models)
{
    std::string s = "MO2";
    PutI32(s, int32_t(models.size()));
    for (const MonsterModelSource& m : models)
    {
        PutI32(s, 0); // nothing to skip
        s.push_back(char(m.alpha));
        for (const std::string& t : m.animations)
            PutText(s, t);
        for (const std::string& t : m.sounds)
            PutText(s, t);
        for (const std::string& t : m.effects)
            PutText(s, t);
        PutI32(s, int32_t(m.meshes.size()));
        for (const auto& mesh : m.meshes)
        {
            PutText(s, mesh.first);
            PutText(s, mesh.second);
        }
        PutF(s, m.height);
        PutI32(s, int32_t(m.boneEffects.size()));
        for (const auto& e : m.boneEffects)
        {
            PutI32(s, e.first);
            PutI32(s, e.second);
        }
    }
    return s;
}

} // namespace mkdata
