/*
 * Serialises the actor model sources into the byte layouts of the .3DC, .ANI, .ALT, .MLT and .MON
 * files. Each encoder appends fields in a fixed order to one string through the ByteWriter
 * helpers. Counts come before their lists as 32-bit integers, except the bone count of an
 * animation, which is 16-bit. The three list formats open with a three-letter tag. Names in the
 * lists carry their terminating zero in their length, while .MON texts do not. The encoders share
 * no state and can be called in any order.
 */
#include "tools/mkdata/ActorModelWriter.h"

#include "tools/mkdata/ByteWriter.h"

namespace mkdata
{

namespace
{

void PutMatrix(std::string& s, const std::array<float, 16>& m)
{
    // Sixteen floats in the array's order, with no count before them.
    for (float f : m)
        PutF32(s, f);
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
    // The mesh name is written with its length and no terminating zero.
    PutI32(s, int32_t(mesh.name.size()));
    s += mesh.name;
    PutI32(s, int32_t(mesh.boneOffsets.size()));
    for (const auto& m : mesh.boneOffsets)
        PutMatrix(s, m);
    PutI32(s, int32_t(mesh.vertices.size()));
    for (const SkinVertexSource& v : mesh.vertices)
    {
        PutF32(s, v.x);
        PutF32(s, v.y);
        PutF32(s, v.z);
        PutF32(s, v.weight);
        s.push_back(char(v.firstBone));
        s.push_back(char(v.secondBone));
        // Two zero bytes pad the two bone bytes to four, so within a vertex the normal follows at
        // byte 20.
        s.append(2, '\0');
        PutF32(s, v.nx);
        PutF32(s, v.ny);
        PutF32(s, v.nz);
        PutF32(s, v.u);
        PutF32(s, v.v);
    }
    // The count is of triangles, the number of indices divided by 3 (36 indices write 12), and
    // then the indices themselves follow as 16-bit values.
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
            PutF32(s, k.x);
            PutF32(s, k.y);
            PutF32(s, k.z);
            PutF32(s, k.w);
        }
        PutI32(s, int32_t(b.positions.size()));
        for (const PositionKeySource& k : b.positions)
        {
            PutI32(s, k.frame);
            PutF32(s, k.x);
            PutF32(s, k.y);
            PutF32(s, k.z);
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
        // An empty name is written as length 0 alone, with none of the entry's numbers after it,
        // so these entries are four bytes long.
        if (e.name.empty())
            continue;
        PutI32(s, e.endMode);
        PutI32(s, e.nextMotion);
        PutF32(s, e.trailStart);
        PutF32(s, e.trailEnd);
        PutF32(s, e.hitFrame);
        PutF32(s, e.secondHitFrame);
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
    // Each entry is three 32-bit integers written back to back.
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
        // The nine animations, four sounds and four effects are fixed arrays written without
        // counts; an empty string still writes a length of 0.
        for (const std::string& t : m.animations)
            PutText(s, t);
        for (const std::string& t : m.sounds)
            PutText(s, t);
        for (const std::string& t : m.effects)
            PutText(s, t);
        // Meshes and bone effects vary in number, so each list carries its count.
        PutI32(s, int32_t(m.meshes.size()));
        for (const auto& mesh : m.meshes)
        {
            PutText(s, mesh.first);
            PutText(s, mesh.second);
        }
        PutF32(s, m.height);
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
