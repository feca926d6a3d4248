// The item tooltip over what the server and the data give it: the first 13 bytes choose the
// source kind, bag, slot, index, the player's race, class, mode and level, the shop flag and the
// item; the next 40 bytes are the item instance as it arrives (the craft text without a
// terminator); the rest is an item table body. Every line goes to a sink that checks its length.
// The tail is also typed into the count dialog's parser.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "gamedata/CPlayerData.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/NullSeams.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/WindowMakers.h"
#include "ui/sheets/ItemTooltip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHead = 13, kInstance = sizeof(ITEM_DATA);
    if (size < kHead + kInstance || size > 1 << 16)
        return 0;
    // The running program has the world's answers from start to end.
    static testkit::NullCursorWorld quietWorld;
    CursorWorld = &quietWorld;
    WindowMakers.SetItemTooltip(ItemTooltipSteps());
    auto pd = std::make_unique<CPlayerData>();
    CPlayerData* before = ThePlayerData;
    ThePlayerData = pd.get();
    pd->GameTables.ParseItemBody(data + kHead + kInstance, size - kHead - kInstance);
    pd->Race = data[5];
    pd->Class = data[6];
    pd->Grow = data[7];
    pd->Level = data[8];
    ITEM_DATA instance;
    std::memcpy(static_cast<void*>(&instance), data + kHead, kInstance);
    const uint8_t bag = data[1] % BagCount, slot = data[2] % BagSlotCount;
    pd->Bags[bag][slot] = instance;
    pd->StorageSlots[data[2] % std::size(pd->StorageSlots)] = instance;
    pd->TradeSlots.Own[data[2] & 7] = instance;

    CInfoBox box;
    box.shown = 1;
    box.itemType = data[10];
    box.itemTypeId = data[11];
    const int32_t index = int16_t(uint16_t(data[3] | data[4] << 8));
    box.ShowItemInfo(data[9] & 1, data[1], data[2], index, int8_t(data[0]), 0, 0,
                     [](int32_t, int32_t, uint8_t, uint8_t, uint8_t, int32_t, int32_t, const char* text)
                     {
                         if (std::strlen(text) >= CInfoBox::kLineBytes)
                             fuzzkit::Fail("a line longer than its buffer");
                     });

    const std::string typed(reinterpret_cast<const char*>(data + kHead + kInstance),
                            size - kHead - kInstance);
    const int32_t maxCount = 1 + (data[12] << 16 | data[11] << 8 | data[10]);
    const int32_t count = CGetCount::ParseCount(typed.c_str(), maxCount);
    if (count < 1 || count > maxCount)
        fuzzkit::Fail("a typed count outside 1..maximum");
    ThePlayerData = before;
    return 0;
}
