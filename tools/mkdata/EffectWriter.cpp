/*
 * Serializes effect data into byte strings with all integers written low byte first. A local Bytes
 * builder appends fixed-width integers, float bit patterns and length-prefixed names to one
 * growing string. Each Encode function walks its struct in a fixed field order, and that order is
 * the file layout, so moving any call changes the format. EncodeEffectList writes the "EFT" tag,
 * then counted lists of models, textures, definitions (through Definition) and named sequences.
 * EncodeEffectModel writes one mesh with its key frames, and EncodeSeff writes a versioned emitter
 * table whose trailing fields depend on the version.
 */
#include "tools/mkdata/EffectWriter.h"

#include <cstring>

namespace mkdata
{
namespace
{
// Append-only builder: every writer adds to the end of m_s, so the order of calls is the order of
// bytes in the result.
class Bytes
{
public:
    void U8(uint8_t v) { m_s.push_back(char(v)); }
    // Only the low 16 bits of the argument are kept, low byte first: 0x1234 gives 0x34 then 0x12.
    void U16(uint32_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    // The low half goes before the high half, so 0x11223344 is stored as 44 33 22 11.
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    // The float's bit pattern is copied rather than converted, so an IEEE-754 1.0f (0x3F800000) is
    // stored as 00 00 80 3F.
    void F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Vec3(const std::array<float, 3>& v)
    {
        for (float f : v)
            F32(f);
    }
    // A length-prefixed name whose stored bytes end with the terminator.
    void Name(const std::string& s)
    {
        // The count includes the terminator: "ab" is written as 3, then 'a', 'b', 0.
        U32(uint32_t(s.size() + 1));
        m_s += s;
        U8(0);
    }
    // No length prefix and no terminator, unlike Name.
    void Raw(const std::string& s) { m_s += s; }
    const std::string& Str() const { return m_s; }

private:
    std::string m_s;
};

// Each key list is its count followed by its arrays flattened in order. For example, two colour
// keys give the count 2 and then ten floats.
void Definition(Bytes& b, const EftDefinition& d)
{
    b.Name(d.name);
    for (int32_t j : d.jitter)
        b.I32(j);
    for (int32_t v :
         {d.loop, d.destBlend, d.motionType, d.srcBlend, d.animLoop, d.modelIndex, d.modelIsEmitter})
        b.I32(v);
    for (float v :
         {d.frameInterval, d.emitRateMax, d.lifeMax, d.emitRateMin, d.lifeMin, d.emitTime, d.orbitSpeed})
        b.F32(v);
    b.I32(d.reserved);
    for (const auto* v : {&d.spawnBox, &d.gravity, &d.origin, &d.velocityMin, &d.velocityMax})
        b.Vec3(*v);
    b.I32(d.billboardMode);
    b.I32(d.gravityOn);
    b.I32(d.attractorOn);
    b.Vec3(d.attractorPoint);
    b.F32(d.attractorStrength);
    b.I32(d.randomSpin);
    b.I32(d.spinOn);
    b.F32(d.spinSpeed);
    b.I32(d.spinAxis);
    b.U32(uint32_t(d.colourKeys.size()));
    for (const auto& k : d.colourKeys)
        for (float f : k)
            b.F32(f);
    b.U32(uint32_t(d.velocityKeys.size()));
    for (const auto& k : d.velocityKeys)
        for (float f : k)
            b.F32(f);
    b.U32(uint32_t(d.sizeKeys.size()));
    for (const auto& k : d.sizeKeys)
        for (float f : k)
            b.F32(f);
    b.I32(d.mirrorTexture);
    b.I32(d.angleAxis);
    b.I32(d.angleMin);
    b.I32(d.angleMax);
    b.U32(uint32_t(d.frames.size()));
    for (int32_t f : d.frames)
        b.I32(f);
}
} // namespace

std::string EncodeEffectList(const EftList& list)
{
    Bytes b;
    // The three tag bytes are written bare, with no length and no terminator.
    b.Raw("EFT");
    b.U32(uint32_t(list.models.size()));
    for (const std::string& m : list.models)
        b.Name(m);
    b.U32(uint32_t(list.textures.size()));
    for (const std::string& t : list.textures)
        b.Name(t);
    b.U32(uint32_t(list.definitions.size()));
    for (const EftDefinition& d : list.definitions)
        Definition(b, d);
    // Each sequence is its name and a pair count, then an int32 and a float for every pair.
    b.U32(uint32_t(list.sequences.size()));
    for (const auto& s : list.sequences)
    {
        b.Name(s.first);
        b.U32(uint32_t(s.second.size()));
        for (const auto& e : s.second)
        {
            b.I32(e.first);
            b.F32(e.second);
        }
    }
    return b.Str();
}

std::string EncodeEffectModel(const EffectModelFile& m)
{
    Bytes b;
    b.Name(m.name);
    b.U32(uint32_t(m.vertices.size()));
    for (const EffectModelVertex& v : m.vertices)
    {
        b.F32(v.x);
        b.F32(v.y);
        b.F32(v.z);
        // A zero word sits between position and texture coordinates, so each base vertex takes 24
        // bytes.
        b.U32(0);
        b.F32(v.u);
        b.F32(v.v);
    }
    b.U32(uint32_t(m.faces.size()));
    for (const auto& f : m.faces)
        for (uint16_t i : f)
            b.U16(i);
    b.I32(m.aniMax);
    // Key-frame vertices carry no count of their own. Each one is five floats, with no zero word
    // between position and texture coordinates.
    b.I32(int32_t(m.keyFrames.size()));
    for (const auto& k : m.keyFrames)
    {
        b.I32(k.first);
        for (const EffectModelVertex& v : k.second)
            for (float f : {v.x, v.y, v.z, v.u, v.v})
                b.F32(f);
    }
    return b.Str();
}

std::string EncodeSeff(const SeffFile& t)
{
    Bytes b;
    // The version is followed by twelve zero bytes, written as six 16-bit words.
    b.U32(t.version);
    for (int i = 0; i < 6; ++i)
        b.U16(0);
    // The count covers only the real rows, not the marker slots written between them.
    b.U32(uint32_t(t.rows.size()));
    // Holds the next slot not yet written. std::map yields rows in ascending slot order, so rows
    // at slots 0 and 3 come out as row 0, markers for slots 1 and 2, then row 3.
    int32_t slot = 0;
    for (const auto& row : t.rows)
    {
        // Slots before a row read a marker of their own that is not their number.
        for (; slot < row.first; ++slot)
            b.U32(0xFFFFFFFFu);
        b.U32(uint32_t(row.first));
        b.U32(uint32_t(row.second.size()));
        for (const SeffEmitterRecord& e : row.second)
        {
            b.I32(e.emitRate);
            b.F32(e.speed);
            b.I32(e.blendType);
            b.I32(e.emitType);
            b.I32(e.lifetime);
            b.F32(e.alpha);
            // The length is counted in UTF-16 units and no terminator follows.
            b.U32(uint32_t(e.texture.size()));
            for (char16_t c : e.texture)
                b.U16(c);
            b.U8(e.red);
            b.U8(e.green);
            b.U8(e.blue);
            b.Vec3(e.offset);
            b.F32(e.scale);
            b.F32(e.size);
            b.U8(e.follow);
            b.F32(e.angularSpeed);
            // Version 2 records end at angularSpeed. Version 3 adds sizeJitter, version 4 adds
            // rise, and version 6 adds reserved, so a version 5 record is laid out like a version
            // 4 one.
            if (t.version > 2)
                b.F32(e.sizeJitter);
            if (t.version > 3)
                b.F32(e.rise);
            if (t.version > 5)
                b.I32(e.reserved);
        }
        // Moves past the row just written, so the gap fill before the next row starts after it.
        ++slot;
    }
    return b.Str();
}

} // namespace mkdata
