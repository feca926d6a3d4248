#pragma once

// Effect-table rows for the suites that spawn effects: a row of the program's effect table
// loaded from an effect list written by the sample-data writer, with plain definitions (no models,
// no textures) and the entries asked for. The row is emptied again when the object goes away.
// Header only: the suite links the renderer and mkdata_lib.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/CEffectData.h"
#include "tools/mkdata/EffectWriter.h"

namespace testkit
{

class EffectRow
{
public:
    // entries: per entry its (definition, delay in seconds) pairs; definitionCount plain
    // definitions that live for lifeSeconds.
    EffectRow(int32_t row, const std::vector<std::vector<std::pair<int32_t, float>>>& entries,
              int32_t definitionCount = 2, float lifeSeconds = 1.0f)
        : m_row(row)
    {
        mkdata::EftList list;
        for (int32_t i = 0; i < definitionCount; ++i)
        {
            mkdata::EftDefinition d;
            d.name = "definition" + std::to_string(i);
            d.lifeMin = d.lifeMax = lifeSeconds;
            d.emitTime = lifeSeconds;
            d.frames = {0};
            list.definitions.push_back(d);
        }
        for (size_t i = 0; i < entries.size(); ++i)
            list.sequences.push_back({"entry" + std::to_string(i), entries[i]});
        const std::string bytes = mkdata::EncodeEffectList(list);
        EffectTable[row].Free();
        m_loaded =
            EffectTable[row].LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    ~EffectRow() { EffectTable[m_row].Free(); }
    EffectRow(const EffectRow&) = delete;
    EffectRow& operator=(const EffectRow&) = delete;

    bool Loaded() const { return m_loaded; }
    CEffectData& Data() { return EffectTable[m_row]; }

private:
    int32_t m_row;
    bool m_loaded = false;
};

} // namespace testkit
