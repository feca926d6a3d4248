/*
 * Fills the item table's blade rows for grades 0 to kTopGrade, naming each blade after its grade.
 */
#include "tools/mkdata/AuctionSamples.h"

#include <string>

namespace mkdata
{

void AddAuctionItems(ItemTable& types)
{
    using namespace AuctionSamples;
    std::vector<ItemRow>& records = types[kBladeType - 1u];
    for (int grade = 0; grade <= kTopGrade; ++grade)
    {
        const SampleItem at = Blade(uint8_t(grade));
        // Record ids are 1-based; missing rows below a blade's id are padded with default items so
        // typeId - 1 indexes it.
        while (records.size() < at.typeId)
            records.push_back(MakeItem(at.type, int(records.size()) + 1));
        ItemRow& r = records[at.typeId - 1u];
        r = MakeItem(at.type, at.typeId);
        r.name = "Grade " + std::to_string(grade) + " Blade";
        r.fixed.Set8(31, uint8_t(grade)).Set8(36, uint8_t(grade % 8)).Set16(4, uint16_t(5 * grade + 1));
    }
}

} // namespace mkdata
