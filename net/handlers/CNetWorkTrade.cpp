// Trades between two players and the stakes of a duel: the request, the opening answers, both
// sides' offers, the lock and confirm flags and the end. The trade window only reads TradeSlots. A
// request from a character whose look has not come waits for it (net/handlers/LookWaits.h).
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/LookWaits.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{
namespace tradeanswers
{

// Line type passed to ShowSysMsg for every trade message printed in this file.
constexpr int32_t kTradeLineType = 7;
// Offer positions run from 0 to 7 on each side; OfferPosition drops any position from 8 up before
// it indexes Sources, Own or Partner.
constexpr uint32_t kOfferSlots = 8;
// Side codes sent by the server: 1 is the own offer, 2 the partner's, and 3 names both, though
// only OnTrade_Confirm acts on 3.
constexpr uint32_t kOwnSide = 1, kPartnerSide = 2, kBothSides = 3;
constexpr float kTradeSoundDistance = 1000.0f;
// Bytes of a partner item's craft text that are kept; CraftText must hold at least one more byte
// for the terminator written at index 20.
constexpr size_t kOfferTextBytes = 20;

void TradeSound(const char* wave)
{
    // The sound hook may be unset, in which case the message is still shown without a sound.
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kTradeSoundDistance);
}

void ErrorLine(int32_t message)
{
    ShowSysMsg(kTradeLineType, message);
    TradeSound("ui_error001.wav");
}

// Returns whether position indexes an offer slot; a rejected one is logged with `what` so the
// caller can return before touching the arrays.
bool OfferPosition(const char* what, uint32_t position)
{
    if (position < kOfferSlots)
        return true;
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__, "%s naming offer position %u dropped",
                              what, position);
    return false;
}

// Checks both indexes against the bag table before OnTrade_AddItem reads pd.Bags[bag][slot].
bool BagPlace(uint32_t bag, uint32_t slot)
{
    if (bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount))
        return true;
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                              "trade offer naming bag %u slot %u outside the bags dropped", bag, slot);
    return false;
}

// A completed trade moves the money by the difference of the offers; the sum is kept inside the
// 32-bit purse instead of wrapping.
uint32_t MoneyAfterTrade(uint32_t money, uint32_t partnerOffer, uint32_t ownOffer)
{
    // The sum is computed in 64 bits so neither the addition nor the subtraction wraps; for
    // example money 100, partner 50 and own 200 gives -50, which is clamped to 0.
    const int64_t sum = int64_t(money) + int64_t(partnerOffer) - int64_t(ownOffer);
    return uint32_t(std::clamp<int64_t>(sum, 0, std::numeric_limits<uint32_t>::max()));
}

void AskTrade(uint32_t characterId)
{
    CCharacter* own = GetOwnCharacter();
    if (!own)
        return;
    CPlayerData& pd = *ThePlayerData;
    // With trades refused, a shop open or remote storage active, the server gets answer 1 at once
    // and no question is shown.
    if (RejectTrade || own->ShopOpen != 0 || pd.RemoteStorageMode != 0)
    {
        SendTrade_Answer(1);
        return;
    }
    const CCharacter* requester = TheWorldMgr->GetCharacter(characterId);
    // Name may fill its field without a terminator, so strnlen bounds the read; an unknown
    // requester gives an empty name.
    char name[sizeof pd.RequesterName];
    platform::text::CopyToField(
        name, requester ? std::string_view(requester->Name, strnlen(requester->Name, sizeof requester->Name))
                        : std::string_view());
    pd.AskRequest(UiRequest::TradeQuestion, name);
}

} // namespace tradeanswers
} // namespace

void CNetWork::OnTrade_Request(uint32_t characterId)
{
    // The request may be answered only after the requester's look arrives, so the id is captured
    // by value for the delayed call.
    lookwaits::ShowWithLooks({characterId}, [characterId] { tradeanswers::AskTrade(characterId); });
}

void CNetWork::OnTrade_0A03(uint32_t partnerId, uint32_t result)
{
    // The partner id is stored whatever the result, so it is also set when an error line is shown.
    ThePlayerData->TradePartnerId = int32_t(partnerId);
    // Result 0 opens the trade window, 1 and 2 print their error line, and any other result only
    // records the partner.
    if (result == 0)
        SetUiRequest(UiRequest::Trade);
    else if (result == 1 || result == 2)
        tradeanswers::ErrorLine(result == 1 ? 321 : 322);
}

void CNetWork::OnDuel_2407(uint32_t partnerId, uint32_t result)
{
    ThePlayerData->TradePartnerId = int32_t(partnerId);
    // Unlike a trade answer, only result 2 prints an error here; result 1 and others just record
    // the partner.
    if (result == 0)
        SetUiRequest(UiRequest::StakeTrade);
    else if (result == 2)
        tradeanswers::ErrorLine(322);
}

void CNetWork::OnTrade_0A04(uint32_t outcome)
{
    using namespace tradeanswers;
    CPlayerData& pd = *ThePlayerData;
    // Any end closes the window and forgets the partner before the outcome is looked at.
    pd.TradePartnerId = -1;
    SetUiRequest(UiRequest::None);
    if (outcome == 0)
    {
        // Only outcome 0 settles money, using the last offers held in TradeSlots.
        pd.Money = MoneyAfterTrade(pd.Money, pd.TradeSlots.PartnerMoney, pd.TradeSlots.OwnMoney);
        ShowSysMsg(kTradeLineType, 211);
        return;
    }
    static constexpr int32_t kEndTexts[] = {212, 240, 241, 242, 468, 469}; // outcomes 2..7
    // The `outcome >= 2` test comes first so the unsigned subtraction cannot wrap; outcome 4
    // prints kEndTexts[2], and outcomes 1 and from 8 up end silently.
    if (outcome >= 2 && outcome - 2 < std::size(kEndTexts))
        ErrorLine(kEndTexts[outcome - 2]);
}

void CNetWork::OnDuel_2408(uint32_t result)
{
    ThePlayerData->TradePartnerId = -1;
    SetUiRequest(UiRequest::None);
    NetWorkInterface->CloseInventory();
    // The duel window closes for every result; only results 2 and 3 add the error sound, with no
    // text.
    if (result == 2 || result == 3)
        tradeanswers::TradeSound("ui_error001.wav");
}

void CNetWork::OnTrade_Confirm(uint32_t side, uint32_t state)
{
    using namespace tradeanswers;
    TRADE_STATE& t = ThePlayerData->TradeSlots;
    // A state of 0 sets the confirm flag and any other state clears it.
    const uint32_t flag = state == 0 ? 1 : 0;
    if (side == kOwnSide || side == kBothSides)
        t.OwnConfirm = flag;
    if (side == kPartnerSide || side == kBothSides)
        t.PartnerConfirm = flag;
}

void CNetWork::OnTrade_Lock(uint32_t side, uint32_t state)
{
    using namespace tradeanswers;
    TRADE_STATE& t = ThePlayerData->TradeSlots;
    // Lock is the reverse mapping of confirm: a nonzero state sets the flag; side 3 changes
    // neither lock.
    const uint32_t flag = state != 0 ? 1 : 0;
    if (side == kOwnSide)
        t.OwnLock = flag;
    else if (side == kPartnerSide)
        t.PartnerLock = flag;
}

void CNetWork::OnTrade_AddItem(uint32_t bag, uint32_t slot, uint32_t count, uint32_t position)
{
    using namespace tradeanswers;
    if (!OfferPosition("own trade offer", position) || !BagPlace(bag, slot))
        return;
    CPlayerData& pd = *ThePlayerData;
    TRADE_STATE& t = pd.TradeSlots;
    // The source bag, slot and count are kept with the copy so the offer can be traced back to its
    // bag place; the count is truncated to 8 bits.
    t.Sources[position] = {uint8_t(bag), uint8_t(slot), uint8_t(count)};
    t.Own[position] = pd.Bags[bag][slot];
    // The copied bag item carries the offered count, not the count left in the bag.
    t.Own[position].Count = uint8_t(count);
}

void CNetWork::OnTrade_OtherItem(uint32_t position, uint32_t type, uint32_t typeId, uint32_t count,
                                 uint32_t durability, const uint8_t* gems, const char* craftText)
{
    using namespace tradeanswers;
    if (!OfferPosition("partner trade offer", position))
        return;
    ITEM_DATA& item = ThePlayerData->TradeSlots.Partner[position];
    item.Type = uint8_t(type);
    item.TypeId = uint8_t(typeId);
    item.Count = uint8_t(count);
    item.Durability = uint16_t(durability);
    // gems must point to at least sizeof item.Gems bytes; it is not checked for null.
    std::memcpy(item.Gems, gems, sizeof item.Gems);
    // The first 20 bytes of the text; the terminator is forced, whatever the record held before.
    std::memset(item.CraftText, 0, kOfferTextBytes);
    if (craftText)
        std::memcpy(item.CraftText, craftText, strnlen(craftText, kOfferTextBytes));
    item.CraftText[kOfferTextBytes] = '\0';
}

void CNetWork::OnTrade_RemoveItem(uint32_t side, uint32_t position)
{
    using namespace tradeanswers;
    if (!OfferPosition("trade offer removal", position))
        return;
    TRADE_STATE& t = ThePlayerData->TradeSlots;
    if (side == kOwnSide)
    {
        // Clearing Sources together with Own keeps the two own-side arrays describing the same
        // offer.
        t.Own[position] = ITEM_DATA{};
        t.Sources[position] = {};
    }
    else if (side == kPartnerSide)
        t.Partner[position] = ITEM_DATA{};
}

void CNetWork::OnTrade_Money(uint32_t side, uint32_t money)
{
    using namespace tradeanswers;
    TRADE_STATE& t = ThePlayerData->TradeSlots;
    // Side 3 and unknown sides change neither amount.
    if (side == kOwnSide)
        t.OwnMoney = money;
    else if (side == kPartnerSide)
        t.PartnerMoney = money;
}
