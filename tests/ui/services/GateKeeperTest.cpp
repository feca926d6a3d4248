/*
 * Drives the gate keeper window through the request-switch fixture, with no live server. Open
 * fills the player's NPC type, id and object, then posts the request, and one frame builds the
 * window. SetDestinations then recomputes each row's price text and whether its button is enabled.
 * It uses the guild-house discount, map, money, level and service region set just before it.
 * Clicks go through ClickAt, whose idle frames let a button fade in first. A destination click
 * opens a confirmation box; its OK sends the move and closes the window, and its Cancel keeps it.
 */
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "tools/mkdata/NpcDialogWriter.h"
#include "ui/services/CGateKeeper.h"
#include "ui/services/CTalk.h"

namespace
{

// Object id written into the player data and passed to SetDestinations; it comes back as
// keeper=7001 in the sent move.
constexpr uint32_t kKeeperObject = 7001;

// The gate keeper opened by its request code for the sample's gate keepers, clicked through its
// destination buttons and its confirmation box.
class GateKeeperTest : public uitest::RequestSwitchFixture
{
protected:
    // Needs one Frame to turn the pending request into a window, hence the assertion right after
    // it.
    void Open(uint16_t npcId = mkdata::kGateKeeperFaction1)
    {
        ThePlayerData->NpcType = 2;
        ThePlayerData->NpcId = npcId;
        ThePlayerData->NpcObjectId = kKeeperObject;
        PendingUiRequest = UiRequest::GateKeeper;
        Frame();
        ASSERT_NE(Keeper(), nullptr);
    }
    // Returns null once the window has closed, which the confirm test relies on.
    CGateKeeper* Keeper() const { return uitest::NpcWindow<CGateKeeper>(*mgr, NpcGateKeeper); }
    // Idle frames first: buttons fade in before they take a click.
    void ClickAt(int32_t x, int32_t y)
    {
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
        Click(x, y);
    }
    // Row i's button sits 101 pixels below the one before it; for i = 1 the click lands at (x +
    // 454, y + 196).
    void ClickDestination(int32_t i) { ClickAt(Keeper()->x + 434 + 20, Keeper()->y + 80 + 101 * i + 15); }
    // The confirmation box's OK (1) or Cancel (2).
    void Answer(int32_t choice)
    {
        // An ASSERT in a void helper ends only this helper, so the caller goes on after a failed
        // check.
        ASSERT_TRUE(Keeper()->confirmation);
        const CMessage& box = *Keeper()->confirmation;
        // OK is clicked at (box.x + 66, box.y + 185), Cancel at (box.x + 165, box.y + 185).
        ClickAt(box.x + (choice == 1 ? 46 : 145) + 20, box.y + 175 + 10);
    }
    // The guild-house discount of the gate keeper: level 1 of NPC code 2 at the rate.
    void SetDiscount(uint8_t rate)
    {
        // Rewrites the default table first, so every case starts from the same entries before one
        // rate is set.
        ThePlayerData->WriteDefaultGuildHouseNpcs();
        ThePlayerData->GuildNpcLevels.GetAt(0)->Level = 1;
        GUILDHOUSE_NPC* house = ThePlayerData->FindGuildHouseNpc(2, 1);
        ASSERT_NE(house, nullptr);
        house->Percent = rate;
    }
};

// Each case resets region, discount, map, money and level, then calls SetDestinations again, so no
// case inherits another's rows.
TEST_F(GateKeeperTest, PricesAndWhichDestinationsCanBeChosen)
{
    struct Case
    {
        const char* name;
        uint16_t map;
        uint8_t rate;
        uint32_t money;
        uint32_t level;
        int32_t region;
        CGateKeeper::Destination destination;
        const char* shown;
        bool enabled;
    };
    // clang-format off
    const Case cases[] = {
        {"discounted on a guild-house map", 51, 10, 5000, 1, 7, {"Port", 5000, 3}, "4,500", true},
        {"full price elsewhere", 0, 10, 5000, 1, 7, {"Port", 5000, 3}, "5,000", true},
        {"money between both prices pays the shown one", 51, 10, 4700, 1, 7, {"Port", 5000, 3}, "4,500", true},
        {"money exactly the shown price", 51, 10, 4500, 1, 7, {"Port", 5000, 3}, "4,500", true},
        {"money short of the shown price", 51, 10, 4499, 1, 7, {"Port", 5000, 3}, "4,500", false},
        {"money short of the full price", 0, 10, 4999, 1, 7, {"Port", 5000, 3}, "5,000", false},
        {"an unnamed destination", 0, 0, 9000, 1, 7, {"", 5000, 3}, "5,000", false},
        {"a rate above 100 shows nothing to pay", 52, 150, 9000, 1, 7, {"Port", 5000, 3}, "0", true},
        {"region 2, map 0 below level 35", 0, 0, 9000, 34, 2, {"Port", 5000, 0}, "5,000", false},
        {"region 2, map 0 at level 35", 0, 0, 9000, 35, 2, {"Port", 5000, 0}, "5,000", true},
        {"region 7, map 0 below level 35", 0, 0, 9000, 34, 7, {"Port", 5000, 0}, "5,000", true},
    };
    // clang-format on
    Open();
    // Worked example: rate 10 on map 51 shows 5000 * 90 / 100 = 4,500, and money of 4,700 is
    // enough because it is checked against that shown price. On map 0 the same rate is not applied
    // and 5,000 is needed.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sets the service region for this iteration and restores it when the scope ends.
        ScopedServiceRegion region(c.region);
        SetDiscount(c.rate);
        ThePlayerData->MapId = c.map;
        ThePlayerData->Money = c.money;
        ThePlayerData->Level = c.level;
        // The first two rows get the case's destination; the third is a fixed affordable one that
        // must stay enabled whatever the case does to row 0.
        Keeper()->SetDestinations(kKeeperObject, {c.destination, c.destination, {"Other", 1, 2}});
        EXPECT_EQ(std::string(Keeper()->priceTexts[0]), c.shown);
        EXPECT_EQ(Keeper()->destinationButtons[0].enabled != 0, c.enabled);
        EXPECT_EQ(Keeper()->prices[0], c.destination.price) << "the undiscounted price is kept";
        EXPECT_EQ(Keeper()->destinationButtons[2].enabled, 1) << "the others are not affected";
    }
}

// A 400-character name keeps 255 characters and a 300-character NPC name keeps 127, so neither
// overruns its field.
TEST_F(GateKeeperTest, LongNamesAreCutAtTheirFields)
{
    Open();
    const std::string longName(400, 'n');
    Keeper()->SetDestinations(kKeeperObject, {{{longName, 1, 1}, {"a", 1, 1}, {"b", 1, 1}}});
    EXPECT_EQ(std::string(Keeper()->names[0]), std::string(255, 'n'));
    Keeper()->SetNpc(std::string(300, 'k').c_str(), 2, 2);
    EXPECT_EQ(std::string(Keeper()->npcName), std::string(127, 'k'));
}

TEST_F(GateKeeperTest, ConfirmingSendsTheMoveAndClosesCancellingKeepsTheWindow)
{
    ThePlayerData->Money = 100000;
    Open();
    // The window is centred on the 1024x768 screen: x = 512 - 253 = 259, y = 384 - 182 = 202.
    EXPECT_EQ(Keeper()->x, 1024 / 2 - 253);
    EXPECT_EQ(Keeper()->y, 768 / 2 - 182);
    // The sample gate keeper 2: "Town 1" and "Town 2" at 1,000 and 2,000, the third unnamed.
    EXPECT_EQ(std::string(Keeper()->names[1]), "Town 2");
    EXPECT_EQ(std::string(Keeper()->priceTexts[1]), "2,000");
    EXPECT_EQ(Keeper()->destinationButtons[2].enabled, 0);

    ClickDestination(1);
    ASSERT_TRUE(Keeper()->confirmation);
    EXPECT_EQ(std::string(Keeper()->confirmation->name), "Town 2");
    // Cancel closes only the box; nothing may be sent.
    Answer(2);
    ASSERT_NE(Keeper(), nullptr) << "cancel keeps the window";
    EXPECT_FALSE(Keeper()->confirmation);
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    ClickDestination(1);
    // OK sends the row index and the keeper object id, closes the window and clears the pending
    // request.
    Answer(1);
    EXPECT_EQ(Keeper(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(Sent(), std::vector<std::string>{"GateKeeper_Move destination=1 keeper=7001"});
}

TEST_F(GateKeeperTest, AnUnaffordableDestinationOpensNoBox)
{
    // 1,500 covers Town 1 at 1,000 but not Town 2 at 2,000, so only row 0 opens a box.
    ThePlayerData->Money = 1500;
    Open();
    ClickDestination(1);
    EXPECT_FALSE(Keeper()->confirmation);
    ClickDestination(0);
    EXPECT_TRUE(Keeper()->confirmation);
}

TEST_F(GateKeeperTest, TheDialogOffersTheServiceByFaction)
{
    struct Case
    {
        uint16_t keeper;
        uint8_t faction;
        bool serviceOn;
    };
    // A keeper of faction value 1 or 2 serves only the faction one below it; value 0 serves all.
    const Case cases[] = {
        {mkdata::kGateKeeperNoFaction, 0, true}, {mkdata::kGateKeeperNoFaction, 1, true},
        {mkdata::kGateKeeperFaction1, 0, true},  {mkdata::kGateKeeperFaction1, 1, false},
        {mkdata::kGateKeeperFaction2, 0, false}, {mkdata::kGateKeeperFaction2, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.keeper << " faction " << int(c.faction));
        ThePlayerData->Faction = c.faction;
        ThePlayerData->NpcType = 2;
        ThePlayerData->NpcId = c.keeper;
        PendingUiRequest = UiRequest::NpcDialog;
        Frame();
        // The dialog is opened by its own request, and its service button reflects the keeper's
        // faction rule.
        const CTalk* talk = uitest::Held<CTalk>(mgr->talk);
        ASSERT_TRUE(talk);
        EXPECT_EQ(talk->serviceButton.enabled != 0, c.serviceOn);
        // Clearing the request and running a frame closes the dialog so the next case opens a
        // fresh one.
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

} // namespace
