// Places far outside the map from the server: every message that places a character, a body, a
// monster, an NPC or an item, or moves the own character, with 1e9, -1e9 and 3e38 in each of its
// coordinates in turn, through the receive path into a small world of side 1024, then a world
// update and a drawn frame of labels (in the sanitizer tree no conversion may leave the int range).
// Nobody stands outside the map: others' places are refused, the own place is held on the map.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/ScreenState.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/StateQueries.h"
#include "tests/render/RenderTestKit.h"
#include "world/CWorldMgr.h"
#include "world/MapBounds.h"
#include "world/WorldUpdate.h"

namespace
{

// Entities set up before delivery use ids 7, 8, 20 and 30, while the messages create new ones
// under ids 40 to 44. Those new ids are never set up, so finding none of them afterwards shows
// each placement outside the map was refused.
constexpr uint32_t kPlacedOwn = 7, kPlacedOther = 8, kPlacedMonster = 20, kPlacedNpc = 30;
constexpr uint32_t kPlacedMap = 1;
// The same side sizes the small world and bounds every InsideMap check, so any coordinate beyond
// 1024 must have come from a message.
constexpr int32_t kPlacedSide = 1024;

// One message in the peer's notation with its x, y and z (y absent for the monsters' messages).
struct Placing
{
    const char* name;
    // Prepended unchanged to the coordinates by Message, so the trailing comma is required for the
    // JSON to parse.
    std::string fields; // every field but the coordinates, as JSON members ending in a comma
    // False for the monsters' messages, whose y is then left out of the frame entirely.
    bool hasY;
};

// Nine significant digits are enough for any float to read back exactly, so the peer receives the
// same 1e9, -1e9 or 3e38 that the loop placed.
std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

// Builds one frame; for Mob_Move with x at 1e9 it gives {"msg": "Mob_Move", "fields": {"mob_id":
// 20, "mode": 1, "x": 1e+09, "z": 100}}.
std::string Message(const Placing& p, float x, float y, float z)
{
    std::string m = std::string(R"({"msg": ")") + p.name + R"(", "fields": {)" + p.fields + R"("x": )" +
                    Number(x) + R"(, "z": )" + Number(z);
    if (p.hasY)
        m += R"(, "y": )" + Number(y);
    return m + "}}";
}

class PlacesOutsideTheMapTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        // The world state and every name flag are switched on so that RenderLabels later draws
        // labels for the own character, others and monsters from their possibly far positions.
        CreateRenderer(true);
        LoadConfigIniFrom(dir.File("CONFIG.INI"));
        ScreenState = StateWorld;
        ShowMyName = ShowUserNames = ShowMonsterNames = ShowInterface = true;
        // A nonzero frame time lets UpdateGameWorld actually advance movement from whatever places
        // the messages left.
        FrameElapsed = 0.05f;
        ThreadedLoading = 0;
        builder.AsThePlayerData();
        // The own id and map id match the char_id and map fields the messages carry, so those
        // frames reach the own-character path.
        ThePlayerData->OwnId = kPlacedOwn;
        ThePlayerData->MapId = kPlacedMap;
        // Every entity starts well inside the 1024 side, so none begins outside the map.
        CCharacter* own = world.Own(kPlacedOwn, 100.0f, 0.9f, 100.0f);
        own->Visible = 1;
        own->SetName("Own");
        world.Character(kPlacedOther, 110.0f, 0.9f, 100.0f,
                        [](CCharacter& c)
                        {
                            c.Visible = 1;
                            c.SetName("Other");
                        });
        world.Monster(kPlacedMonster, 105.0f, 105.0f);
        world.Npc(kPlacedNpc, 95.0f, 95.0f);
    }
    void TearDown() override
    {
        // World-update state is reset before the renderer fixture tears down, so the next test
        // starts without it.
        ResetWorldUpdateState();
        RendererFixture::TearDown();
    }
    // Walks a world table with First, AtEnd and Next, skips empty entries, and reports the kind
    // and all three coordinates of any entity found outside the side.
    template <typename Table> void ExpectOnTheMap(Table& table, const char* what)
    {
        for (table.First(); !table.AtEnd(); table.Next())
        {
            if (const auto* a = table.Current())
            {
                EXPECT_TRUE(InsideMap(kPlacedSide, a->Position[0], a->Position[1], a->Position[2]))
                    << what << " " << a->Position[0] << " " << a->Position[1] << " " << a->Position[2];
            }
        }
    }

    testkit::ScopedConnection connection;
    testkit::CapturingSender sent; // the own moves' reports and the looks asked for
    testkit::PlayerDataBuilder builder;
    // A world with a side of kPlacedSide, the same side the checks use.
    testkit::SmallWorld world{0.0f, kPlacedSide};
};

TEST_F(PlacesOutsideTheMapTest, NobodyStandsOutsideTheMap)
{
    const std::string own = std::to_string(kPlacedOwn), other = std::to_string(kPlacedOther);
    const std::string map = R"("map": )" + std::to_string(kPlacedMap) + ", ";
    // Own ids exercise the own-move path, id 8 exercises the other-character path, and ids 40 to
    // 44 exercise the creation paths; a body, a monster, an NPC and an item each appear once.
    const std::vector<Placing> placings = {
        {"Char_Details", R"("max_hp": 100, )", true},
        {"Char_Teleport", R"("char_id": )" + own + ", " + map, true},
        {"Char_Teleport", R"("char_id": )" + other + ", " + map, true},
        {"Char_Warp", R"("char_id": )" + own + R"(, "kind": 5, )", true},
        {"Char_Warp", R"("char_id": )" + other + R"(, "kind": 5, )", true},
        {"Char_Warp", R"("char_id": )" + other + R"(, "kind": 3, )", true},
        {"Zone_CharEnter", R"("char_id": 40, "entry": 1, )", true},
        {"Zone_CharEnter", R"("char_id": )" + other + R"(, "entry": 1, )", true},
        {"World_CharAppear", R"("char_id": 41, "race": 1, "name": "Body", )", true},
        {"Char_Move", R"("char_id": )" + other + R"(, "flags": 2, )", true},
        {"Mob_Appear", R"("mob_id": 42, "mob_type": 1, )", false},
        {"Mob_Move", R"("mob_id": )" + std::to_string(kPlacedMonster) + R"(, "mode": 1, )", false},
        {"Npc_Appear", R"("npc_id": 43, "kind": 1, "type_id": 1, )", true},
        {"Npc_Move", R"("npc_id": )" + std::to_string(kPlacedNpc) + R"(, "moving": 1, )", true},
        {"World_ItemDrop", R"("item_id": 44, "type": 1, "type_id": 1, )", true},
        {"Gm_MoveToChar", R"("char_id": )" + own + ", " + map, true},
        {"Gm_MoveToChar", R"("char_id": )" + other + ", " + map, true},
        {"Gm_MoveTo", R"("char_id": )" + own + ", " + map, true},
        {"Gm_MoveMap", R"("char_id": )" + own + ", " + map, true},
        {"Gm_SummonChar", R"("char_id": )" + own + ", " + map, true},
        {"Gm_SummonChar", R"("char_id": )" + other + ", " + map, true},
        {"Gm_SummonCharTo", R"("char_id": )" + own + ", " + map, true},
    };
    // There are 20 placings with y times 3 values times 3 axes, plus 2 without y times 3 times 2,
    // giving 192 frames in one array.
    std::string json = "[";
    for (const Placing& p : placings)
        for (const float far : {1e9f, -1e9f, 3e38f})
            for (int axis = 0; axis < 3; ++axis)
            {
                if (axis == 1 && !p.hasY)
                    continue;
                // Only the axis under test is pushed far out; the others stay on the map, so each
                // frame fails on exactly one coordinate.
                float at[3] = {100.0f, 1.0f, 100.0f};
                at[axis] = far;
                // The array holds just "[" before the first frame, so a separator is added only
                // from the second frame on.
                json += (json.size() > 1 ? ", " : "") + Message(p, at[0], at[1], at[2]);
            }
    json += "]";

    // The capture is made before delivery so it collects every report the handlers write.
    testkit::LogCapture log;
    CNetWork net;
    testkit::DeliverPeerMessages(net, json);
    // A world update and a drawn frame follow delivery, so a far value that slipped through would
    // still go through movement and the label projection.
    UpdateGameWorld();
    ASSERT_TRUE(TheRenderer.BeginFrame());
    world->RenderLabels(false);
    TheRenderer.EndFrame();

    CWorldMgr& w = world.World();
    ExpectOnTheMap(w.Characters(), "character");
    ExpectOnTheMap(w.Bodies(), "body");
    ExpectOnTheMap(w.Monsters(), "monster");
    ExpectOnTheMap(w.Npcs(), "NPC");
    ExpectOnTheMap(w.Items(), "item");
    // The server-side place of both the other and the own character is checked as well as the
    // shown place.
    for (const CCharacter* c : {w.GetCharacter(kPlacedOther), w.OwnCharacter})
    {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(InsideMap(kPlacedSide, c->ServerPosition[0], c->ServerPosition[1], c->ServerPosition[2]));
    }
    const float* held = ThePlayerData->Position;
    EXPECT_TRUE(InsideMap(kPlacedSide, held[0], held[1], held[2]))
        << "the own place is held on the map: " << held[0] << " " << held[1] << " " << held[2];
    // Ids 40 to 44 must all be absent, meaning no entity was ever made from a refused placement.
    EXPECT_EQ(w.GetCharacter(40), nullptr) << "a character entering outside is not made";
    EXPECT_EQ(w.GetCharacter2(41), nullptr);
    EXPECT_EQ(w.GetMonster(42), nullptr);
    EXPECT_EQ(w.GetNpc(43), nullptr);
    EXPECT_EQ(w.GetItem(44), nullptr);
    // Exactly one "outside the map" report is expected across all 192 refusals.
    int outsideReports = 0;
    for (const auto& r : log.Reports())
        outsideReports += r.text.find("outside the map") != std::string::npos ? 1 : 0;
    EXPECT_EQ(outsideReports, 1) << "logged once";

    // Places on the map still place.
    testkit::DeliverPeerMessages(net, "[" + Message(placings[2], 300.0f, 1.0f, 400.0f) + ", " +
                                          Message(placings[10], 500.0f, 0.0f, 600.0f) + "]");
    ASSERT_NE(w.GetCharacter(kPlacedOther), nullptr);
    EXPECT_EQ(w.GetCharacter(kPlacedOther)->Position[0], 300.0f);
    ASSERT_NE(w.GetMonster(42), nullptr);
    EXPECT_EQ(w.GetMonster(42)->Position[2], 600.0f);
}

} // namespace
