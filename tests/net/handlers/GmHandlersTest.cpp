// The server's answers to GM commands as the peer encodes them, through the receive path into the
// handlers, on a small world with flat ground at height 5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"

namespace
{

// Collects every printed message as "<type> <text>", so a test compares the message type and the
// text in one string, for example "21 move refused". SetUp installs it with SetMessageLog and
// TearDown removes it again.
struct GmReplyLog : IMessageLog
{
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

// Writes each byte as two lowercase hex digits, high half first. For example "%s" becomes "2573".
// The text fields of the frames below are given in this form, so format signs reach the handlers
// as plain bytes.
std::string HexOf(const std::string& text)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text)
        out += digits[c >> 4], out += digits[c & 15];
    return out;
}

// Builds a frame with char_id, map and three coordinates. The coordinates are passed as raw text,
// so a row can put NaN, Infinity or 3e9 into the JSON exactly as written. For example
// Place("0xFA09", 7, 4, "30", "1", "40") gives {"msg": "0xFA09", "fields": {"char_id": 7, "map":
// 4, "x": 30, "y": 1, "z": 40}}.
std::string Place(const char* opcode, uint32_t id, uint32_t map, const std::string& x, const std::string& y,
                  const std::string& z)
{
    return std::string(R"({"msg": ")") + opcode + R"(", "fields": {"char_id": )" + std::to_string(id) +
           R"(, "map": )" + std::to_string(map) + R"(, "x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z +
           "}}";
}

class GmHandlers : public ::testing::Test
{
public:
    // Sets up the own character 7 as a GM with admin level 0 on map 4. Its height of 2 is what a
    // move without terrain follow keeps. Character 21 is the other one that a move frame can
    // target. The log is installed before any frame arrives, so no reply is lost.
    void SetUp() override
    {
        player.AsThePlayerData();
        player->OwnId = 7;
        player->MapId = 4;
        player->IsGM = 1;
        player->AdminLevel = 0;
        std::strcpy(player->CharacterName, "Gm");
        // The sample item table is written and parsed into GameTables, so the query test can look
        // up item names. ASSERT_TRUE stops SetUp if the table does not parse.
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        SetMessageLog(&log);
        world.Own(7, 1, 2, 3);
        world.Character(21, 10, 0, 10);
        // WorldRequest is global, so it is cleared here and in TearDown to keep requests from
        // leaking between tests.
        WorldRequest = RequestNone;
    }
    void TearDown() override
    {
        // Unhooks the log before the fixture member that receives the lines is destroyed.
        SetMessageLog(nullptr);
        WorldRequest = RequestNone;
    }
    // The JSON goes through the peer's encoder and then the real receive path, so the handlers see
    // the same bytes a server would send.
    void Receive(const std::string& json) { testkit::DeliverPeerMessages(net, json); }
    // Returns the lines printed since the last call and clears them. Each row or step therefore
    // sees only its own output.
    std::vector<std::string> Lines()
    {
        auto out = log.lines;
        log.lines.clear();
        return out;
    }
    // Decodes what the client sent as "client" frames and formats each one as "<name> <x> <y>
    // <z>". A decode error fails the test. The sender is cleared, so the next call sees only new
    // frames.
    std::vector<std::string> SentNames()
    {
        std::string error;
        std::vector<std::string> out;
        for (const testkit::PeerFrame& f : testkit::PeerCodec::Decode("client", sender.Payloads(), &error))
            out.push_back(f.name + " " + f.Field("x") + " " + f.Field("y") + " " + f.Field("z"));
        EXPECT_EQ(error, "");
        sender.Clear();
        return out;
    }

    testkit::PlayerDataBuilder player;
    // The world's ground is flat at height 5, which the move test relies on.
    testkit::SmallWorld world{5.0f};
    testkit::CapturingSender sender;
    GmReplyLog log;
    CNetWork net;
    // Gives each message number a text. When a line is printed, <v> is replaced by a number and
    // <b> by a text. For example 344 with a count of 4 prints "4 waiting".
    testkit::SysMsgStub messages{{2016, "move refused"},
                                 {2029, "refused"},
                                 {344, "<v> waiting"},
                                 {357, "warned: <b>"},
                                 {356, "GM: <b>"},
                                 {336, "summoned"},
                                 {337, "bags cleared"},
                                 {338, "worn cleared"},
                                 {339, "kicked"},
                                 {340, "banned"},
                                 {341, "banned <v> days"},
                                 {342, "power <v>"},
                                 {343, "power gone"},
                                 {332, "silenced"},
                                 {2039, "item"},
                                 {2040, "craft"},
                                 {2041, "dur"},
                                 {2042, "sockets"},
                                 {2043, "gem"}};
};

// Each row runs its setup, delivers its frames, compares the printed lines, then runs its own
// checks on the player, the world and the queue.
TEST_F(GmHandlers, RepliesAsATable)
{
    struct Row
    {
        const char* what;
        std::function<void(GmHandlers&)> before;
        std::string frames;
        std::vector<std::string> lines;
        std::function<void(GmHandlers&)> check;
    };
    auto none = [](GmHandlers&) {};
    // The queued command holds format signs, to show that a result-0 reply prints it as it is and
    // does not use it as a format.
    auto queue = [](GmHandlers& t) { t.net.GmCommandQueue.push("queued %s%n"); };
    // Shows that every result reply, whatever the code, takes the queued command off the queue.
    auto queueEmpty = [](GmHandlers& t) { EXPECT_TRUE(t.net.GmCommandQueue.empty()); };
    // Several rows carry worked numbers. Watch drops the fraction toward zero, so 10.7 prints as
    // 10 and -20.2 as -20. It clamps -3e9 and 3e9 to the int32 limits. A NaN coordinate prints
    // nothing. Setting 65537 into the 16-bit STR leaves 1, the low 16 bits.
    const std::vector<Row> rows = {
        {"result 0 with nothing queued", none, R"({"msg": "0xF501", "fields": {"code": 0}})", {}, queueEmpty},
        {"result 0 prints the queued text as it is",
         queue,
         R"({"msg": "0xF501", "fields": {"code": 0}})",
         {"20 queued %s%n"},
         queueEmpty},
        {"a refused move",
         queue,
         R"({"msg": "0xF501", "fields": {"code": 64010}})",
         {"21 move refused"},
         queueEmpty},
        {"a code outside the table",
         queue,
         R"({"msg": "0xF501", "fields": {"code": 63756}})",
         {"21 refused"},
         queueEmpty},
        {"petition id 0",
         none,
         R"({"msg": "0xF201", "fields": {"petition": 0}})",
         {},
         [](GmHandlers& t)
         {
             // Petition id 0 is ignored: nothing is queued and the petition box is not requested.
             EXPECT_EQ(t.player->GmUserQueue.GetCount(), 0);
             EXPECT_EQ(t.net.PetitionBoxRequested, 0u);
         }},
        {"a petition",
         none,
         R"({"msg": "0xF201", "fields": {"petition": 3, "value1": 11, "value2": 22, "name": "Ann", "text": ")" +
             HexOf("help %s") + R"("}})",
         {},
         [](GmHandlers& t)
         {
             // The petition text arrived hex-encoded and comes back with "%s" intact, together
             // with the kind, both values and the sender's name.
             ASSERT_EQ(t.player->GmUserQueue.GetCount(), 1);
             t.player->GmUserQueue.First();
             const USER_QUQUE* p = t.player->GmUserQueue.Current();
             EXPECT_EQ(p->Kind, 3);
             EXPECT_EQ(p->Value1, 11u);
             EXPECT_EQ(p->Value2, 22u);
             EXPECT_STREQ(p->Name, "Ann");
             EXPECT_STREQ(p->Text.get(), "help %s");
             EXPECT_EQ(t.net.PetitionBoxRequested, 1u);
         }},
        {"waiting petitions", none, R"({"msg": "0xF204", "fields": {"count": 4}})", {"8 4 waiting"}, none},
        {"a warning with format signs",
         none,
         R"({"msg": "0xFA07", "fields": {"text": ")" + HexOf("%s%n") + R"("}})",
         {"18 warned: %s%n"},
         none},
        {"a notice",
         none,
         R"({"msg": "0xF90B", "fields": {"text": ")" + HexOf("%d up") + R"("}})",
         {"24 GM: %d up"},
         none},
        {"a command answer",
         none,
         R"({"msg": "0xF603", "fields": {"text": ")" + HexOf("%s%n") + R"("}})",
         {"8 %s%n"},
         none},
        {"watch",
         none,
         R"({"msg": "0xFA08", "fields": {"map": 3, "x": 10.7, "y": 1, "z": -20.2}})",
         {"19 [Map:3, 10, -20]"},
         none},
        {"watch far away",
         none,
         R"({"msg": "0xFA08", "fields": {"map": 3, "x": -3e9, "y": 1, "z": 3e9}})",
         {"19 [Map:3, -2147483648, 2147483647]"},
         none},
        {"watch at no number",
         none,
         R"({"msg": "0xFA08", "fields": {"map": 3, "x": NaN, "y": 1, "z": 2}})",
         {},
         none},
        {"own move on the same map",
         none,
         Place("0xFA09", 7, 4, "30", "1", "40"),
         {},
         [](GmHandlers& t)
         {
             // A move of the own character on its own map asks for a warp and takes x and z from
             // the frame.
             EXPECT_EQ(WorldRequest, RequestWarp);
             EXPECT_EQ(t.player->MapId, 4);
             EXPECT_EQ(t.player->Position[0], 30.0f);
             EXPECT_EQ(t.player->Position[2], 40.0f);
         }},
        {"own move to another map",
         none,
         Place("0xFA09", 7, 9, "30", "1", "40"),
         {},
         [](GmHandlers& t)
         {
             // A different map id asks for a map change instead of a warp, and stores the new map
             // id.
             EXPECT_EQ(WorldRequest, RequestMapChange);
             EXPECT_EQ(t.player->MapId, 9);
         }},
        {"another character moved",
         none,
         Place("0xFA09", 21, 4, "50", "6", "60"),
         {},
         [](GmHandlers& t)
         {
             // Moving another character asks for nothing. That character's Position and
             // ServerPosition both take the new coordinates.
             EXPECT_EQ(WorldRequest, RequestNone);
             EXPECT_EQ(t.world->GetCharacter(21)->Position[0], 50.0f);
             EXPECT_EQ(t.world->GetCharacter(21)->ServerPosition[2], 60.0f);
         }},
        {"own move at no number",
         none,
         Place("0xFA09", 7, 9, "Infinity", "1", "40"),
         {},
         [](GmHandlers& t)
         {
             // An Infinity coordinate drops the whole frame, so neither the request nor the map
             // changes.
             EXPECT_EQ(WorldRequest, RequestNone);
             EXPECT_EQ(t.player->MapId, 4);
         }},
        {"summon of the own character",
         none,
         Place("0xF904", 7, 4, "8", "9", "10"),
         {"22 summoned"},
         [](GmHandlers& t)
         {
             // A summon keeps the frame's y of 9 as the height, and prints the summoned message.
             EXPECT_EQ(WorldRequest, RequestWarp);
             EXPECT_EQ(t.player->Position[1], 9.0f);
         }},
        {"summon at no number",
         none,
         Place("0xF905", 7, 4, "NaN", "9", "10"),
         {},
         [](GmHandlers&) { EXPECT_EQ(WorldRequest, RequestNone); }},
        {"inventory cleared to bag 5 whatever the extra bag count",
         [](GmHandlers& t)
         {
             // The extra bag count is set to 9 to show it does not widen the clear. Slot 3 of
             // every bag is filled, so each bag's result can be seen.
             t.player->ExtraBags = 9;
             for (int bag = 0; bag < BagCount; ++bag)
                 t.player->Bags[bag][3].Type = 1;
         },
         R"({"msg": "0xF802"})",
         {"23 bags cleared"},
         [](GmHandlers& t)
         {
             // Bag 0 holds the equipment and is kept. Bags 1 to 5 are emptied.
             EXPECT_EQ(t.player->Bags[0][3].Type, 1) << "the equipment stays";
             for (int bag = 1; bag <= 5; ++bag)
                 EXPECT_EQ(t.player->Bags[bag][3].Type, 0) << bag;
         }},
        {"equipment cleared",
         [](GmHandlers& t)
         {
             // Fills a worn slot, a bag slot and a look type, so the clear can be shown to touch
             // only bag 0 and the look types.
             t.player->Bags[0][6].Type = 1;
             t.player->Bags[1][0].Type = 1;
             t.player->LookTypes[6] = 1;
         },
         R"({"msg": "0xF803"})",
         {"23 worn cleared"},
         [](GmHandlers& t)
         {
             EXPECT_EQ(t.player->Bags[0][6].Type, 0);
             EXPECT_EQ(t.player->Bags[1][0].Type, 1);
             EXPECT_EQ(t.player->LookTypes[6], 0);
         }},
        {"set code 17 changes only the kills",
         [](GmHandlers& t) { t.player->Deaths = 2, t.player->Level = 30; },
         R"({"msg": "0xF701", "fields": {"stat": 17, "value": 99}})",
         {},
         [](GmHandlers& t)
         {
             // Code 17 writes only the kill count, and the deaths and level set before stay as
             // they were.
             EXPECT_EQ(t.player->Kills, 99u);
             EXPECT_EQ(t.player->Deaths, 2u);
             EXPECT_EQ(t.player->Level, 30u);
         }},
        {"set of a 16-bit stat",
         none,
         R"({"msg": "0xF701", "fields": {"stat": 5, "value": 65537}})",
         {},
         [](GmHandlers& t) { EXPECT_EQ(t.player->STR, 1); }},
        {"power given",
         none,
         R"({"msg": "0xF601", "fields": {"authority": 4}})",
         {"19 power 4"},
         [](GmHandlers& t)
         {
             // The authority number becomes the admin level, and the GM flag stays set.
             EXPECT_EQ(t.player->AdminLevel, 4);
             EXPECT_EQ(t.player->IsGM, 1u);
         }},
        {"power cancelled", none, R"({"msg": "0xF602", "fields": {"value": 1}})", {"19 power gone"}, none},
        {"silenced", none, R"({"msg": "0xFA0D"})", {"23 silenced"}, none},
        {"kicked",
         none,
         R"({"msg": "0xF804"})",
         {"19 kicked"},
         [](GmHandlers&) { EXPECT_EQ(WorldRequest, RequestQuit); }},
        {"banned without end",
         none,
         R"({"msg": "0xF805", "fields": {"days": 0}})",
         {"19 banned"},
         [](GmHandlers&) { EXPECT_EQ(WorldRequest, RequestQuit); }},
        {"banned for 7 days",
         none,
         R"({"msg": "0xF70A", "fields": {"days": 7}})",
         {"19 banned 7 days"},
         [](GmHandlers&) { EXPECT_EQ(WorldRequest, RequestQuit); }},
    };
    // The map, the world request and the command queue are reset before each row, because earlier
    // rows change them.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        WorldRequest = RequestNone;
        player->MapId = 4;
        while (!net.GmCommandQueue.empty())
            net.GmCommandQueue.pop();
        row.before(*this);
        Receive(row.frames);
        // Lines() empties the log and sender.Clear() drops the frames sent, so the next row starts
        // clean.
        EXPECT_EQ(Lines(), row.lines);
        row.check(*this);
        sender.Clear();
    }
}

// The frame's y of 77 is never used. With terrain follow the height is the ground of 5 plus 0.9,
// which is 5.9. Without it the own height of 2 stays. A map move (0xFA11) always lands on the
// ground. Each move sends exactly one Char_Move frame.
TEST_F(GmHandlers, MovesLandOnTheGroundOrAtTheOwnHeight)
{
    struct Row
    {
        const char* what;
        const char* opcode;
        uint8_t follow;
        float y;
    };
    const Row rows[] = {
        {"move with terrain follow", "0xFA0A", 1, 5.9f},
        {"move without terrain follow", "0xFA0A", 0, 2.0f},
        {"map move always on the ground", "0xFA11", 0, 5.9f},
        {"party summon on the ground", "0xF90C", 1, 5.9f},
        {"party summon without terrain follow keeps the own height", "0xF90C", 0, 2.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // TerrainFollow is world state that the handlers read, so each row sets it before its
        // frame.
        world->TerrainFollow = row.follow;
        WorldRequest = RequestNone;
        Receive(Place(row.opcode, 7, 4, "30", "77", "40"));
        EXPECT_EQ(WorldRequest, RequestWarp);
        EXPECT_FLOAT_EQ(player->Position[1], row.y);
        const auto sent = SentNames();
        ASSERT_EQ(sent.size(), 1u);
        // Only the frame name, the first word of the formatted string, is compared.
        EXPECT_EQ(sent[0].substr(0, sent[0].find(' ')), "Char_Move");
        // Drops any printed lines, so the next row starts with an empty log.
        Lines();
    }
    world->TerrainFollow = 1;
    // With the ground at -3 the expected height is -0.4. That is above the -2.1 that the same 0.9
    // offset over the ground would give.
    world.SetGround(-3.0f);
    Receive(Place("0xFA0A", 7, 4, "30", "77", "40"));
    EXPECT_FLOAT_EQ(player->Position[1], -0.4f) << "never below the lowest floor";
}

TEST_F(GmHandlers, PetitionTextIsCutWhereThePayloadEnds)
{
    // Petition 2 announcing 50 bytes of text of which the payload holds 3.
    std::string payload = std::string("\x01\xF2\x02\x00", 4) + std::string(8, '\0');
    // The name is a fixed field of 21 bytes, filled with zeros after "Bob".
    std::string name = "Bob";
    name.resize(21, '\0');
    // Only 3 text bytes follow the length field, fewer than it announces. The handler must stop at
    // the payload's end.
    payload += name + std::string("\x32\x00", 2) + "abc";
    // The payload is delivered as raw bytes, because the peer encoder would not build a length
    // larger than its text.
    testkit::DeliverPayloads(net, {payload});
    ASSERT_EQ(player->GmUserQueue.GetCount(), 1);
    player->GmUserQueue.First();
    EXPECT_STREQ(player->GmUserQueue.Current()->Text.get(), "abc");
    EXPECT_STREQ(player->GmUserQueue.Current()->Name, "Bob");
}

TEST_F(GmHandlers, QueryPrintsTheSummaryAndTheKnownItems)
{
    // The expected strings are built from the table's own names, durability and socket counts
    // instead of fixed numbers.
    const ITEM_INFO* sword = player->GameTables.GetItemInfo(1, 1);
    const ITEM_INFO* ruby = player->GameTables.GetItemInfo(30, 1);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(ruby, nullptr);
    // An exp of 4000000000 does not fit in int32 and must print unsigned. The item of type 250 is
    // not in the table, so it prints no line. The craft name "Edge%s" must print as it is.
    Receive(R"({"msg": "0xF901", "fields": {"grow": 2, "level": 12, "exp": 4000000000, "money": 5, "str": 9,
               "wis": 3, "hg": 1, "ig": 2, "items": [
                 {"slot": 1, "type": 1, "type_id": 1, "durability": 40, "gem2": 1},
                 {"slot": 2, "type": 250, "type_id": 9},
                 {"slot": 3, "type": 1, "type_id": 1, "durability": 7, "craft": "Edge%s"}]}})");
    const std::string dash(53, '-');
    const std::string item = "[item1:" + std::string(sword->Name) + ", dur:40/" +
                             std::to_string(sword->MaxDurability) +
                             ", sockets:" + std::to_string(sword->SocketCount) + "][gem2:Ruby:Slot" +
                             std::to_string(ruby->SocketCount) + "]";
    const std::string crafted = "[item3:" + std::string(sword->Name) + ", craft:Edge%s, dur:7/" +
                                std::to_string(sword->MaxDurability) +
                                ", sockets:" + std::to_string(sword->SocketCount) + "]";
    // The summary prints every stat, and the ones missing from the frame show 0. Grow 2 shows as
    // HARD. Dashes of 53 characters separate the summary from each item.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "19 " + dash,
                  "19 [Type:HARD, Level:12, Exp:4000000000, Money:5, StatPoint:0, SkillPoint:0, Str:9, "
                  "Dex:0, Rec:0, Int:0, Luc:0, Wis:3, HG:1, VG:0, CG:0, OG:0, IG:2]",
                  "19 " + dash, "19 " + item, "19 " + dash, "19 " + crafted, "19 " + dash}));
}

} // namespace
