#pragma once

// An emitter effect table (.Seff): up to 1000 rows of up to 10 emitter definitions each, from
// which ready-to-run emitter effects are built. The program keeps four: weapon glows, login
// clouds, event effects and weather.

#include <cstddef>
#include <cstdint>
#include <memory>

class CSeffEffect;

struct SeffEmitterDef
{
    int32_t EmitRate = 0;
    float Speed = 0;
    int32_t BlendType = 0;
    int32_t EmitType = 0;
    int32_t Lifetime = 0;
    float Alpha = 0;
    char16_t TextureName[128] = {};
    uint8_t Red = 0, Green = 0, Blue = 0;
    float Offset[3] = {0, 0, 0};
    float Scale = 0;
    float Size = 0;
    uint8_t Follow = 0;
    float AngularSpeed = 0;
    float SizeJitter = 0.01f;
    float Rise = 0;
    int32_t Reserved = -999;
};

struct SeffRow
{
    int32_t EmitterCount = 0;
    int32_t RowIndex = 0;
    std::unique_ptr<SeffEmitterDef> Emitters[10];
};

class CSeffTable
{
public:
    static constexpr int32_t MaxRows = 1000;
    static constexpr int32_t MaxEmitters = 10;

    CSeffTable() = default;
    virtual ~CSeffTable() = default;
    CSeffTable(const CSeffTable&) = delete;
    CSeffTable& operator=(const CSeffTable&) = delete;

    // Replaces the table by an empty one, then reads the file. A file that cannot be opened or
    // is malformed leaves the table empty (false for a malformed one).
    bool Load(const char* path);
    bool LoadWeapon() { return Load("data/effect/Weapon.Seff"); }
    bool LoadFromMemory(const uint8_t* data, size_t size);
    void Free();
    // A new effect from a row; null when the table or the row is missing.
    std::unique_ptr<CSeffEffect> CreateEffect(int32_t row) const;
    // The weapon glow of an item type (1..15) at an enchant level (5 and above).
    std::unique_ptr<CSeffEffect> CreateWeaponEffect(uint8_t itemType, uint8_t level) const;
    const SeffRow* GetRow(int32_t row) const;
    // Row of the weapon table for an item type and enchant level; 0 or less: none.
    static int32_t WeaponRow(uint8_t itemType, uint8_t level);

    int32_t RowCount = 0;

private:
    std::unique_ptr<std::unique_ptr<SeffRow>[]> m_rows;
};

extern CSeffTable WeaponSeffTable;
extern CSeffTable LoginCloudSeffTable;
extern CSeffTable EventSeffTable;
extern CSeffTable WeatherSeffTable;
