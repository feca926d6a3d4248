// Saving the slot bars back to the server before leaving the world.
#include "gamedata/CPlayerData.h"

#include "net/NetSenders.h"

namespace
{

// Bag 100 marks a skill entry. The potion bar's bar number 100 is a different field, and revolver
// pages are bars 10 to 13.
constexpr uint8_t kSkillBag = 100;
constexpr uint8_t kRevolverBarBase = 10;
constexpr uint8_t kPotionBar = 100;
constexpr uint8_t kPageBarBase = 21;

// One saved slot before it is packed into a five-byte record.
struct Entry
{
    uint8_t bar;
    uint8_t index;
    uint8_t bag;
    uint16_t slot;
};

} // namespace

// Collects every used slot of the three bars plus one page record, then packs each as bar, index,
// bag, slot low byte, slot high byte.
std::vector<uint8_t> CPlayerData::QuickSlotRecords()
{
    std::vector<Entry> entries;
    auto add = [&](uint8_t bar, uint8_t index, const QUICKSLOT_DATA& e)
    {
        if (!e.Used)
            return;
        uint16_t slot = e.Slot;
        if (e.Bag == kSkillBag)
        {
            // A skill entry names its place in Skills; the server wants the skill itself.
            const SKILL_DATA* skill = e.Slot < Skills.GetCount() ? Skills.GetAt(e.Slot) : nullptr;
            slot = skill ? skill->SkillId : 0;
        }
        entries.push_back({bar, index, e.Bag, slot});
    };
    for (int page = 0; page < 5; ++page)
        for (int i = 0; i < 10; ++i)
            add(static_cast<uint8_t>(page), static_cast<uint8_t>(i), QuickSlots[page][i]);
    for (int page = 0; page < 4; ++page)
        for (int j = 0; j < 6; ++j)
            add(static_cast<uint8_t>(kRevolverBarBase + page), static_cast<uint8_t>(j),
                RevolverSlots[page][j]);
    for (int j = 0; j < 2; ++j)
        add(kPotionBar, static_cast<uint8_t>(j), PotionSlots[j]);
    // The page record: for example, QuickSlotPage 2 gives bar 23, with QuickSlotPlusPage as the
    // index and bag 255.
    entries.push_back({static_cast<uint8_t>(QuickSlotPage + kPageBarBase), QuickSlotPlusPage, 255, 0});

    std::vector<uint8_t> records;
    std::vector<uint16_t> seen;
    for (const Entry& e : entries)
    {
        // When two entries share a bar and index, the first one collected is kept.
        const uint16_t key = static_cast<uint16_t>(e.bar << 8 | e.index);
        bool duplicate = false;
        for (uint16_t k : seen)
            duplicate = duplicate || k == key;
        if (duplicate)
            continue;
        seen.push_back(key);
        records.insert(records.end(), {e.bar, e.index, e.bag, static_cast<uint8_t>(e.slot & 0xFF),
                                       static_cast<uint8_t>(e.slot >> 8)});
    }
    return records;
}

void CPlayerData::SaveQuickSlots()
{
    // At most 50 + 24 + 2 + 1 entries: the count always fits its byte.
    const std::vector<uint8_t> records = QuickSlotRecords();
    // Each record is five bytes, so the count sent is the record count.
    SendChar_QuickSlots(static_cast<uint8_t>(records.size() / 5), records.data());
    QuickSlotsDirty = 0;
}
