// The crafting answers: lapis set into and taken out of sockets, the enchant stone, remodelling,
// composing, the mixes and the emblem shop. Each rewrites the inventory slots it names, the money
// and the equipment's gem bonuses, and announces its outcome with a text and one of two sounds.
// The server is authoritative; a message naming a place outside the inventory changes nothing.
#include "net/handlers/CNetWork.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/handlers/ItemSlotWrites.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"

namespace
{
namespace craftanswers
{
using namespace netitems;

// The item type written into each slot a returned lapis fills, and the type under which the
// inserted gem's name is looked up.
constexpr uint8_t kLapisType = 30;
// Six gem sockets per item, indices 0 to 5; position 255 selects all six in a removal and is
// accepted only where GemPositionValid is called with allowAll.
constexpr uint32_t kSockets = 6, kAllSockets = 255;
// Message types for ShowSysMsg: 3 announces outcomes, and 17 is used for the removal failure text
// and the rune mix's result-2 text.
constexpr int32_t kAnnounceType = 3, kRefusalType = 17;
constexpr float kInterfaceSoundDistance = 1000.0f;
// StartFlash stores the current tick count plus these 500 ms as CraftNpcValue.
constexpr uint32_t kFlashMs = 500;
// The text is 20 characters, but strnlen is bounded at 21 so that a longer text returns 21 rather
// than 20 and is refused; the 21 bytes also size the terminated copy of the current text in the
// enchant answer.
constexpr size_t kCraftTextLength = 20, kCraftFieldBytes = 21;
// Character position of the two enchant digits that ShownEnchant passes to ParseCraftDigits.
constexpr int32_t kDigitsPosition = 18;
// Stones whose failure keeps the item's enchant: the shown number comes from its current text.
constexpr uint8_t kKeepingStones[] = {76, 77, 78};

// Plays only when the camera sound hook is set; without it the outcome is silent but every state
// change still happens.
void SuccessSound()
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound("ui_rapis001.wav", kInterfaceSoundDistance);
}

void FailureSound()
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound("ui_rapis002.wav", kInterfaceSoundDistance);
}

// True when every listed place lies in the inventory; otherwise logs the first one outside.
bool AllInInventory(const char* what, std::initializer_list<std::pair<uint32_t, uint32_t>> places)
{
    // Stops at the first place outside the inventory, so later places in the list are neither
    // checked nor logged.
    for (const auto& [bag, slot] : places)
    {
        if (InInventory(bag, slot))
            continue;
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "%s naming bag %u slot %u outside the inventory dropped", what, bag, slot);
        return false;
    }
    return true;
}

// Positions 0 to 5 always pass; 255 passes only with allowAll. For example, an insertion naming
// 255, or any answer naming 6, is logged and refused.
bool GemPositionValid(const char* what, uint32_t position, bool allowAll)
{
    if (position < kSockets || (allowAll && position == kAllSockets))
        return true;
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__, "%s naming gem position %u dropped",
                              what, position);
    return false;
}

// The returned lapis of a removal that are written (count non-zero) must lie in the inventory.
bool ReturnedInInventory(const char* what, const uint8_t* bags, const uint8_t* slots, const uint8_t* counts)
{
    // Entries with count 0 are skipped, so their bag and slot bytes may hold anything without
    // refusing the answer.
    for (uint32_t i = 0; i < kSockets; ++i)
        if (counts[i] != 0 && !AllInInventory(what, {{bags[i], slots[i]}}))
            return false;
    return true;
}

// Changes the gem bytes of an item; an equipped item's gem bonuses come off before and go back on
// after, so the sums follow the bytes.
template <typename Change> void UnderGemRule(CPlayerData& pd, uint32_t bag, uint32_t slot, Change change)
{
    // Only bag 0 counts as equipped, and the slot doubles as the equipment index. Removing the
    // bonuses before the change subtracts the old gems; adding after adds the new ones. Swapping
    // the order would leave the sums out of step with the bytes.
    const bool equipped = bag == 0;
    if (equipped)
        pd.RemoveGemStats(int32_t(slot));
    change();
    if (equipped)
        pd.AddGemStats(int32_t(slot));
}

// A stone or material slot keeps the count the server left, or empties at 0.
void LeaveCount(ITEM_DATA& slot, uint32_t count)
{
    // A count of 0 clears the whole slot; any other count is truncated to a byte.
    if (count == 0)
        slot.Clear();
    else
        slot.Count = uint8_t(count);
}

void PutLapis(ITEM_DATA& slot, uint32_t typeId, uint32_t count)
{
    // Clearing first ensures that no field of the slot's earlier item survives under the new
    // lapis.
    slot.Clear();
    slot.Type = kLapisType;
    slot.TypeId = uint8_t(typeId);
    slot.Count = uint8_t(count);
}

// A craft text the server sends is taken only at its full 20 characters; anything else is empty.
const char* AcceptedCraftText(const char* text)
{
    // Null, shorter and longer texts all become "". For example, a 19-character text gives strnlen
    // 19, which is not 20, so "" is used and WriteCraftText leaves the field all zero.
    return text && strnlen(text, kCraftFieldBytes) == kCraftTextLength ? text : "";
}

void WriteCraftText(ITEM_DATA& slot, const char* text)
{
    // The whole field is zeroed before at most 20 bytes are copied, so a shorter text leaves no
    // tail of the old one.
    std::memset(slot.CraftText, 0, sizeof slot.CraftText);
    std::memcpy(slot.CraftText, text, strnlen(text, kCraftTextLength));
}

void StartFlash(CPlayerData& pd)
{
    pd.CraftNpcState = 1;
    pd.CraftNpcValue = platform::GetTickCount() + kFlashMs;
}

bool KeepsEnchantOnFailure(const ITEM_INFO& stone)
{
    // Compares the stone's special kind against each of 76, 77 and 78.
    for (uint8_t kind : kKeepingStones)
        if (itemfields::SpecialKind(stone) == kind)
            return true;
    return false;
}

// The enchant level a message shows: the text's two digits at position 18, lifted by 50 when at
// most 50, then the outcome's offset.
int32_t ShownEnchant(const char* text, int32_t offset)
{
    // Worked example: if the digits parse to 7, that is at most 50, so the value becomes 57; an
    // offset of -50 shows 7 and -49 shows 8. A parse of 60 stays 60, so -50 shows 10.
    const int32_t v = CPlayerData::ParseCraftDigits(kDigitsPosition, text);
    return (v <= 50 ? v + 50 : v) + offset;
}

// Takes the lapis out of an item: every socket, or the one at `position`, whatever the result; on
// success the returned lapis go into the slots the server names.
void RemoveGems(CPlayerData& pd, uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts, uint32_t money,
                uint32_t position)
{
    // Money is written first, so it changes even on failure or when the item's info is missing.
    pd.Money = money;
    ITEM_DATA& item = pd.Bags[bag][slot];
    // Sockets are cleared whatever the result; on an equipped item the gem sums are lowered to
    // match.
    UnderGemRule(pd, bag, slot,
                 [&]
                 {
                     // With position 255 all six bytes become 0; with 2 only Gems[2] is cleared.
                     for (uint32_t g = 0; g < kSockets; ++g)
                         if (position == kAllSockets || g == position)
                             item.Gems[g] = 0;
                 });
    // Returned lapis are written only on success, and only for entries with a non-zero count;
    // these are the same places ReturnedInInventory checked.
    if (result != 0)
        for (uint32_t i = 0; i < kSockets; ++i)
            if (gemCounts[i] != 0)
                PutLapis(pd.Bags[gemBags[i]][gemSlots[i]], gemTypeIds[i], gemCounts[i]);
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    // Without item info, the gems, money and returned lapis are already written, but the socket
    // and durability reset, the message and the sound are skipped.
    if (!info)
        return;
    // The lapis' own sockets and durability bonus have left with them.
    item.SocketValue = info->SocketCount;
    // Durability is clamped down to the table maximum, never raised.
    if (item.Durability > info->MaxDurability)
        item.Durability = info->MaxDurability;
    SetMsgArg(MsgArgI, info->Name);
    if (result != 0)
    {
        ShowSysMsg(kAnnounceType, 57);
        SuccessSound();
    }
    else
    {
        ShowSysMsg(kRefusalType, 58);
        FailureSound();
    }
}

// A mix's produced item (result 0), written whole except its free-socket byte.
void WriteProduced(CPlayerData& pd, uint32_t bag, uint32_t slot, const ItemRecordArgs& r)
{
    // The record is written under the gem rule, so an equipped target's gem sums follow the new
    // gem bytes.
    UnderGemRule(pd, bag, slot, [&] { WriteItemRecord(pd.Bags[bag][slot], r); });
    // CraftMode 1 and the produced item's bag and slot are recorded for whatever reads the craft
    // state.
    pd.CraftMode = 1;
    pd.CraftBag = int32_t(bag);
    pd.CraftSlot = int32_t(slot);
    SuccessSound();
}

} // namespace craftanswers
} // namespace

void CNetWork::OnGem_Insert(uint32_t result, uint32_t gemBag, uint32_t gemSlot, uint32_t gemCount,
                            uint32_t targetBag, uint32_t targetSlot, uint32_t position, uint32_t gemTypeId,
                            uint32_t returnBag, uint32_t returnSlot, uint32_t returnTypeId,
                            uint32_t returnCount, uint32_t money)
{
    using namespace craftanswers;
    const char* what = "gem insertion answer";
    // Both the gem slot and the target must lie in the inventory. The return place is checked only
    // when returnBag is non-zero, because bag 0 means no lapis comes back. The position must be 0
    // to 5 (255 is refused). Any failure drops the whole answer.
    if (!AllInInventory(what, {{gemBag, gemSlot}, {targetBag, targetSlot}}) ||
        (returnBag != 0 && !AllInInventory(what, {{returnBag, returnSlot}})) ||
        !GemPositionValid(what, position, false))
        return;
    CPlayerData& pd = *ThePlayerData;
    // Money is taken from the answer whatever the result.
    pd.Money = money;
    ITEM_DATA& item = pd.Bags[targetBag][targetSlot];
    // The socket byte is written only on success; on failure the item keeps its gems.
    if (result != 0)
        UnderGemRule(pd, targetBag, targetSlot, [&] { item.Gems[position] = uint8_t(gemTypeId); });
    // The stone is used up whether or not it took.
    LeaveCount(pd.Bags[gemBag][gemSlot], gemCount);
    // returnBag 0 means nothing comes back, so an equipped slot can never receive a returned
    // lapis.
    if (returnBag != 0)
        PutLapis(pd.Bags[returnBag][returnSlot], returnTypeId, returnCount);
    const ITEM_INFO* itemInfo = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    // The gem's name is looked up under the lapis type, with its type id cut to a byte.
    const ITEM_INFO* gemInfo = pd.GameTables.GetItemInfo(kLapisType, uint8_t(gemTypeId));
    // If either info is missing, the message and the sound are skipped, but the slots and money
    // have already changed.
    if (!itemInfo || !gemInfo)
        return;
    SetMsgArg(MsgArgI, itemInfo->Name);
    SetMsgArg(MsgArgR, gemInfo->Name);
    // Both texts use the announcement type: 55 on success, 56 on failure.
    ShowSysMsg(kAnnounceType, result != 0 ? 55 : 56);
    if (result != 0)
        SuccessSound();
    else
        FailureSound();
}

void CNetWork::OnGem_Remove(uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                            const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts,
                            uint32_t money)
{
    using namespace craftanswers;
    const char* what = "gem removal answer";
    // Returned places are checked only on success, because only then does RemoveGems write them.
    if (!AllInInventory(what, {{bag, slot}}) ||
        (result != 0 && !ReturnedInInventory(what, gemBags, gemSlots, gemCounts)))
        return;
    // A plain removal always empties every socket.
    RemoveGems(*ThePlayerData, result, bag, slot, gemBags, gemSlots, gemTypeIds, gemCounts, money,
               kAllSockets);
}

void CNetWork::OnGem_RemoveEx(uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                              const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts,
                              uint32_t money, uint32_t position)
{
    using namespace craftanswers;
    const char* what = "gem removal answer";
    // Unlike insertion, a removal may name all sockets (255) as well as one of 0 to 5.
    if (!AllInInventory(what, {{bag, slot}}) || !GemPositionValid(what, position, true) ||
        (result != 0 && !ReturnedInInventory(what, gemBags, gemSlots, gemCounts)))
        return;
    RemoveGems(*ThePlayerData, result, bag, slot, gemBags, gemSlots, gemTypeIds, gemCounts, money, position);
}

void CNetWork::OnCraft_0805(uint32_t result, uint32_t stoneBag, uint32_t stoneSlot, uint32_t stoneCount,
                            uint32_t materialBag, uint32_t materialSlot, uint32_t materialCount,
                            uint32_t itemBag, uint32_t itemSlot, uint32_t money, const char* craftText)
{
    using namespace craftanswers;
    // All three places must lie in the inventory before anything is read or written.
    if (!AllInInventory("enchant answer",
                        {{stoneBag, stoneSlot}, {materialBag, materialSlot}, {itemBag, itemSlot}}))
        return;
    CPlayerData& pd = *ThePlayerData;
    // The server's text is validated once; a rejected text is shown and stored as empty.
    const char* text = AcceptedCraftText(craftText);
    ITEM_DATA& stone = pd.Bags[stoneBag][stoneSlot];
    ITEM_DATA& item = pd.Bags[itemBag][itemSlot];
    const ITEM_INFO* stoneInfo = pd.GameTables.GetItemInfo(stone.Type, stone.TypeId);
    const ITEM_INFO* itemInfo = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    // If either info is missing, the answer returns before money, counts or the item's text
    // change, which differs from the gem answers.
    if (!stoneInfo || !itemInfo)
        return;
    SetMsgArg(MsgArgI, itemInfo->Name);
    if (result != 0)
    {
        StartFlash(pd);
        SuccessSound();
        // The success message reads the new text with offset -50.
        MsgArgV = ShownEnchant(text, -50);
        ShowSysMsg(kAnnounceType, 67);
    }
    else
    {
        // A failure turns the flash state off instead of starting it.
        pd.CraftNpcState = 0;
        FailureSound();
        // The 21 zeroed bytes give the 20-byte field a terminator. The copy must be taken here,
        // because WriteCraftText below replaces the item's text.
        char current[kCraftFieldBytes] = {};
        std::memcpy(current, item.CraftText, kCraftTextLength);
        // Keeping stones show the item's current enchant with -49; other stones read the server's
        // text. For example, current digits 12 become 62, and 62 - 49 shows 13.
        MsgArgV = ShownEnchant(KeepsEnchantOnFailure(*stoneInfo) ? current : text, -49);
        ShowSysMsg(kAnnounceType, 68);
    }
    // State is written after the message so that the message still sees the item's text from
    // before the answer.
    pd.Money = money;
    LeaveCount(stone, stoneCount);
    LeaveCount(pd.Bags[materialBag][materialSlot], materialCount);
    // The new text is written last, even on failure; a rejected text leaves the field all zero.
    WriteCraftText(item, text);
}

void CNetWork::OnItemRemodel_Make(uint32_t result, uint32_t bag, uint32_t slot, const char* craftText)
{
    using namespace craftanswers;
    // Result 0 is success here; 1 shows the failure text; any other result changes nothing and
    // makes no sound.
    if (result == 0)
    {
        if (!AllInInventory("remodel answer", {{bag, slot}}))
            return;
        WriteCraftText(ThePlayerData->Bags[bag][slot], AcceptedCraftText(craftText));
        StartFlash(*ThePlayerData);
        SuccessSound();
    }
    else if (result == 1)
    {
        ShowSysMsg(kAnnounceType, 5502);
        FailureSound();
    }
}

void CNetWork::OnItemCompose_Make(uint32_t result, uint32_t bag, uint32_t slot, const char* craftText)
{
    using namespace craftanswers;
    // Any non-zero result is a failure and is announced without checking the place.
    if (result != 0)
    {
        ShowSysMsg(kAnnounceType, 5503);
        FailureSound();
        return;
    }
    if (!AllInInventory("composition answer", {{bag, slot}}))
        return;
    WriteCraftText(ThePlayerData->Bags[bag][slot], AcceptedCraftText(craftText));
    StartFlash(*ThePlayerData);
    SuccessSound();
}

void CNetWork::OnItemMix_Make(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                              uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4,
                              uint32_t gem5, uint32_t gem6, uint32_t count, const char* craftText)
{
    using namespace craftanswers;
    if (result == 0)
    {
        // A place outside the inventory is only logged: the result-0 answer writes nothing and
        // plays no sound.
        if (AllInInventory("mix answer", {{bag, slot}}))
            WriteProduced(*ThePlayerData, bag, slot,
                          {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
        return;
    }
    // Only results 2 and 3 have texts; any other non-zero result passes silently.
    if (result == 2 || result == 3)
    {
        ShowSysMsg(kAnnounceType, result == 2 ? 5511 : 5513);
        FailureSound();
    }
}

void CNetWork::OnCraft_080B(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                            uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4,
                            uint32_t gem5, uint32_t gem6, uint32_t count, const char* craftText)
{
    using namespace craftanswers;
    // Any non-zero result is ignored entirely, with no text or sound.
    if (result != 0 || !AllInInventory("lapis mix answer", {{bag, slot}}))
        return;
    WriteProduced(*ThePlayerData, bag, slot,
                  {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
}

void CNetWork::OnCraft_080D(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                            uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4,
                            uint32_t gem5, uint32_t gem6, uint32_t count, const char* craftText)
{
    using namespace craftanswers;
    // Result 2 shows its refusal text, then returns at the next check because it is non-zero.
    if (result == 2)
        ShowSysMsg(kRefusalType, 2030);
    if (result != 0 || !AllInInventory("rune mix answer", {{bag, slot}}))
        return;
    WriteProduced(*ThePlayerData, bag, slot,
                  {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
}

void CNetWork::OnEmblem_Make(uint32_t result, uint32_t value1, uint32_t value2, const uint8_t* emblem,
                             uint32_t money)
{
    EMBLEM_ANSWER& answer = ThePlayerData->EmblemAnswer;
    // Both the result and the two values are truncated to bytes.
    answer.MakeResult = uint8_t(result);
    answer.MakeValues[0] = uint8_t(value1);
    answer.MakeValues[1] = uint8_t(value2);
    // Copies a full sizeof answer.Emblem bytes, so the caller's buffer must be at least that long.
    std::memcpy(answer.Emblem, emblem, sizeof answer.Emblem);
    answer.Money = money;
    // The answered flag is set last, after every field it announces has been written.
    answer.MakeAnswered = 1;
}

void CNetWork::OnEmblem_Remove(uint32_t value1, uint32_t value2)
{
    EMBLEM_ANSWER& answer = ThePlayerData->EmblemAnswer;
    answer.RemoveValues[0] = uint8_t(value1);
    answer.RemoveValues[1] = uint8_t(value2);
    // The flag is set after both values.
    answer.RemoveAnswered = 1;
}
