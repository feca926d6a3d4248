// Invasion alerts, the game clock and the weather through the real receive path: frames written
// by the peer's own layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "render/CSeffEffect.h"
#include "shell/MessageLog.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "world/CWorldMgr.h"

namespace
{

// Serves as both the network interface and the message log for these tests: each Print is recorded
// as "type text" and each alert-window call as 1 for shown or 0 for hidden, so a test can compare
// the whole sequence of calls at once.
struct AlertShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override { chat.push_back(std::to_string(type) + " " + text); }
    void SetAttackAlertVisible(bool visible) override { shown.push_back(visible ? 1 : 0); }
    std::vector<std::string> chat;
    std::vector<int> shown;
};

// The state letter is sent as its character code through int(state), so 'e' goes out as 101;
// value1 5 and value2 6 are fixed and are read back from the alert table by the Set test.
std::string Alert(uint32_t key, char state)
{
    return "{\"key\": " + std::to_string(key) + ", \"state\": " + std::to_string(int(state)) +
           ", \"value1\": 5, \"value2\": 6}";
}

// Entries are joined with ", " and count is the number of entries, so an empty vector gives count
// 0 and an empty array.
std::string AlertList(const std::vector<std::string>& alerts)
{
    std::string list;
    for (const std::string& a : alerts)
        list += (list.empty() ? "" : ", ") + a;
    return "{\"msg\": \"AttackAlert_List\", \"fields\": {\"count\": " + std::to_string(alerts.size()) +
           ", \"alerts\": [" + list + "]}}";
}

std::string Weather(int kind, int count)
{
    return "{\"msg\": \"World_Weather\", \"fields\": {\"unused\": 0, \"kind\": " + std::to_string(kind) +
           ", \"count\": " + std::to_string(count) + "}}";
}

// The fixture's members are shared by every case inside a test, so cases run in order and each one
// sees the state the previous case left behind.
class WeatherHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The player data must be installed before the monster table is parsed into it; the
        // invasion lines expect the name "Forest Wolf" for mob type 1, and that name comes from
        // this table.
        player.AsThePlayerData();
        const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
        ASSERT_TRUE(player->GameTables.ParseMonsterBody(reinterpret_cast<const uint8_t*>(monsters.data()),
                                                        monsters.size()));
        // Both seams point at the shell before any frame is delivered; TearDown clears them so no
        // later test reaches a destroyed shell.
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // Six weather effects and the seventh, each with one emitter, all stopped.
        for (auto* slot : Effects())
        {
            *slot = std::make_unique<CSeffEffect>();
            (*slot)->AddDefaultEmitter()->StopEmission();
        }
    }
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
    }
    void Send(const std::string& json) { testkit::DeliverPeerMessages(net, json); }
    // Pointers to the slots, not to the effects, let a test reset a slot to empty; the order (six
    // weather effects, then the overlay) is the order of the characters in Emitting().
    std::vector<std::unique_ptr<CSeffEffect>*> Effects()
    {
        std::vector<std::unique_ptr<CSeffEffect>*> all;
        for (auto& e : world->WeatherEffects)
            all.push_back(&e);
        all.push_back(&world->WeatherOverlay);
        return all;
    }
    // "1" for each of the seven effects that exists and emits.
    std::string Emitting()
    {
        std::string s;
        for (auto* slot : Effects())
            s += *slot && (*slot)->GetEmitter(0)->Stopped == 0 ? '1' : '0';
        return s;
    }

    testkit::ScopedConnection connection; // first: outlives the members that use it
    testkit::FakeGlobalDefine features;
    // Installing the fake table lets a test switch single features on, as the snow test does with
    // feature 76.
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // The handler replaces <p> with the monster's name, so message 463 for mob type 1 is printed
    // as "Forest Wolf invades".
    testkit::SysMsgStub messages{
        {462, "<p> defends"}, {463, "<p> invades"}, {5514, "alert e"}, {5515, "alert f"}};
    AlertShell shell;
    CNetWork net;
};

// From these cases, a lone e gives level 1, f then e gives 2, and any g gives 3; each list causes
// exactly one window call, 1 when the level ends nonzero and 0 otherwise.
TEST_F(WeatherHandlers, AlertListSetsTheLevelInTheAlertMapsAndShowsTheWindow)
{
    struct Case
    {
        const char* what;
        uint16_t map;
        std::vector<std::string> alerts;
        uint8_t level;
        int shown;
    } cases[] = {
        {"f then e", 69, {Alert(1, 'f'), Alert(2, 'e')}, 2, 1},
        {"e then g", 69, {Alert(1, 'e'), Alert(2, 'g')}, 3, 1},
        {"e alone", 68, {Alert(4, 'e')}, 1, 1},
        {"an unknown letter", 70, {Alert(4, 'x')}, 0, 0},
        {"elsewhere", 12, {Alert(1, 'g')}, 0, 0},
        {"empty", 69, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        player->MapId = c.map;
        shell.shown.clear();
        Send(AlertList(c.alerts));
        EXPECT_EQ(player->AttackAlertState, c.level);
        // The count equals the size of the current list even after a longer list was sent, so each
        // list replaces the table rather than adding to it.
        EXPECT_EQ(player->Obelisks.GetCount(), int(c.alerts.size()));
        EXPECT_EQ(shell.shown, std::vector<int>{c.shown});
    }
    // Key 1 was filled by earlier cases; the final empty case must have removed it.
    const OBELISK_DATA* entry = player->Obelisks.Lookup(1);
    EXPECT_EQ(entry, nullptr) << "the empty list emptied the table";
}

TEST_F(WeatherHandlers, AlertSetChangesALetterAndTheLastOneWins)
{
    player->MapId = 69;
    Send(AlertList({Alert(1, 'e'), Alert(2, 'e'), Alert(3, 'f')}));
    ASSERT_EQ(player->AttackAlertState, 1) << "in a list f raises only a level still 0";
    const OBELISK_DATA* first = player->Obelisks.Lookup(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value1, 5u);
    EXPECT_EQ(first->Value2, 6u);

    struct Case
    {
        uint32_t key;
        char state;
        uint8_t level;
        int shown;
    } cases[] = {
        {3, 'e', 1, 1}, // every entry e now
        {1, 'g', 1, 1}, // key order: 1 g, 2 e, 3 e: the last wins
        {3, 'g', 3, 1},
        {9, 'f', 3, 1}, // an unknown key changes nothing, the walk still runs
    };
    // Each Set recomputes the level from the whole table and makes exactly one window call, even
    // when the key is unknown.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        shell.shown.clear();
        Send("{\"msg\": \"AttackAlert_Set\", \"fields\": {\"key\": " + std::to_string(c.key) +
             ", \"state\": " + std::to_string(int(c.state)) + "}}");
        EXPECT_EQ(player->AttackAlertState, c.level);
        EXPECT_EQ(shell.shown, std::vector<int>{c.shown});
    }
    // Outside the alert maps the level drops and the window hides.
    player->MapId = 1;
    shell.shown.clear();
    // State 103 is the character code of 'g'; the level still drops to 0 because map 1 is outside
    // the alert maps.
    Send("{\"msg\": \"AttackAlert_Set\", \"fields\": {\"key\": 1, \"state\": 103}}");
    EXPECT_EQ(player->AttackAlertState, 0);
    EXPECT_EQ(shell.shown, std::vector<int>{0});
}

// Each case sets the own map and faction and the message's kind and faction; the expected line is
// the print type, a space, and the expanded text, with type 7 or 8 depending on the case.
TEST_F(WeatherHandlers, InvasionAnnouncementsByKindFactionAndMap)
{
    struct Case
    {
        uint16_t map;
        uint8_t ownFaction;
        int kind, faction;
        const char* line; // empty: nothing printed
    } cases[] = {
        {1, 0, 0, 1, "7 Forest Wolf invades"},
        {1, 1, 0, 1, ""},
        {18, 1, 0, 2, "8 Forest Wolf invades"},
        {1, 0, 0, 2, ""},
        {70, 0, 1, 2, "8 Forest Wolf defends"},
        {0, 1, 1, 2, "8 Forest Wolf invades"},
        {30, 0, 2, 1, "8 Forest Wolf invades"},
        {5, 1, 2, 1, "7 Forest Wolf defends"},
        {1, 0, 1, 1, ""},
        {1, 0, 3, 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.faction) + " faction " +
                     std::to_string(c.ownFaction));
        player->MapId = c.map;
        player->Faction = c.ownFaction;
        shell.chat.clear();
        Send("{\"msg\": \"AttackAlert_2103\", \"fields\": {\"mob_type\": 1, \"kind\": " +
             std::to_string(c.kind) + ", \"faction\": " + std::to_string(c.faction) + "}}");
        // Comparing the whole vector checks that at most one line is printed per frame.
        EXPECT_EQ(shell.chat, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
    shell.chat.clear();
    // Mob type 9999 is absent from the parsed monster table.
    Send(R"({"msg": "AttackAlert_2103", "fields": {"mob_type": 9999, "kind": 0, "faction": 1}})");
    EXPECT_TRUE(shell.chat.empty()) << "an unknown monster prints nothing";

    // Id 1060 with 'e' prints text 5514 and id 1061 with 'f' prints text 5515, both with type 8;
    // 'g' and id 1059 print nothing.
    const struct
    {
        int id;
        char state;
        const char* line;
    } alerts[] = {{1060, 'e', "8 alert e"}, {1061, 'f', "8 alert f"}, {1061, 'g', ""}, {1059, 'e', ""}};
    for (const auto& a : alerts)
    {
        shell.chat.clear();
        Send("{\"msg\": \"AttackAlert_2104\", \"fields\": {\"id\": " + std::to_string(a.id) +
             ", \"unused\": 0, \"state\": " + std::to_string(int(a.state)) + "}}");
        EXPECT_EQ(shell.chat, *a.line ? std::vector<std::string>{a.line} : std::vector<std::string>{})
            << a.id;
    }
}

TEST_F(WeatherHandlers, GameTimeIsStoredAndSplit)
{
    // A year, two weeks, three days and a block, and 1234 seconds.
    const uint32_t seconds = 7257600u + 2u * 604800u + (3u * 6u + 1u) * 14400u + 1234u;
    Send("{\"msg\": \"World_GameTime\", \"fields\": {\"seconds\": " + std::to_string(seconds) + "}}");
    EXPECT_EQ(player->GameTime, seconds);
    EXPECT_EQ(player->GameTimeParts.Year, 1);
    EXPECT_EQ(player->GameTimeParts.Week, 2);
    EXPECT_EQ(player->GameTimeParts.Day, 3);
    // The block count starts at the beginning of the week, not the day, so 3 days and 1 block give
    // 3 * 6 + 1 = 19.
    EXPECT_EQ(player->GameTimeParts.Block, 19);
    EXPECT_EQ(player->GameTimeParts.SecondsInBlock, 1234u);
}

// Kind 1 is rain: counts 1 to 3 start effect 3, 4 or 5, and every count starts the seventh effect.
// Kind 2 is snow: count c starts effect c - 1, and the seventh effect stays off. Every other
// effect is stopped; kind 0 clears everything and kind 9 leaves it as it was.
TEST_F(WeatherHandlers, WeatherKindsAndCountsPickTheEffects)
{
    struct Case
    {
        int kind, count;
        const char* emitting; // six weather effects, then the seventh
        int rain, snow;
    } cases[] = {
        {1, 1, "0001001", 1, 0}, {1, 2, "0000101", 1, 0}, {1, 3, "0000011", 1, 0},
        {1, 0, "0000000", 1, 0}, {1, 4, "0000001", 1, 0}, // past the six: none of them
        {2, 1, "1000000", 0, 1}, {2, 3, "0010000", 0, 1}, {2, 0, "0000000", 0, 1},
        {2, 7, "0000000", 0, 1}, {0, 2, "0000000", 0, 0}, {9, 1, "0000000", 0, 0}, // unknown: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.count));
        Send(Weather(c.kind, c.count));
        EXPECT_EQ(Emitting(), c.emitting);
        EXPECT_EQ(world->Sky.Rain.Active, c.rain);
        EXPECT_EQ(world->Sky.Snow.Active, c.snow);
    }
}

TEST_F(WeatherHandlers, SnowIsIgnoredWhereFeature76IsOn)
{
    features.Set(76, true);
    // The rain frame starts effect 4 and the seventh effect; the snow frame after it is dropped,
    // so rain stays active.
    Send(Weather(1, 2));
    Send(Weather(2, 1));
    EXPECT_EQ(Emitting(), "0000101");
    EXPECT_EQ(world->Sky.Rain.Active, 1);
    EXPECT_EQ(world->Sky.Snow.Active, 0);
    // Emptying the two slots that Weather(1, 1) would start means nothing can emit, while effect 4
    // from the earlier rain frame is still stopped.
    world->WeatherEffects[3].reset();
    world->WeatherOverlay.reset();
    Send(Weather(1, 1)); // missing effects are skipped
    EXPECT_EQ(Emitting(), "0000000");
}

} // namespace
