// The character list and its answers, and the world-entry answers: details, inventory, zone,
// teleports, warps, the move to another game server, leaving the world and quitting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/SDataWriter.h"
#include "world/CWorldMgr.h"

namespace
{

// Fed in place of a coordinate to check that the handlers store no position that is not a number;
// LogCapture is active during those calls.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Counts RecreateMessageMgr calls, and returns the interface flag from InterfaceExists so the
// portal test can report that the interface is missing.
struct WorldRecordingShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override { chat.push_back(std::to_string(type) + " " + text); }
    void RecreateMessageMgr() override { ++recreated; }
    bool InterfaceExists() override { return interface; }
    std::vector<std::string> chat;
    int recreated = 0;
    bool interface = true;
};

class WorldHandlers : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    // The world manager is created for each test and destroyed in TearDown, and the globals
    // WorldRequest, PortalRequestPending and the cipher are reset, so no state carries over
    // between tests.
    void SetUp() override
    {
        player.AsThePlayerData();
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        WorldRequest = RequestNone;
        CreateWorldMgr();
    }
    void TearDown() override
    {
        DestroyWorldMgr();
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        WorldRequest = RequestNone;
        PortalRequestPending = 0;
        CipherReset();
    }
    // The own character in the world, with id 7.
    CCharacter& Own()
    {
        player->OwnId = 7;
        return *TheWorldMgr->CreateOwnCharacter();
    }
    // The world manager takes ownership of the character, and the returned reference is valid
    // until the world is cleared.
    CCharacter& Other(uint32_t id)
    {
        auto c = std::make_unique<CCharacter>();
        c->Id = id;
        return *TheWorldMgr->AddCharacter(std::move(c));
    }

    testkit::PlayerDataBuilder player;
    WorldRecordingShell shell;
    CNetWork net;
};

struct ItemSpec
{
    uint8_t type, typeId, sockets;
    uint16_t bonus;
};

// Each spec becomes one row in list type - 1 of a 100-list table, with typeId at fixed offset 1,
// type at 15, sockets at 36 and bonus at 47; type must therefore be 1 to 100. ASSERT_TRUE inside
// this void helper only leaves the helper.
void LoadItems(CPlayerData& pd, const std::vector<ItemSpec>& items)
{
    mkdata::ItemTable table(100);
    for (const ItemSpec& s : items)
    {
        mkdata::ItemRow row{"item", "", {}};
        row.fixed.Set8(1, s.typeId).Set8(15, s.type).Set8(36, s.sockets).Set16(47, s.bonus);
        table[s.type - 1].push_back(row);
    }
    const std::string body = mkdata::ItemBody(table);
    ASSERT_TRUE(pd.GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

TEST_F(WorldHandlers, CharacterListEntriesFillTheirSlots)
{
    const uint8_t types[8] = {1, 2, 3, 4, 5, 6, 7, 9};
    const uint8_t ids[8] = {11, 12, 13, 14, 15, 16, 17, 19};
    // A 21-byte block: the name text, then byte 19 is the deleted flag and byte 20 the rename
    // flag.
    uint8_t name[21] = "Arwen";
    name[19] = 1; // deleted
    name[20] = 1; // to be renamed
    const uint8_t emblem[6] = {1, 2, 3, 4, 5, 6};
    // Slot 2, id 900, time value, level 33, the seven small values, map 21, six stats, three
    // vitals, then the look arrays, the name block and the extra block.
    net.OnChar_ListEntry(2, 900, 604799, 33, 1, 3, 4, 5, 2, 5, 1, 21, 10, 11, 12, 13, 14, 15, 100, 200, 300,
                         types, ids, name, emblem);
    const CHARACTER_SLOT& s = net.CharacterSlots[2];
    EXPECT_EQ(s.Occupied, 1u);
    EXPECT_EQ(s.CharacterId, 900u);
    EXPECT_EQ(s.TimeValue, 604799u);
    EXPECT_EQ(s.Level, 33);
    const uint8_t small[7] = {s.Race, s.GrowType, s.Hair, s.Face, s.Height, s.Class, s.Sex};
    EXPECT_EQ(std::vector<uint8_t>(small, small + 7), (std::vector<uint8_t>{1, 3, 4, 5, 2, 5, 1}));
    EXPECT_EQ(s.Map, 21);
    EXPECT_EQ(std::vector<uint16_t>(s.Stats, s.Stats + 6), (std::vector<uint16_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(std::vector<uint16_t>(s.Vitals, s.Vitals + 3), (std::vector<uint16_t>{100, 200, 300}));
    EXPECT_EQ(0, std::memcmp(s.LookTypes, types, 8));
    // Only eight look types are copied, so the ninth entry stays 0.
    EXPECT_EQ(s.LookTypes[8], 0);
    EXPECT_EQ(0, std::memcmp(s.LookTypeIds, ids, 8));
    EXPECT_STREQ(s.Name, "Arwen");
    EXPECT_EQ(s.RenameFlag, 1);
    EXPECT_EQ(s.DeletedFlag, 1);
    EXPECT_EQ(0, std::memcmp(s.Extra, emblem, 6));

    // An empty entry marks the slot and leaves everything else as it was; slots above 4 are ignored.
    net.CharacterSlots[2].CharacterId = 900;
    // CharacterId 0 marks the slot as empty; Level and Name keep the values from the full entry
    // above.
    net.OnChar_ListEntry(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, types, ids, name,
                         emblem);
    EXPECT_EQ(s.CharacterId, 0u);
    EXPECT_EQ(s.Level, 33);
    EXPECT_STREQ(s.Name, "Arwen");
    // Slot 5 is past the last slot the handler accepts, so no slot may end up with id 1.
    net.OnChar_ListEntry(5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, types, ids, name,
                         emblem);
    for (const CHARACTER_SLOT& other : net.CharacterSlots)
        EXPECT_NE(other.CharacterId, 1u);

    // Without a cloak the extra block stays as it was.
    const uint8_t bare[8] = {};
    const uint8_t other[6] = {9, 9, 9, 9, 9, 9};
    net.OnChar_ListEntry(0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, bare, bare, name,
                         other);
    // The nines are not copied into slot 0.
    EXPECT_EQ(net.CharacterSlots[0].Extra[0], 0);
}

// Every case uses a fresh CNetWork with LoginStep 99 and UserId 50, so 99 or 50 in the expected
// values means the handler left that field unchanged. For example, a delete with result 0 sets
// UserId 321 and step 1, while rename maps 1 to 1, 2 to 2 and any other result to 3.
TEST_F(WorldHandlers, CharacterAnswerCodes)
{
    struct Case
    {
        int handler; // 0 create, 1 delete, 2 restore, 3 select, 4 rename
        uint32_t result;
        int32_t step;
        uint32_t userId;
    };
    const Case cases[] = {
        {0, 0, 1, 50},  {0, 1, 2, 50},  {0, 2, 3, 50},  {0, 3, 99, 50},  {1, 0, 1, 321},
        {1, 1, 99, 50}, {2, 0, 1, 321}, {2, 4, 99, 50}, {3, 0, 99, 321}, {3, 1, 99, 50},
        {4, 1, 1, 50},  {4, 2, 2, 50},  {4, 0, 3, 50},  {4, 9, 3, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.handler) + " " + std::to_string(c.result));
        CNetWork n;
        n.LoginStep = 99;
        n.UserId = 50;
        switch (c.handler)
        {
        case 0:
            n.OnChar_Create(c.result);
            break;
        case 1:
            n.OnChar_Delete(c.result, 321);
            break;
        case 2:
            n.OnChar_Restore(c.result, 321);
            break;
        case 3:
            n.OnChar_Select(c.result, 321);
            break;
        default:
            n.OnChar_Rename(c.result);
            break;
        }
        EXPECT_EQ(n.LoginStep, c.step);
        EXPECT_EQ(n.UserId, c.userId);
    }
}

TEST_F(WorldHandlers, DetailsLandInThePlayerDataAndCapTheOwnCharacter)
{
    player->Hp = 900;
    player->MaxHp = 1000;
    CCharacter& own = Own();
    own.Mp = 500;
    // Four 32-bit little-endian counters: 1, 2 and 3, and the last one's bytes 4, 1 give 4 + 256 =
    // 260 duel losses.
    const uint8_t counters[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 1, 0, 0};
    net.OnChar_Details(5, 6, 800, 400, 300, 90, 1000, 2000, 1500, 77777, 10.5f, 2.0f, -3.25f, counters,
                       "Guild");
    EXPECT_EQ(net.LoginStep, 1);
    const CPlayerData& pd = player.Data();
    EXPECT_EQ(pd.StatPoints, 5);
    EXPECT_EQ(pd.SkillPoints, 6);
    EXPECT_EQ(pd.MaxHp, 800u);
    EXPECT_EQ(pd.MaxMp, 400u);
    EXPECT_EQ(pd.MaxSp, 300u);
    EXPECT_EQ(pd.Direction, 90);
    EXPECT_EQ(pd.ExpLevelStart, 1000u);
    EXPECT_EQ(pd.ExpLevelEnd, 2000u);
    EXPECT_EQ(pd.Exp, 1500u);
    EXPECT_EQ(pd.Money, 77777u);
    EXPECT_EQ(pd.Position[0], 10.5f);
    EXPECT_EQ(pd.Position[2], -3.25f);
    EXPECT_EQ(pd.Kills, 1u);
    EXPECT_EQ(pd.Deaths, 2u);
    EXPECT_EQ(pd.DuelWins, 3u);
    EXPECT_EQ(pd.DuelLosses, 260u);
    EXPECT_EQ(pd.GuildName, "Guild");
    // The own character is capped to the new maxima: Hp 900 becomes 800 and Mp 500 becomes 400.
    EXPECT_EQ(own.HpMax, 800);
    EXPECT_EQ(own.Hp, 800);
    EXPECT_EQ(own.Mp, 400);
    EXPECT_EQ(own.GuildName, "Guild");

    // An empty guild name keeps the old one; a position that is not a number is not stored.
    testkit::LogCapture log;
    // A NaN x leaves the stored position as it was.
    net.OnChar_Details(5, 6, 800, 400, 300, 90, 1000, 2000, 1500, 77777, kNaN, 2.0f, 1.0f, counters, "");
    EXPECT_EQ(pd.GuildName, "Guild");
    EXPECT_EQ(own.GuildName, "Guild");
    EXPECT_EQ(pd.Position[0], 10.5f);
}

TEST_F(WorldHandlers, InventoryFillsSlotsSocketsAndGemStats)
{
    // Item 5/1 has three sockets; gems 30/1, 30/2 and 30/3 fill one, two and four of them.
    LoadItems(player.Data(), {{5, 1, 3, 0}, {30, 1, 1, 7}, {30, 2, 2, 10}, {30, 3, 4, 1}});
    // 144 cells are six bags of 24 slots, and a cell's index is bag * 24 + slot.
    constexpr int Cells = 144;
    uint8_t types[Cells] = {}, typeIds[Cells] = {}, counts[Cells] = {}, gems[6][Cells] = {};
    uint16_t durabilities[Cells] = {};
    char texts[Cells][21] = {};
    const char* textPointers[Cells];
    for (int i = 0; i < Cells; ++i)
        textPointers[i] = texts[i];
    auto put = [&](int bag, int slot, uint8_t gemA, uint8_t gemB, const char* craft)
    {
        const int at = bag * 24 + slot;
        types[at] = 5;
        typeIds[at] = 1;
        counts[at] = 1;
        durabilities[at] = 500;
        gems[0][at] = gemA;
        gems[1][at] = gemB;
        std::memcpy(texts[at], craft, std::strlen(craft));
    };
    put(0, 5, 1, 2, "12345678901234567890"); // 3 - 1 = 2 sockets left; both gems add their bonus
    put(1, 0, 2, 3, "");                     // 3 - 1 - 3 would be below 0: none left
    // With no gems, this item keeps all 3 of its sockets.
    put(5, 23, 0, 0, "x");
    player->Bags[2][4].Type = 99; // a slot the message leaves empty keeps what it had
    // The first argument is the number of bags to take from the arrays.
    net.OnChar_Inventory(0, types, typeIds, counts, durabilities, gems[0], gems[1], gems[2], gems[3], gems[4],
                         gems[5], textPointers);
    EXPECT_EQ(player->Bags[0][5].Type, 0) << "a bag count of 0 changes nothing";

    net.OnChar_Inventory(6, types, typeIds, counts, durabilities, gems[0], gems[1], gems[2], gems[3], gems[4],
                         gems[5], textPointers);
    const ITEM_DATA& weapon = player->Bags[0][5];
    EXPECT_EQ(weapon.Type, 5);
    EXPECT_EQ(weapon.Durability, 500);
    EXPECT_EQ(weapon.Gems[1], 2);
    EXPECT_STREQ(weapon.CraftText, "12345678901234567890");
    EXPECT_EQ(weapon.SocketValue, 2);
    // 7 from gem 30/1 plus 10 from gem 30/2 in the bag-0 weapon.
    EXPECT_EQ(player->GemStatSums[0], 17);
    EXPECT_EQ(player->Bags[1][0].SocketValue, 0);
    EXPECT_EQ(player->Bags[5][23].SocketValue, 3);
    EXPECT_EQ(player->Bags[2][4].Type, 99);
}

TEST_F(WorldHandlers, ZoneRatesAndEntryValues)
{
    CCharacter& own = Own();
    net.OnChar_SetZone(31, 4);
    EXPECT_EQ(player->OwnId, 31u);
    EXPECT_EQ(player->MapId, 4);
    EXPECT_EQ(own.Id, 31u);
    EXPECT_EQ(net.ZoneReceived, 1u);

    uint16_t rates[21];
    for (int i = 0; i < 21; ++i)
        rates[i] = static_cast<uint16_t>(100 + i);
    // All 21 rates are copied; the last one, 100 + 20, is checked.
    net.OnChar_0116(rates);
    EXPECT_EQ(player->RateTable[20], 120);

    // The seventh argument lands in the own character's first entry value and is also kept as its
    // guild id and the player's own guild id.
    net.OnZone_CharEnter(31, 0, 0, 0, 0, 0, 5, 0);
    EXPECT_EQ(own.EntryValues[0], 5u);
    EXPECT_EQ(own.GuildId, 5u) << "the kept value is the character's guild";
    EXPECT_EQ(player->OwnGuildId, 5u);
    EXPECT_EQ(own.VehicleKind, 0);
    // A nonzero last argument fills the second entry value, and with 8 the vehicle kind becomes 2.
    net.OnZone_CharEnter(31, 0, 0, 0, 0, 0, 6, 8);
    EXPECT_EQ(own.EntryValues[1], 8u);
    EXPECT_EQ(own.VehicleKind, 2);
}

// Results 1 and 2 print busy and far with type 17, result 3 prints nothing, and 0 starts the
// departure.
TEST_F(WorldHandlers, PortalAnswer)
{
    testkit::SysMsgStub messages{{10096, "busy"}, {10059, "far"}};
    // Supplies effect row 5, which the departure effect is built from.
    testkit::EffectRow departure(5, {{{0, 0.0f}}});
    CCharacter& own = Own();
    net.ZoneReceived = 1;
    shell.interface = false;
    // While InterfaceExists returns false, the answer is dropped before it sets the pending flag.
    net.OnChar_0110(0);
    EXPECT_EQ(net.PortalRequestPending, 0u) << "nothing before the interface exists";
    shell.interface = true;
    net.OnChar_0110(1);
    net.OnChar_0110(2);
    net.OnChar_0110(3);
    EXPECT_EQ(shell.chat, (std::vector<std::string>{"17 busy", "17 far"}));
    EXPECT_EQ(net.PortalRequestPending, 0u);
    net.OnChar_0110(0);
    EXPECT_EQ(own.ActionState, CharacterAction::SpecialMotion);
    EXPECT_EQ(own.EffectsWorld.GetCount(), 1) << "the departure effect";
    EXPECT_EQ(net.PortalRequestPending, 1u);
    EXPECT_EQ(player->OwnStateResult, 1);
    EXPECT_EQ(net.ZoneReceived, 0u);
}

TEST_F(WorldHandlers, ServerMoveLogoutAndQuit)
{
    // The address is stored byte by byte, low byte first: 0x0A goes to byte 0 as 10 and 0x04 to
    // byte 3 as 4.
    net.OnChar_ServerMove(0x0403020Au);
    EXPECT_EQ(shell.recreated, 1);
    EXPECT_EQ(net.LoginStep, 1);
    EXPECT_EQ(net.GameServerAddress[0], 10);
    EXPECT_EQ(net.GameServerAddress[3], 4);
    EXPECT_EQ(WorldRequest, RequestServerMove);

    net.CharacterSlots[3].CharacterId = 5;
    net.CharacterSlots[3].Occupied = 1;
    net.UserId = 12;
    player->TradePartnerId = 4;
    net.LoginStep = 0;
    // Logging out clears UserId to all ones, empties the slots, resets the player data, recreates
    // the message manager and asks for the select screen.
    net.OnChar_Logout();
    EXPECT_EQ(net.UserId, 0xFFFFFFFFu);
    EXPECT_EQ(net.CharacterSlots[3].Occupied, 0u);
    EXPECT_EQ(player->TradePartnerId, -1) << "the player data is reset";
    EXPECT_EQ(shell.recreated, 2);
    EXPECT_EQ(net.LoginStep, 1);
    EXPECT_EQ(WorldRequest, RequestSelect);

    net.OnChar_Quit();
    EXPECT_EQ(WorldRequest, RequestQuitAfterFade);
}

TEST_F(WorldHandlers, TeleportSameMapWarpsAnotherMapChangesIt)
{
    CCharacter& own = Own();
    CCharacter& other = Other(40);
    player->MapId = 3;
    PendingUiRequest = UiRequest::Trade;
    own.MoveSpeed = 2;
    own.ActionState = CharacterAction::Attacking;
    own.MotionChangePending = 1;
    // The target map 3 is the current map, so this is a warp inside the map, not a map change.
    net.OnChar_Teleport(7, 3, 1, 2, 3);
    EXPECT_EQ(WorldRequest, RequestWarp);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(TheWorldMgr->ActionModeClears, 1);
    EXPECT_EQ(own.Arrived, 1u);
    EXPECT_EQ(own.MoveSpeed, 0);
    EXPECT_EQ(own.ActionState, CharacterAction::Idle);
    // Any change under way is dropped and the teleport motion blends in.
    EXPECT_EQ(own.MotionChangePending, 1u);
    EXPECT_EQ(own.NextMotion, 91);
    EXPECT_EQ(player->Position[1], 2.0f);

    // Map 9 differs from the current map 3, so a map change is requested and the new map id is
    // stored.
    net.OnChar_Teleport(7, 9, 4, 5, 6);
    EXPECT_EQ(WorldRequest, RequestMapChange);
    EXPECT_EQ(player->MapId, 9);

    WorldRequest = RequestNone;
    // A teleport of another character moves that character and its server position but makes no
    // world request.
    net.OnChar_Teleport(40, 1, 8, 9, 10);
    EXPECT_EQ(other.Position[2], 10.0f);
    EXPECT_EQ(other.ServerPosition[0], 8.0f);
    EXPECT_EQ(WorldRequest, RequestNone);

    testkit::LogCapture log;
    net.OnChar_Teleport(7, 1, kNaN, 0, 0);
    EXPECT_EQ(WorldRequest, RequestNone);
    EXPECT_EQ(player->MapId, 9);
}

TEST_F(WorldHandlers, WarpKindsOfTheOwnCharacter)
{
    struct Case
    {
        uint32_t kind;
        uint8_t corpse;
        bool reported;
        int weaponBuilds;
    };
    const Case cases[] = {{0, 9, false, 0}, {1, 0, false, 1}, {2, 0, false, 1}, {3, 4, true, 0},
                          {4, 3, true, 0},  {5, 3, true, 0},  {6, 9, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        TheWorldMgr->ClearWorld(true);
        CCharacter& own = Own();
        own.CorpseState = 9;
        own.Motion = 5;
        own.ActionState = CharacterAction::Jumping;
        own.RunMode = 1;
        // The weapon slot is empty: rebuilding the weapon models drops this one.
        own.WeaponItem[0] = std::make_unique<CItem>();
        own.Facing[0] = 1.0f; // heading 270
        own.Facing[2] = 0.0f;
        player->InCombat = 1;
        player->CastState[0] = 1;
        player->Position[0] = -1;
        net.LoginStep = 5;
        WorldRequest = RequestNone;
        // Records the payloads sent while it is in scope, so each case sees only its own warp
        // report.
        testkit::CapturingSender sent;
        // The third argument is stored as the player's experience whether or not the warp is
        // reported.
        net.OnChar_Warp(7, c.kind, 4444, 100.0f, 50.0f, 200.0f);
        EXPECT_EQ(player->InCombat, 0u);
        EXPECT_EQ(player->CastState[0], 0u);
        EXPECT_EQ(net.LoginStep, 0);
        EXPECT_EQ(own.GroundFollow, 1u);
        EXPECT_EQ(own.CorpseState, c.corpse);
        EXPECT_EQ(own.WeaponItem[0] == nullptr, c.weaponBuilds == 1);
        EXPECT_EQ(own.Motion, 0);
        EXPECT_EQ(own.ActionState, CharacterAction::Idle);
        EXPECT_EQ(player->Exp, 4444u);
        EXPECT_EQ(WorldRequest, c.reported ? RequestWarp : RequestNone);
        ASSERT_EQ(sent.Payloads().size(), c.reported ? 1u : 0u);
        if (!c.reported)
        {
            // Unreported kinds leave the player position untouched.
            EXPECT_EQ(player->Position[0], -1.0f);
            continue;
        }
        // Kinds 3 and 4 stand on the ground (height 0 until terrain exists) plus 0.9.
        const float y = c.kind == 5 ? 50.0f : 0.9f;
        EXPECT_EQ(player->Position[1], y);
        // Two header bytes, the byte 0x80 | 0x40 | 4 = 0xC4, the heading 270 as little-endian
        // 0x010E, then x, y and z as raw floats: 17 bytes in all.
        std::string expected = std::string("\x01\x05", 2) + static_cast<char>(0x80 | 0x40 | 4) + "\x0E\x01";
        for (float v : {100.0f, y, 200.0f})
            expected.append(reinterpret_cast<const char*>(&v), 4);
        EXPECT_EQ(sent.Last(), expected);
    }
}

TEST_F(WorldHandlers, WarpOfOthersAndBadPositions)
{
    CCharacter& other = Other(40);
    other.WeaponItem[0] = std::make_unique<CItem>();
    net.OnChar_Warp(40, 3, 1, 10, 20, 30);
    EXPECT_EQ(other.CorpseState, 4);
    EXPECT_EQ(other.Position[1], 0.9f);
    EXPECT_EQ(other.ServerPosition[2], 30.0f);
    // Kind 3 sets corpse state 4 and puts the character 0.9 above the ground; the weapon slot is
    // empty, so rebuilding the models drops the weapon.
    EXPECT_EQ(other.WeaponItem[0], nullptr);
    other.WeaponItem[0] = std::make_unique<CItem>();
    net.OnChar_Warp(40, 5, 1, 11, 21, 31);
    EXPECT_EQ(other.CorpseState, 0);
    EXPECT_EQ(other.WeaponItem[0], nullptr) << "the weapon models are rebuilt from the empty slot";
    EXPECT_EQ(other.Position[1], 21.0f);
    // No character has id 41, so nothing changes.
    net.OnChar_Warp(41, 5, 1, 0, 0, 0); // not in the world: nothing

    // A position that is not a number moves nobody and reports nothing; a facing with no
    // horizontal part heads 0.
    CCharacter& own = Own();
    testkit::LogCapture log;
    testkit::CapturingSender sent;
    // A NaN x sends no report, but the experience is still stored.
    net.OnChar_Warp(7, 5, 9, kNaN, 1, 1);
    EXPECT_TRUE(sent.Payloads().empty());
    EXPECT_EQ(player->Exp, 9u);
    own.Facing[0] = own.Facing[2] = 0.0f;
    own.Facing[1] = 1.0f;
    net.OnChar_Warp(7, 5, 9, 1, 1, 1);
    ASSERT_EQ(sent.Payloads().size(), 1u);
    // Bytes 3 and 4 hold the heading; a facing that points straight up gives heading 0.
    EXPECT_EQ(sent.Last().substr(3, 2), std::string("\0\0", 2));
}

} // namespace
