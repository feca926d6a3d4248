// The overhead labels on the recording backend: the colour rules in order, who is labelled, head
// heights, marks and brackets, kill-rank cells against a Python transcription of the table, and a
// labelled frame: guild lines, the guild-master mark, shop plates, the passenger's offset, the
// selected monster, the zone walls and the transforms put back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/render/RenderTestKit.h"
#include "world/CWorldMgr.h"
#include "world/TacticsZone.h"
#include "world/WorldLabels.h"

namespace
{

using namespace worldlabels;

// Fixture for label tests: it builds a renderer on the recording device, a small world and the
// player data, and each test reads back the recorded draws to check where labels land and what
// colour they are.
class WorldLabelsTest : public rendertest::RendererFixture
{
protected:
    // Identity view, projection and world transforms give each test the same starting projection;
    // only the passenger test changes the view after this.
    void SetUp() override
    {
        CreateRenderer(true);
        builder.AsThePlayerData();
        // These config switches are all turned on so that no label, balloon or interface setting
        // keeps a name from being drawn.
        ShowMyName = ShowUserNames = ShowMonsterNames = ShowInterface = TalkBalloon = true;
        GfxDevice& d = *TheRenderer.Device();
        d.SetTransform(GFX_TS_VIEW, GfxMatrix(1.0f));
        d.SetTransform(GFX_TS_PROJECTION, GfxMatrix(1.0f));
        d.SetTransform(GFX_TS_WORLD, GfxMatrix(1.0f));
    }
    void TearDown() override { RendererFixture::TearDown(); }
    // The cast holds only while the fixture's device is the recording backend.
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    // The callback marks the character Visible; without that it is not labelled (see
    // WhoIsLabelled), so every test character goes through here.
    CCharacter* Labelled(uint32_t id, const char* name, float x = 0.0f)
    {
        return world.Character(id, x, 0.0f, 0.0f,
                               [name](CCharacter& c)
                               {
                                   c.Visible = 1;
                                   c.SetName(name);
                               });
    }
    // The draws of one texture, in order.
    std::vector<GfxRecordedDraw> DrawsOf(const GfxTexture* texture) const
    {
        std::vector<GfxRecordedDraw> out;
        // A null texture matches nothing, so a missing label gives an empty list instead of every
        // untextured draw.
        for (const GfxRecordedDraw& d : static_cast<GfxRecordingDevice*>(TheRenderer.Device())->Draws())
            if (texture && d.texture0 == texture)
                out.push_back(d);
        return out;
    }
    // A 1 x 1 texture, so that the icon's draws are recorded.
    static void GiveTexture(CImageQuad& icon)
    {
        TheRenderer.Device()->CreateTexture(1, 1, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &icon.texture);
        icon.SetSize(16.0f, 16.0f);
    }
    void RenderLabels()
    {
        // Clearing first leaves only this frame's draws for DrawsOf; the colour and position
        // checks depend on that.
        Recorder().ClearRecording();
        world->RenderLabels(false);
    }

    testkit::SmallWorld world;
    testkit::PlayerDataBuilder builder;
    // The stub gives the role texts Guard, Merchant and Priest that the state-code cases expect in
    // place of the name.
    testkit::SysMsgStub messages{{5290, "Guard"}, {5291, "Merchant"}, {5292, "Priest"}};
};

TEST_F(WorldLabelsTest, NameColourRulesInOrder)
{
    testkit::FakeGlobalDefine features{82};
    // The fake feature table is installed only for this test's scope.
    testkit::ScopedFeatureTable table(&features);
    // Own faction 0, in a party whose one member has id 7, so a character with id 7 counts as a
    // party member.
    ThePlayerData->Faction = 0;
    ThePlayerData->InParty = 1;
    auto* member = new PARTY_DATA{};
    member->CharId = 7;
    ThePlayerData->PartyMembers.Add(member);
    // Rows are read as a precedence: a helmet of type 16 or 31 with id 253 or 254 turns orange
    // over game master and duel; game master is blue even across factions but a duel opponent is
    // red; party is green; the other side is red unless disguised; state code 5 wins over
    // everything, yellow with the role text; state code 4 with helmet 16/255 keeps orange but
    // shows "Guard"; state code 3 changes nothing.
    struct Case
    {
        const char* what;
        uint8_t gm, faction, disguise, stateCode, helmetType, helmetId;
        bool duelOpponent;
        GfxColour colour;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"plain",                         0, 0, 0, 0, 0, 0,   false, kWhite,  "Ann"},
        {"game master",                   1, 0, 0, 0, 0, 0,   false, kBlue,   "Ann"},
        {"game master of the other side", 1, 1, 0, 0, 0, 0,   false, kBlue,   "Ann"},
        {"game master as duel opponent",  1, 0, 0, 0, 0, 0,   true,  kRed,    "Ann"},
        {"party member",                  0, 0, 0, 0, 0, 0,   false, kGreen,  "Ann"},
        {"other side",                    0, 1, 0, 0, 0, 0,   false, kRed,    "Ann"},
        {"other side disguised",          0, 1, 1, 0, 0, 0,   false, kWhite,  "Ann"},
        {"duel opponent",                 0, 0, 0, 0, 0, 0,   true,  kRed,    "Ann"},
        {"helmet 16/254 on a game master",1, 0, 0, 0, 16, 254, false, kOrange, "Ann"},
        {"helmet 31/253, duel opponent",  0, 0, 0, 0, 31, 253, true,  kOrange, "Ann"},
        {"helmet 16/252",                 0, 0, 0, 0, 16, 252, false, kWhite,  "Ann"},
        {"helmet 17/254",                 0, 0, 0, 0, 17, 254, false, kWhite,  "Ann"},
        {"transformed into an NPC",       1, 1, 0, 5, 0, 0,   true,  kYellow, "Merchant"},
        {"role text under the helmet",    0, 0, 0, 4, 16, 255, false, kOrange, "Guard"},
        {"state code 3",                  0, 0, 0, 3, 0, 0,   false, kWhite,  "Ann"},
    };
    // clang-format on
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CCharacter c;
        // Only the party-member row takes id 7; every other row uses 9, which is not in the party.
        c.Id = std::strcmp(k.what, "party member") == 0 ? 7 : 9;
        c.SetName("Ann");
        c.IsGameMaster = k.gm;
        c.Faction = k.faction;
        c.Disguise = k.disguise;
        c.StateCode = k.stateCode;
        c.ItemType[0] = k.helmetType;
        c.ItemTypeId[0] = k.helmetId;
        world->Duel.Stage = k.duelOpponent ? 1 : 0;
        // The opponent id always points at this character, so the stage alone decides whether it
        // is a duel opponent.
        world->Duel.OpponentId = c.Id;
        // The second argument is true for living characters; the last block shows that false drops
        // the party rule.
        const NameStyle style = CharacterNameStyle(c, true);
        EXPECT_EQ(style.colour, k.colour);
        EXPECT_STREQ(style.text, k.text);
    }
    {
        SCOPED_TRACE("a party member of the other side, no disguise: the faction rule comes after");
        CCharacter c;
        c.Id = 7;
        c.Faction = 1;
        world->Duel.Stage = 0;
        // Red, not green: the other-side check overrides party membership.
        EXPECT_EQ(CharacterNameStyle(c, true).colour, kRed);
        c.Faction = 0;
        EXPECT_EQ(CharacterNameStyle(c, false).colour, kWhite) << "bodies go without the party rule";
    }
}

TEST_F(WorldLabelsTest, WhoIsLabelled)
{
    // Own faction 1, so faction 1 in a row means own side and faction 0 means the other side.
    ThePlayerData->Faction = 1;
    struct Case
    {
        const char* what;
        int32_t visible;
        float fade;
        uint8_t stealth, faction, gm;
        int32_t duelStage, guildStage;
        bool shown;
    };
    // Rules in the rows: the character must be visible and fully faded in (0.99 hides it); stealth
    // hides it unless it is on the own side and is neither a game master, the duel opponent nor a
    // member of the guild in a guild duel (stage 2, guild 40).
    const Case cases[] = {
        {"plain", 1, 1.0f, 0, 0, 0, 0, 0, true},
        {"not visible", 0, 1.0f, 0, 1, 0, 0, 0, false},
        {"fade 0.99", 1, 0.99f, 0, 1, 0, 0, 0, false},
        {"stealth, own side", 1, 1.0f, 1, 1, 0, 0, 0, true},
        {"stealth, other side", 1, 1.0f, 1, 0, 0, 0, 0, false},
        {"stealth, game master", 1, 1.0f, 1, 1, 1, 0, 0, false},
        {"stealth, duel opponent", 1, 1.0f, 1, 1, 0, 1, 0, false},
        {"stealth, guild-duel enemy", 1, 1.0f, 1, 1, 0, 0, 2, false},
        {"guild-duel enemy seen", 1, 1.0f, 0, 1, 0, 0, 2, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CCharacter c;
        c.Id = 5;
        c.GuildId = 40;
        c.GuildDuelMark = 1;
        c.Visible = k.visible;
        c.Fade = k.fade;
        c.Stealth = k.stealth;
        c.Faction = k.faction;
        c.IsGameMaster = k.gm;
        // The duel record is reset on each row so that one row's stages don't carry into the next.
        world->Duel = DuelRecord{};
        world->Duel.Stage = k.duelStage;
        world->Duel.OpponentId = 5;
        world->Duel.GuildStage = k.guildStage;
        world->Duel.DuelGuildId = 40;
        // The "plain" row is on the other side yet shown: the faction only matters together with
        // stealth.
        EXPECT_EQ(CharacterLabelShown(c, 1), k.shown);
    }
}

TEST_F(WorldLabelsTest, HeadHeights)
{
    auto mount = [](float height)
    {
        auto m = std::make_unique<CMonster>();
        m->Height = height;
        return m;
    };
    CCharacter driver;
    driver.Position[1] = 10.0f;
    // A driver at y 10 on a 2.5-high vehicle; only the passenger row reads it.
    driver.VehicleModel = mount(2.5f);
    struct Case
    {
        const char* what;
        CharacterAction actionState;
        uint8_t race, vehicleKind, altPose;
        float vehicleHeight; // 0: none
        uint32_t driverId;
        float expected;
    };
    // Expected heights: 1.1 standing, 1.3 for race 3, 1.1 − 0.7 = 0.4 seated, 0.6 dead; a 1.9-high
    // mount gives 1.9 − 0.9 = 1.0; vehicle kind 2 gives 1.5 from the same model; the alternate
    // pose goes back to 1.1; a passenger takes the driver's 10 + 2.5 − 0.9 = 11.6.
    const Case cases[] = {
        {"standing", CharacterAction::Idle, 0, 0, 0, 0.0f, 0, 1.1f},
        {"standing, race 3", CharacterAction::Idle, 3, 0, 0, 0.0f, 0, 1.3f},
        {"seated: 0.7 lower", CharacterAction::Seated, 0, 0, 0, 0.0f, 0, 0.4f},
        {"dead", CharacterAction::Dead, 3, 0, 0, 0.0f, 0, 0.6f},
        {"on a mount", CharacterAction::Idle, 0, 0, 0, 1.9f, 0, 1.0f},
        {"on a vehicle of a kind", CharacterAction::Idle, 0, 2, 0, 1.9f, 0, 1.5f},
        {"alternate pose keeps the head", CharacterAction::Idle, 0, 2, 1, 1.9f, 0, 1.1f},
        {"passenger: the driver's vehicle", CharacterAction::Idle, 0, 0, 0, 0.0f, 77, 11.6f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CCharacter c;
        c.ActionState = k.actionState;
        c.Race = k.race;
        c.VehicleKind = k.vehicleKind;
        c.VehicleAltPose = k.altPose;
        if (k.vehicleHeight > 0.0f)
            c.VehicleModel = mount(k.vehicleHeight);
        c.DriverId = k.driverId;
        // The driver pointer is passed only when the row names a driver id.
        EXPECT_NEAR(LabelHeadHeight(c, k.driverId ? &driver : nullptr), k.expected, 1e-5f);
    }
    CCharacter passenger;
    passenger.DriverId = 78;
    // Driver id 78 with no driver pointer falls back to the standing 1.1.
    EXPECT_NEAR(LabelHeadHeight(passenger, nullptr), 1.1f, 1e-5f) << "a driver not in view keeps the head";
}

TEST_F(WorldLabelsTest, KillRankCellsMatchThePythonTranscription)
{
    // The script takes the last threshold not above the kill count, clamped at 0, and splits it
    // into a column and a row of 16 cells each; e.g. 60 kills gives bisect_right = 2, rank 1,
    // column 0, row 1.
    const std::string script = R"(import bisect, sys
T = [1, 50, 300, 1000, 5000, 10000, 20000, 30000, 40000, 50000, 70000, 90000, 110000, 130000, 150000,
     200000, 250000, 300000, 350000, 400000, 450000, 500000, 550000, 600000, 650000, 700000, 750000,
     800000, 850000, 900000, 1000000]
kills = [0, 4294967295] + [t for t in T] + [t - 1 for t in T]
for k in kills:
    d = max(bisect.bisect_right(T, k) - 1, 0)
    col, row = divmod(d, 16)
    print(k, d, col, row)
)";
    // The script runs in the fixture's directory, and its printed lines are parsed as kills, rank,
    // column and row.
    std::istringstream out(testkit::RunPython(dir, "ranks.py", script));
    int lines = 0;
    uint64_t kills = 0;
    int32_t rank = 0, column = 0, row = 0;
    // Reading stops at the first line that fails to parse, so the line count below catches short
    // or broken script output.
    while (out >> kills >> rank >> column >> row)
    {
        ++lines;
        SCOPED_TRACE(kills);
        EXPECT_EQ(KillRankIndex(uint32_t(kills)), rank);
        // Worked cell: rank 30 (1000000 kills) gives divmod(30, 16) = (1, 14), so u spans 0.5 to
        // 1.0 and vTop mod 1 is 14/16.
        const SheetCell cell = KillRankCell(rank);
        EXPECT_FLOAT_EQ(cell.uLeft, 0.5f * float(column));
        EXPECT_FLOAT_EQ(cell.uRight, 0.5f * float(column) + 0.5f);
        // Wrap addressing: v past 1 lands on the row of the second column.
        EXPECT_FLOAT_EQ(std::fmod(cell.vTop, 1.0f), float(row) / 16.0f);
        EXPECT_FLOAT_EQ(cell.vBottom - cell.vTop, 1.0f / 16.0f);
    }
    // 2 fixed counts, 31 thresholds and 31 thresholds minus one make 64 lines.
    EXPECT_EQ(lines, 64);
    // The row for threshold 1 minus one is 0 kills; rank −1 is clamped to 0, the same rank as 49
    // kills.
    EXPECT_EQ(KillRankIndex(49), 0);
    EXPECT_EQ(KillRankIndex(50), 1);
    EXPECT_EQ(KillRankIndex(1000000), 30);
}

TEST_F(WorldLabelsTest, PartyMarksAndBrackets)
{
    CCharacter other;
    // Another character's mark is its field clamped to 2: 9 gives 2.
    for (auto [mark, expected] : {std::pair{0, 0}, {1, 1}, {2, 2}, {9, 2}})
    {
        other.PartyMark = uint8_t(mark);
        EXPECT_EQ(PartyMarkOf(other, false), expected) << mark;
    }
    ThePlayerData->OwnId = 1;
    CCharacter own;
    own.PartyMark = 1;
    EXPECT_EQ(PartyMarkOf(own, true), 1) << "outside a party the own mark is its field";
    ThePlayerData->InParty = 1;
    ThePlayerData->PartyLeaderId = 2;
    // In a party led by someone else the own mark stays the field's 1; leading the party gives 2.
    EXPECT_EQ(PartyMarkOf(own, true), 1);
    ThePlayerData->PartyLeaderId = 1;
    EXPECT_EQ(PartyMarkOf(own, true), 2);
    ThePlayerData->InParty = 0;
    // In a union party with union role 0, the own mark is 2 even though the party leader id is not
    // the own id.
    ThePlayerData->InUnionParty = 1;
    ThePlayerData->PartyLeaderId = 2;
    ThePlayerData->UnionRole = 0;
    EXPECT_EQ(PartyMarkOf(own, true), 2) << "the union leader leads whoever leads its party";

    struct Case
    {
        bool mark, kills;
        int32_t left, right;
    };
    // Brackets: bare left −18 and right 7; the mark moves the left 8 further out (−26); kills move
    // the left 6 further (−24) and the right 23 further (30); both give −32 and 30.
    for (const Case& k :
         {Case{false, false, -18, 7}, {false, true, -24, 30}, {true, false, -26, 7}, {true, true, -32, 30}})
    {
        const Brackets b = TargetBrackets(k.mark, k.kills);
        EXPECT_EQ(b.left, k.left) << k.mark << k.kills;
        EXPECT_EQ(b.right, k.right) << k.mark << k.kills;
    }
}

TEST_F(WorldLabelsTest, LabelledFrameDrawsNamesGuildsMarksAndPlates)
{
    // The icons need textures or DrawsOf can't find their draws.
    for (CImageQuad* icon : {&world->ElementIcons[0], &world->PartyMemberIcon, &world->GradeIcons})
        GiveTexture(*icon);
    // With target kind 2, the selection id 2 names character a; the monster test uses kind 0 for a
    // monster.
    ThePlayerData->TargetKind = 2;
    CCharacter* own = world.Own(1, 0.0f, 0.0f, 0.0f);
    own->Visible = 1;
    own->SetName("Me");
    own->SelectedTarget = 2;
    CCharacter* a = Labelled(2, "Leader");
    a->GuildName = "Oaks";
    a->KillCount = 60;
    a->PartyMark = 1;
    CCharacter* b = Labelled(3, "Rider");
    b->GuildName = "Elms";
    b->ShopOpen = 1;
    // The 300-character title and the unterminated guild name below both must still give a frame
    // with built textures.
    b->ShopTitle = std::string(300, 'x'); // longer than the title field
    auto* guild = new GUILD_DATA2{};
    std::memset(guild->SecondName, 'L', sizeof guild->SecondName); // no terminator in the record
    ThePlayerData->GuildRanking.Insert(5, guild);
    auto* oaks = new GUILD_DATA2{};
    // This entry's name equals a's name "Leader", which is what makes a a guild master below; b
    // matches no entry.
    std::strcpy(oaks->SecondName, "Leader");
    ThePlayerData->GuildRanking.Insert(6, oaks);

    // Made() counts text textures built; differences from this baseline count the textures each
    // frame makes.
    const uint32_t madeBefore = TheRenderer.textTextureBuilder->Made();
    RenderLabels();
    ASSERT_TRUE(a->NameTexture.Texture && a->GuildTexture.Texture && b->ShopTexture.Texture);
    EXPECT_EQ(a->GuildMasterMark, 1) << "its name is a guild leader's";
    EXPECT_EQ(b->GuildMasterMark, 0);
    auto colourOf = [this](const CharacterLabel& label)
    { return DrawsOf(label.Texture->texture).at(0).VertexUint(0, 16); };
    EXPECT_EQ(colourOf(a->GuildTexture), kGuildMasterLine);
    EXPECT_EQ(colourOf(b->GuildTexture), kGuildLine);
    EXPECT_EQ(colourOf(b->ShopTexture), kShopText);
    const uint32_t madeFirst = TheRenderer.textTextureBuilder->Made() - madeBefore;
    EXPECT_EQ(madeFirst, 6u) << "three names, two guild lines, one shop title";

    // The name and guild line of a: guild line 15 pixels up, centred by its own half width.
    const GfxRecordedDraw name = DrawsOf(a->NameTexture.Texture->texture).at(0);
    const GfxRecordedDraw line = DrawsOf(a->GuildTexture.Texture->texture).at(0);
    EXPECT_FLOAT_EQ(line.VertexFloat(0, 4) - name.VertexFloat(0, 4), -15.0f);
    // The selected character with kills and a party mark: the marks beside its name, then the
    // brackets outside them; every x from the name's left edge.
    const float nameX = name.VertexFloat(0, 0);
    // Twice the half width, truncated to whole pixels, is the name's width used for the right-hand
    // offsets.
    const int32_t width = 2 * int32_t(a->NameTexture.HalfWidth);
    const auto brackets = DrawsOf(world->ElementIcons[0].texture);
    ASSERT_EQ(brackets.size(), 2u) << "only the selected character has brackets";
    // −32 and width + 30 are TargetBrackets(true, true) measured from the name's left edge.
    EXPECT_FLOAT_EQ(brackets[0].VertexFloat(0, 0) - nameX, -32.0f);
    EXPECT_FLOAT_EQ(brackets[1].VertexFloat(0, 0) - nameX, float(width + 30));
    const auto party = DrawsOf(world->PartyMemberIcon.texture);
    ASSERT_EQ(party.size(), 1u);
    // The party mark sits 17 pixels left of the name, inside the bracket at −32.
    EXPECT_FLOAT_EQ(party[0].VertexFloat(0, 0) - nameX, -17.0f);
    const auto ranks = DrawsOf(world->GradeIcons.texture);
    ASSERT_EQ(ranks.size(), 1u);
    // The rank icon starts one pixel past the name's right edge, inside the bracket at width + 30.
    EXPECT_FLOAT_EQ(ranks[0].VertexFloat(0, 0) - nameX, float(width + 1));
    // divmod(1, 16) = (0, 1): u starts at 0 and v at 1/16.
    EXPECT_FLOAT_EQ(ranks[0].VertexFloat(0, 20), 0.0f) << "60 kills: rank 1, first column";
    EXPECT_FLOAT_EQ(ranks[0].VertexFloat(0, 24), 1.0f / 16.0f) << "second row";

    // A steady frame makes no texture; a guild leader's mark is kept, and only a rebuild looks.
    std::strcpy(oaks->SecondName, "Nobody");
    RenderLabels();
    // Nothing changed, so no texture is made, even though the ranking entry was renamed.
    EXPECT_EQ(TheRenderer.textTextureBuilder->Made() - madeBefore, madeFirst);
    EXPECT_EQ(a->GuildMasterMark, 1);
    b->ShopOpen = 0;
    RenderLabels();
    // Closing the shop releases b's plate texture in the next frame.
    EXPECT_FALSE(b->ShopTexture.Texture) << "a closed shop gives its plate back";
    a->SetName("Renamed");
    RenderLabels();
    // NameTextureOf holds the text the name texture was built from, so a rename is seen as a
    // difference and rebuilds just that one texture.
    EXPECT_STREQ(a->NameTextureOf, "Renamed");
    EXPECT_EQ(TheRenderer.textTextureBuilder->Made() - madeBefore, madeFirst + 1);
}

// A head that projects far off the screen (a character far away, or near the eye's plane) is
// labelled a million pixels beyond it: no whole number is made outside the int range (in the
// sanitizer tree a report), and nothing shows.
TEST_F(WorldLabelsTest, HeadsProjectedFarOffTheScreen)
{
    CCharacter* own = world.Own(1, 0.0f, 0.0f, 0.0f);
    own->Visible = 1;
    own->SetName("Me");
    const float places[][3] = {
        {1e9f, 0.0f, 0.0f}, {-1e9f, 0.0f, 0.0f}, {3e38f, 0.0f, 0.0f}, {0.0f, -3e38f, 0.0f}};
    // Each place adds character 2 again and removes it at the end, so every pass starts with a
    // fresh label.
    for (const auto& p : places)
    {
        CCharacter* far = Labelled(2, "Far");
        far->Position[0] = p[0];
        far->Position[1] = p[1];
        far->Position[2] = p[2];
        RenderLabels();
        // The name texture is still built for a head far off the screen; only its draw lands off
        // it.
        ASSERT_TRUE(far->NameTexture.Texture);
        // Each draw must sit at least 5e5 pixels out on x or y, half of the million-pixel offset.
        for (const GfxRecordedDraw& d : DrawsOf(far->NameTexture.Texture->texture))
            EXPECT_TRUE(std::fabs(d.VertexFloat(0, 0)) >= 5e5f || std::fabs(d.VertexFloat(0, 4)) >= 5e5f)
                << p[0] << " " << p[1];
        world->RemoveCharacter(2);
    }
}

TEST_F(WorldLabelsTest, PassengerLabelFifteenPixelsLowerAndTransformsRestored)
{
    CCharacter* driver = Labelled(2, "Driver");
    // The passenger's head is the driver's 0.5 plus the vehicle's 0.5 minus 0.9, which is 0.1.
    driver->Position[1] = 0.5f;
    driver->VehicleModel = std::make_unique<CMonster>();
    driver->VehicleModel->Height = 0.5f;
    CCharacter* passenger = Labelled(3, "Passenger");
    passenger->DriverId = 2;
    CCharacter* walker = Labelled(4, "Walker");
    // −1.0 plus the standing head of 1.1 is also 0.1, so any gap between the two labels comes from
    // the passenger offset alone.
    walker->Position[1] = 0.5f - 0.9f + 0.5f - 1.1f; // its head at the same height as the passenger's
    GfxMatrix view(1.0f);
    // A view that is not the identity makes the restore check below meaningful.
    view[3][0] = 0.25f;
    TheRenderer.Device()->SetTransform(GFX_TS_VIEW, view);
    RenderLabels();
    const float passengerY = DrawsOf(passenger->NameTexture.Texture->texture).at(0).VertexFloat(0, 4);
    const float walkerY = DrawsOf(walker->NameTexture.Texture->texture).at(0).VertexFloat(0, 4);
    // Screen y grows downward, so the passenger's label is about 15 pixels below the walker's; a
    // pixel of rounding is allowed.
    EXPECT_NEAR(passengerY - walkerY, 15.0f, 1.0f);
    GfxMatrix after;
    TheRenderer.Device()->GetTransform(GFX_TS_VIEW, &after);
    EXPECT_EQ(after, view);
}

TEST_F(WorldLabelsTest, SelectedMonsterDroppedWhenGoneDeadOrFar)
{
    // Target kind 0 makes the selection id name a monster.
    ThePlayerData->TargetKind = 0;
    CCharacter* own = world.Own(1, 0.0f, 0.0f, 0.0f);
    CMonster* m = world.Monster(50, 100.0f, 0.0f);
    own->SelectedTarget = 50;
    RenderLabels();
    EXPECT_EQ(own->SelectedTarget, 50u) << "100 away is still in range";
    m->Position[0] = 101.0f;
    RenderLabels();
    // 101 away is past the range, so the selection is cleared to 0xFFFFFFFF, meaning no target.
    EXPECT_EQ(own->SelectedTarget, 0xFFFFFFFFu);
    m->Position[0] = 10.0f;
    own->SelectedTarget = 50;
    m->Action = CMonster::ActionDead;
    RenderLabels();
    // Back within range but dead: the selection is cleared as well.
    EXPECT_EQ(own->SelectedTarget, 0xFFFFFFFFu);
    own->SelectedTarget = 51;
    RenderLabels();
    EXPECT_EQ(own->SelectedTarget, 0xFFFFFFFFu) << "a monster not in view";
}

TEST_F(WorldLabelsTest, ZoneWallsByKindWithTheFanColours)
{
    // Zones for map 4 are skipped, so only the three zones on map 3 draw walls.
    ThePlayerData->MapId = 3;
    auto zone = [](uint8_t kind, uint16_t map)
    {
        TACTICSZONE_INFO z;
        z.heightFlag = kind;
        z.mapId = map;
        const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int i = 0; i < 4; ++i)
        {
            z.corners[i][0] = corners[i][0];
            z.corners[i][2] = corners[i][1];
        }
        z.yMin = 3.0f;
        z.yMax = 7.0f;
        return z;
    };
    world->TacticsZones = {zone(0, 3), zone(1, 3), zone(2, 3), zone(0, 4)};
    RenderLabels();
    // Wall draws are picked out by their position-and-colour vertex format from everything
    // recorded.
    auto walls = [this]
    {
        std::vector<GfxRecordedDraw> out;
        for (const GfxRecordedDraw& d : Recorder().Draws())
            if (d.fvf == (GFX_FVF_XYZ | GFX_FVF_DIFFUSE))
                out.push_back(d);
        return out;
    };
    EXPECT_TRUE(walls().empty()) << "the switch is off";
    world->ShowTacticsZones = true;
    RenderLabels();
    const std::vector<GfxRecordedDraw> drawn = walls();
    ASSERT_EQ(drawn.size(), 12u) << "four walls for each zone of the current map";
    // Wall heights by zone kind, in draw order: kind 0 spans −100 to 500, kind 1 its own yMin 3 to
    // yMax 7, kind 2 0 to 0.
    const float heights[3][2] = {{-100.0f, 500.0f}, {3.0f, 7.0f}, {0.0f, 0.0f}};
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const GfxRecordedDraw& d = drawn[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(d.type, GFX_PT_TRIANGLEFAN);
        EXPECT_EQ(d.render[GFX_RS_CULLMODE], uint32_t(GFX_CULL_NONE));
        EXPECT_EQ(d.render[GFX_RS_ALPHABLENDENABLE], 1u);
        EXPECT_EQ(d.render[GFX_RS_ZENABLE], 1u);
        for (uint32_t v = 0; v < 4; ++v)
            EXPECT_EQ(d.VertexUint(v, 12), kZoneWallColours[v]);
        // Fan order: bottom k, top k, top k + 1, bottom k + 1.
        const float bottom = heights[i / 4][0], top = heights[i / 4][1];
        EXPECT_FLOAT_EQ(d.VertexFloat(0, 4), bottom);
        EXPECT_FLOAT_EQ(d.VertexFloat(1, 4), top);
        EXPECT_FLOAT_EQ(d.VertexFloat(2, 4), top);
        EXPECT_FLOAT_EQ(d.VertexFloat(3, 4), bottom);
        // Vertices 0 and 1 share one corner and 2 and 3 the next, so each wall is a vertical quad.
        EXPECT_FLOAT_EQ(d.VertexFloat(0, 0), d.VertexFloat(1, 0));
        EXPECT_FLOAT_EQ(d.VertexFloat(2, 0), d.VertexFloat(3, 0));
    }
    const GfxRecordedDraw& fourth = drawn[3];
    // Byte 8 is z: corner 4 is at z 10 and corner 1 at z 0, closing the loop.
    EXPECT_FLOAT_EQ(fourth.VertexFloat(0, 8), 10.0f) << "the fourth wall runs from corner 4";
    EXPECT_FLOAT_EQ(fourth.VertexFloat(3, 8), 0.0f) << "back to corner 1";
}

} // namespace
