/*
 * Reads an emitter effect table from a file or from memory into at most MaxRows row slots and
 * builds effects from them. The data is a version, twelve skipped bytes and a row count, then row
 * records: a marker, an emitter count and that many emitter records, whose trailing fields depend
 * on the version. Any failed read empties the table and makes the load return false.
 */
#include "render/CSeffTable.h"

#include <algorithm>

#include "render/CSeffEffect.h"
#include "render/EffectFileReader.h"

namespace
{
// The smallest emitter record of a version: the fixed fields with an empty texture name.
uint64_t MinRecordSize(uint32_t version)
{
    // Six 4-byte fields, the 4-byte name count, three colour bytes, the 12-byte offset, scale,
    // size, the follow byte and angular speed make 56 bytes; version 6 adds jitter, rise and the
    // reserved field, for 68.
    uint64_t size = 6 * 4 + 4 + 3 + 12 + 4 + 4 + 1 + 4;
    if (version > 2)
        size += 4;
    if (version > 3)
        size += 4;
    if (version > 5)
        size += 4;
    return size;
}

bool ReadEmitter(EffectFileReader& r, uint32_t version, SeffEmitterDef& d)
{
    d.EmitRate = r.I32();
    d.Speed = r.F32();
    d.BlendType = r.I32();
    d.EmitType = r.I32();
    d.Lifetime = r.I32();
    d.Alpha = r.F32();
    // The name field holds 127 units and a terminator.
    uint32_t units = r.Count(2);
    if (units > 128)
        return false;
    for (uint32_t i = 0; i < units; ++i)
        d.TextureName[i] = char16_t(r.U16());
    // A full 128-unit name must end in its terminator; a shorter one is followed by the zeros
    // TextureName starts with.
    if (units == 128 && d.TextureName[127] != 0)
        return false;
    d.Red = r.U8();
    d.Green = r.U8();
    d.Blue = r.U8();
    r.Vec3(d.Offset);
    d.Scale = r.F32();
    d.Size = r.F32();
    d.Follow = r.U8();
    d.AngularSpeed = r.F32();
    if (version > 2)
        d.SizeJitter = r.F32();
    if (version > 3)
        d.Rise = r.F32();
    if (version > 5)
        d.Reserved = r.I32();
    return !r.Failed();
}
} // namespace

void CSeffTable::Free()
{
    m_rows.reset();
    RowCount = 0;
}

bool CSeffTable::Load(const char* path)
{
    Free();
    m_rows = std::make_unique<std::unique_ptr<SeffRow>[]>(MaxRows);
    std::vector<uint8_t> bytes;
    if (!path || !ReadEffectFile(path, bytes))
        return true;
    return LoadFromMemory(bytes.data(), bytes.size());
}

bool CSeffTable::LoadFromMemory(const uint8_t* data, size_t size)
{
    Free();
    m_rows = std::make_unique<std::unique_ptr<SeffRow>[]>(MaxRows);
    EffectFileReader r(data, size);
    uint32_t version = r.U32();
    r.Skip(12);
    uint32_t rowCount = r.U32();
    uint64_t recordSize = MinRecordSize(version);
    uint32_t rowsRead = 0;
    for (int32_t i = 0; rowsRead < rowCount && i < MaxRows && !r.Failed(); ++i)
    {
        uint32_t marker = r.U32();
        // A marker that is not this slot's index is still consumed, and the next slot reads the
        // following four bytes; the slot stays empty and is not counted.
        if (r.Failed() || marker != uint32_t(i))
            continue;
        uint32_t emitters = r.Count(recordSize);
        auto row = std::make_unique<SeffRow>();
        row->RowIndex = i;
        std::unique_ptr<SeffEmitterDef> spare;
        for (uint32_t e = 0; e < emitters && !r.Failed(); ++e)
        {
            // Definitions past MaxEmitters are still read, so the reader reaches the next row, and
            // are then dropped.
            auto def = std::make_unique<SeffEmitterDef>();
            if (!ReadEmitter(r, version, *def))
                r.Fail();
            else if (e < uint32_t(MaxEmitters))
                row->Emitters[e] = std::move(def);
        }
        ++rowsRead;
        // A row of more emitters than a row holds is left out; the file goes on after it.
        if (emitters > uint32_t(MaxEmitters))
            continue;
        row->EmitterCount = int32_t(emitters);
        m_rows[size_t(i)] = std::move(row);
    }
    if (r.Failed())
    {
        // Rows read so far are dropped; the slots are made again, so the table is empty rather
        // than missing.
        Free();
        m_rows = std::make_unique<std::unique_ptr<SeffRow>[]>(MaxRows);
        return false;
    }
    RowCount = int32_t(rowsRead);
    return true;
}

const SeffRow* CSeffTable::GetRow(int32_t row) const
{
    if (!m_rows || row < 0 || row >= MaxRows)
        return nullptr;
    return m_rows[size_t(row)].get();
}

std::unique_ptr<CSeffEffect> CSeffTable::CreateEffect(int32_t index) const
{
    const SeffRow* row = GetRow(index);
    if (!row)
        return nullptr;
    auto effect = std::make_unique<CSeffEffect>();
    for (int32_t i = 0; i < row->EmitterCount; ++i)
    {
        // Every index below EmitterCount holds a definition: a failed read fails the whole load,
        // and an oversized row is never stored.
        const SeffEmitterDef& d = *row->Emitters[size_t(i)];
        CSeffEmitter* e = effect->AddDefaultEmitter();
        e->EmitRate = d.EmitRate;
        e->Speed = d.Speed;
        e->BlendType = d.BlendType;
        e->EmitType = d.EmitType;
        e->Lifetime = d.Lifetime;
        e->Alpha = d.Alpha;
        std::copy(std::begin(d.TextureName), std::end(d.TextureName), e->TextureName);
        e->SetColor(d.Red, d.Green, d.Blue);
        std::copy_n(d.Offset, 3, e->Offset);
        e->Scale = d.Scale;
        e->Size = d.Size;
        e->Follow = d.Follow;
        e->AngularSpeed = d.AngularSpeed;
        e->SizeJitter = d.SizeJitter;
        e->Rise = d.Rise;
        if (e->TextureName[0])
            e->SetTextureW(e->TextureName);
    }
    return effect;
}

int32_t CSeffTable::WeaponRow(uint8_t itemType, uint8_t level)
{
    if (level <= 4 || itemType >= 16)
        return 0;
    // Each item type spans six rows, for levels 5 to 10, and higher levels are capped at 10. Type
    // 2 at level 7 gives 7 + 12 - 10 = 9; type 1 at level 5 gives 1; type 0 gives at most 0, so no
    // row.
    int32_t row = int32_t(std::min<uint8_t>(level, 10)) + int32_t(itemType) * 6 - 10;
    return row > 0 ? row : 0;
}

std::unique_ptr<CSeffEffect> CSeffTable::CreateWeaponEffect(uint8_t itemType, uint8_t level) const
{
    int32_t row = WeaponRow(itemType, level);
    if (row <= 0)
        return nullptr;
    return CreateEffect(row);
}
