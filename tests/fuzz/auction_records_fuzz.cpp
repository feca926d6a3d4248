// Auction answers through the network object's family reader: the first byte picks one of the
// opcodes 0x1C01 to 0x1C17, the second the window's state (open or closed, which tab, which
// pending command), the rest is the body. The window is a plain one that keeps its lists lent to
// the auction lists, and the four process-wide lists start loaded with a record each, so that
// removals, finds and the claim chains have something to meet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gamedata/AuctionLists.h"
#include "gamedata/CPlayerData.h"
#include "net/PacketReader.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "tests/kit/NullSeams.h"
#include "tools/mkdata/GameTablesWriter.h"

namespace
{

struct FuzzAuctionWindow : testkit::NullNetWorkInterface, IMessageLog
{
    bool AuctionExists() override { return exists; }
    bool AuctionOpenForResults() override { return exists = openable; }
    void AuctionAnswered() override {}
    void AuctionClearSelection() override {}
    int32_t AuctionPendingCommand() override { return pending; }
    void AuctionSetPendingCommand(int32_t command) override { pending = command; }
    bool AuctionSearchPageExists() override { return exists && tab == 0; }
    bool AuctionInterestPageExists() override { return exists && tab == 3; }
    void AuctionBeginSearchPage(uint8_t, uint8_t) override { search.clear(); }
    void AuctionBeginInterestPage() override { interest.clear(); }
    void AuctionAddSearchResult(AuctionOfferBytes record) override
    {
        search.push_back(ReadAuctionOffer(record));
    }
    void AuctionAddInterestRecord(AuctionOfferBytes record) override
    {
        interest.push_back(ReadAuctionOffer(record));
    }
    void AuctionShowMessage(int32_t) override { pending = 0; }
    void AuctionBeginRequest(bool) override {}
    void Print(int32_t, const char*) override {}

    bool exists = true, openable = true;
    int32_t tab = 0, pending = 0;
    AuctionList search, interest;
};

std::unique_ptr<AUCTION_DATA> OneRecord(uint32_t id)
{
    auto r = std::make_unique<AUCTION_DATA>();
    r->AuctionId = id;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
    CPlayerData player;
    player.GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()), items.size());
    CPlayerData* before = ThePlayerData;
    ThePlayerData = &player;

    FuzzAuctionWindow window;
    const uint8_t state = data[1];
    window.exists = (state & 1) != 0;
    window.openable = (state & 2) != 0;
    window.tab = (state >> 2) & 3;
    static const int32_t kPending[] = {0, 7, 17, 19};
    window.pending = kPending[(state >> 4) & 3];
    window.search.push_back(OneRecord(1));
    window.interest.push_back(OneRecord(1));
    player.Auctions.SetWindowLists(&window.search, &window.interest);
    player.Auctions.SellingList.push_back(OneRecord(1));
    player.Auctions.BiddingList.push_back(OneRecord(1));
    player.Auctions.ItemClaimList.push_back(OneRecord(1));
    player.Auctions.MoneyClaimList.push_back(OneRecord(1));
    CAuctionRecords& auctions = player.Auctions;
    auctions.SellingLoaded = auctions.BiddingLoaded = auctions.ItemClaimLoaded = auctions.MoneyClaimLoaded =
        1;
    NetWorkInterface = &window;
    SetMessageLog(&window);

    const uint16_t opcode = uint16_t(0x1C01 + data[0] % 0x17);
    std::string payload{char(opcode & 0xFF), char(opcode >> 8)};
    payload.append(reinterpret_cast<const char*>(data + 2), size - 2);
    CNetWork net;
    PacketReader reader(payload.data(), int32_t(payload.size()), nullptr);
    reader.ReadU16();
    net.OnUnhandledPacket(opcode, reader);

    SetMessageLog(nullptr);
    NetWorkInterface = nullptr;
    player.Auctions.SetWindowLists(nullptr, nullptr);
    player.Auctions.Clear();
    ThePlayerData = before;
    return 0;
}
