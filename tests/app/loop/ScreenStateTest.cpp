/*
 * Drives GameLoop one frame per call through the screen states: logos, login, selection, faction
 * choice, creation, world entry, world, map change and card game. A return of 1 keeps the program
 * running and 0 ends it. The LoopFixture stands in for each screen. Its codes lists script the
 * answers the fake screens give, and its clock is advanced by the program's sleeps and waits.
 * onWait runs on each pass of a wait loop, so a test can make the awaited server state appear at a
 * chosen time. sent and Boxes() record outgoing messages and message boxes. WorldRequestTest
 * enters the world in SetUp; the other tests set ScreenState themselves.
 */
#include "shell/ConfigIni.h"
#include "tests/app/loop/LoopFixture.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "world/CWorldMgr.h"

namespace
{

// Message boxes are matched by a substring search for their message number, so the exact wording
// of the text does not matter.
bool AnyBoxMentions(const std::vector<std::string>& boxes, const std::string& id)
{
    for (const std::string& b : boxes)
        if (b.find(id) != std::string::npos)
            return true;
    return false;
}

using ScreenStateTest = LoopFixture;

TEST_F(ScreenStateTest, LogosMakeTheLoginScreenAndHoldAtLeastTwoSeconds)
{
    uint32_t start = clock.Now();
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateLogin);
    ASSERT_NE(CurrentLogin(), nullptr);
    // More than 3000 ms have passed: a 1 s sleep plus a logo held for over 2 s.
    EXPECT_GT(clock.Now() - start, 3000u); // the 1 s sleep and more than 2 s on the logo
    EXPECT_EQ(GameLoop(), 1);              // the login screen asks to be drawn
    EXPECT_EQ(ScreenState, StateLogin);
}

TEST_F(ScreenStateTest, LoginQuitEndsAndLoginGoesToSelectionAfterTheCharacterList)
{
    ScreenState = StateLogin;
    // With code 0 the first frame only creates the login screen, and the next frame reads 0,
    // destroys the screen and ends the loop.
    login.codes = {0};
    EXPECT_EQ(GameLoop(), 1); // creates the screen
    EXPECT_EQ(GameLoop(), 0);
    EXPECT_EQ(CurrentLogin(), nullptr);

    ScreenState = StateLogin;
    login.codes = {1};
    GameLoop();
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateSelect);
    EXPECT_EQ(CurrentLogin(), nullptr);

    // The selection waits for the character list, pumping.
    ThePlayerData->Faction = 0;
    int passes = 0;
    // The wait ends only when LoginStep reaches 2, which this hook sets on the 50th pass. Exactly
    // 50 passes therefore proves the selection kept pumping until the list arrived.
    onWait = [&]
    {
        if (++passes == 50)
            TheNetWork->LoginStep = 2;
    };
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(passes, 50);
    EXPECT_NE(CurrentSelect(), nullptr);
    EXPECT_EQ(ScreenState, StateSelect);
}

TEST_F(ScreenStateTest, LoginSceneLoadsWithTheWorldThenWithoutAndAFailedMapEndsWithMessage10030)
{
    // From the logos, and again when the login screen is made anew (back from the faction choice).
    for (int32_t state : {int32_t(StateLogos), int32_t(StateLogin)})
    {
        // sceneLoads records the argument of each load: 1 with the world, then 0 without. When the
        // first load fails, nothing else is tried and the loop ends with box 10030.
        SCOPED_TRACE(state);
        ScreenState = state;
        login.sceneLoads.clear();
        login.sceneResult = 1;
        EXPECT_EQ(GameLoop(), 1);
        EXPECT_EQ(login.sceneLoads, (std::vector<int32_t>{1, 0}));
        TheScreenMachine->login.reset();

        ScreenState = state;
        login.sceneLoads.clear();
        login.sceneResult = 0;
        EXPECT_EQ(GameLoop(), 0);
        EXPECT_EQ(login.sceneLoads, (std::vector<int32_t>{1}));
        EXPECT_TRUE(AnyBoxMentions(Boxes(), "10030"));
        // The login screen, error texts and shown boxes are reset so that the second state in the
        // loop starts from nothing.
        TheScreenMachine->login.reset();
        ClearErrorMessageTexts();
        platform::msgbox::ClearShownBoxes();
    }
}

TEST_F(ScreenStateTest, CharacterListThatNeverArrivesEndsWithMessage10031After30Seconds)
{
    // LoginStep never reaches 2 here, so the selection waits on the clock. It must give up after
    // just over 30 s, within 100 ms, and show box 10031.
    ScreenState = StateSelect;
    uint32_t start = clock.Now();
    EXPECT_EQ(GameLoop(), 0);
    EXPECT_GT(clock.Now() - start, 30000u);
    EXPECT_LT(clock.Now() - start, 30100u);
    EXPECT_TRUE(AnyBoxMentions(Boxes(), "10031"));
}

TEST_F(ScreenStateTest, NoFactionYetGoesToTheFactionChoiceAndBack)
{
    ScreenState = StateSelect;
    TheNetWork->LoginStep = 2;
    // Faction 2 sends the selection straight to the faction choice, deleting the selection screen.
    ThePlayerData->Faction = 2;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateFaction);
    EXPECT_EQ(CurrentSelect(), nullptr);

    faction.codes = {3};
    GameLoop(); // creates the faction screen
    ASSERT_NE(CurrentFaction(), nullptr);
    EXPECT_EQ(GameLoop(), 1); // back: to the login screen
    EXPECT_EQ(ScreenState, StateLogin);
    EXPECT_EQ(CurrentFaction(), nullptr);

    // Back at the login screen a new one is made.
    login.codes = {1};
    GameLoop();
    EXPECT_NE(CurrentLogin(), nullptr);
}

TEST_F(ScreenStateTest, FactionChosenLoadsBaseDataAndTheSelectionDeletesTheFactionScreen)
{
    ScreenState = StateFaction;
    faction.codes = {1};
    GameLoop();
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateSelect);
    // The faction screen survives its own frame, and the first selection frame deletes it.
    EXPECT_NE(CurrentFaction(), nullptr); // deleted by the selection
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(CurrentFaction(), nullptr);
    EXPECT_NE(CurrentSelect(), nullptr);
    // Coming from the faction choice, the selection asks for no list, so no wait passes are
    // counted.
    EXPECT_EQ(waitPasses, 0); // no wait for the server on this way

    ScreenState = StateFaction;
    DestroyScreens();
    faction.codes = {0};
    GameLoop();
    EXPECT_EQ(GameLoop(), 0);
}

TEST_F(ScreenStateTest, SelectionCodesChooseTheNextState)
{
    struct Case
    {
        int32_t code;
        int32_t result;
        uint8_t state;
    };
    // Codes 2 and 3 keep the selection screen up, 4 goes to the faction choice and 7 to creation;
    // only code 0 ends the loop.
    const Case cases[] = {
        {0, 0, StateSelect}, {1, 1, StateWorldEntry}, {2, 1, StateSelect},
        {3, 1, StateSelect}, {4, 1, StateFaction},    {7, 1, StateCreate},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        DestroyScreens();
        ScreenState = StateSelect;
        TheNetWork->LoginStep = 2;
        ThePlayerData->Faction = 0;
        select.codes = {c.code};
        GameLoop();
        ASSERT_NE(CurrentSelect(), nullptr);
        EXPECT_EQ(GameLoop(), c.result);
        EXPECT_EQ(ScreenState, c.state);
        EXPECT_EQ(CurrentSelect() != nullptr, c.code == 2 || c.code == 3);
    }
    // createdSlot and the creation screen come from the last case, code 7.
    EXPECT_EQ(createdSlot, 2);
    EXPECT_NE(CurrentCreate(), nullptr);
}

TEST_F(ScreenStateTest, CreationReturnsToTheSelectionForBothEndCodesWithoutWaitingForTheServer)
{
    for (int32_t code : {0, 1})
    {
        SCOPED_TRACE(code);
        DestroyScreens();
        ScreenState = StateCreate;
        TheScreenMachine->create = std::make_unique<FakeCreate>(0, &create);
        create.codes = {code};
        // NearClip is set to 1.0 so the check below shows that the return to the selection sets
        // 0.1.
        NearClip = 1.0f;
        EXPECT_EQ(GameLoop(), 1);
        EXPECT_FLOAT_EQ(NearClip, 0.1f);
        EXPECT_EQ(ScreenState, StateSelect);
        // LoginStep 0 would hold a list wait open, so an unchanged waitPasses proves none was
        // started.
        TheNetWork->LoginStep = 0; // the list is not asked for again
        int before = waitPasses;
        EXPECT_EQ(GameLoop(), 1);
        EXPECT_EQ(waitPasses, before);
        EXPECT_EQ(CurrentCreate(), nullptr);
        EXPECT_NE(CurrentSelect(), nullptr);
    }
}

TEST_F(ScreenStateTest, WorldEntryLoadsTheZoneMakesTheOwnCharacterAndTellsTheServer)
{
    WriteSampleTables();
    ScreenState = StateWorldEntry;
    ThePlayerData->MapId = 1;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateWorld);
    EXPECT_EQ(CurrentLoading(), nullptr);
    ASSERT_NE(CurrentInterfaceHolder(), nullptr);
    EXPECT_NE(CurrentInterfaceHolder()->InterfaceMgr, nullptr);
    EXPECT_NE(TheWorldMgr->OwnCharacter, nullptr);
    // 0x0201 is the message sent to the server on entering the world.
    EXPECT_TRUE(Sent(0x0201));
}

class WorldRequestTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        WriteSampleTables();
        ScreenState = StateWorldEntry;
        GameLoop();
        ASSERT_EQ(ScreenState, StateWorld);
        // The log is cleared after the entry's own messages so that each test sees only what it
        // causes.
        sent.Clear();
    }
};

TEST_F(WorldRequestTest, ZeroEndsAndFiveEndsAfterOneMoreFrame)
{
    WorldRequest = RequestNone;
    EXPECT_EQ(GameLoop(), 1);
    // The request becomes RequestQuit after one frame that still returns 1, and only the following
    // frame ends the loop.
    WorldRequest = RequestQuitAfterFade;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(WorldRequest, RequestQuit);
    EXPECT_EQ(GameLoop(), 0);
}

TEST_F(WorldRequestTest, WarpMovesTheOwnCharacterAndRestoresHealth)
{
    CCharacter* own = TheWorldMgr->OwnCharacter;
    own->Hp = 0;
    own->HpMax = 500;
    own->VehicleKind = 3;
    own->WeaponItem[0] = std::make_unique<CItem>();
    own->Motion = 7;
    ThePlayerData->Position[0] = 10.0f;
    ThePlayerData->Position[2] = 20.0f;
    // The warp restores Hp to HpMax and clears the vehicle, weapon and motion. It takes its
    // position from the player data: Position[0] 10 lands on the character, and Position[2] 20 on
    // its server position.
    WorldRequest = RequestWarp;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(WorldRequest, RequestNone);
    EXPECT_FLOAT_EQ(NearClip, 1.0f);
    EXPECT_EQ(own->Hp, 500);
    EXPECT_EQ(own->VehicleKind, 0);
    EXPECT_EQ(own->WeaponItem[0], nullptr);
    EXPECT_EQ(own->Motion, 0);
    EXPECT_FLOAT_EQ(own->Position[0], 10.0f);
    EXPECT_FLOAT_EQ(own->ServerPosition[2], 20.0f);
}

TEST_F(WorldRequestTest, MapChangeDepartsForThreeSecondsAndReturnsThroughState7)
{
    WorldRequest = RequestMapChange;
    uint32_t start = clock.Now();
    // The map change spends over 3 s in a single frame and parks in StateMapChange. The next frame
    // returns to the world and keeps GmDisplayToggle as it was.
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_GT(clock.Now() - start, 3000u);
    EXPECT_EQ(ScreenState, StateMapChange);
    EXPECT_EQ(WorldRequest, RequestNone);
    TheWorldMgr->GmDisplayToggle = 1;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateWorld);
    EXPECT_EQ(TheWorldMgr->GmDisplayToggle, 1);
    EXPECT_NE(TheWorldMgr->OwnCharacter, nullptr);
    EXPECT_TRUE(Sent(0x0201));
}

// In region 1 the music is muted on some maps: the way into the world, the map change and the
// server move each set the two music settings for the map they lead to.
TEST_F(ScreenStateTest, MapMusicFollowsTheMapAtEveryWayIntoAMap)
{
    WriteSampleTables();
    ScopedServiceRegion region(1);
    VolumeBgm = 5;
    MusicSwitch = 1;
    ThePlayerData->Hooks.HasOptionsSheet = [] { return true; };
    // Music is read as the pair (volume, switch). A muted map gives (0, 0), and a restored map
    // gives back the 5 and 1 set above.
    auto music = [] { return std::pair{VolumeBgm, int32_t(MusicSwitch)}; };

    // The selection's start button into map 0, a muted map.
    ScreenState = StateSelect;
    TheNetWork->LoginStep = 2;
    ThePlayerData->Faction = 0;
    ThePlayerData->MapId = 0;
    select.codes = {1};
    GameLoop();
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorldEntry);
    EXPECT_EQ(music(), std::pair(0, 0));
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);

    // A map change to map 1 gives the music back.
    ThePlayerData->MapId = 1;
    WorldRequest = RequestMapChange;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(music(), std::pair(5, 1));
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);

    // A move to another server whose map is 0 mutes it again.
    TheNetWork->GameServerAddress[0] = 127;
    TheNetWork->GameServerAddress[3] = 9;
    // The zone and login answers appear only after a connection, so the wait cannot end early on
    // values left from before.
    onWait = [&]
    {
        if (!connectedTo.empty())
        {
            TheNetWork->ZoneReceived = 1;
            TheNetWork->LoginStep = 1;
        }
    };
    ThePlayerData->MapId = 0;
    TheNetWork->ZoneReceived = 0;
    WorldRequest = RequestServerMove;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateMapChange);
    EXPECT_EQ(music(), std::pair(0, 0));
}

TEST_F(WorldRequestTest, BackToTheSelectionClearsTheWorld)
{
    WorldRequest = RequestSelect;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateSelect);
    EXPECT_EQ(WorldRequest, RequestNone);
    // Back at the selection the own character is gone, but the interface holder is kept for the
    // next entry.
    EXPECT_EQ(TheWorldMgr->OwnCharacter, nullptr);
    EXPECT_EQ(GetOwnCharacter(), nullptr);
    EXPECT_NE(CurrentInterfaceHolder(), nullptr); // survives the return
}

TEST_F(WorldRequestTest, ServerMoveReconnectsLogsInAndWaitsForZoneAndCharacter)
{
    TheNetWork->GameServerAddress[0] = 127;
    TheNetWork->GameServerAddress[1] = 0;
    TheNetWork->GameServerAddress[2] = 0;
    TheNetWork->GameServerAddress[3] = 9;
    TheNetWork->UserId = 77;
    TheNetWork->ZoneReceived = 1; // the old server's zone, which must not end the zone wait
    // The zone flag is raised only once the clock passes 20 s, which is why the clock must read
    // over 20000 afterwards. The connection goes to the four address bytes on port 30810.
    onWait = [&]
    {
        if (!connectedTo.empty())
            TheNetWork->LoginStep = 1; // the login answer comes at once, the zone much later
        if (clock.Now() > 20000)
            TheNetWork->ZoneReceived = 1;
    };
    WorldRequest = RequestServerMove;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_GT(clock.Now(), 20000u);
    EXPECT_EQ(connectedTo, "127.0.0.9:30810");
    EXPECT_TRUE(Sent(0xA301));
    EXPECT_EQ(ScreenState, StateMapChange);
    EXPECT_EQ(WorldRequest, RequestNone);
    EXPECT_EQ(TheWorldMgr->OwnCharacter, nullptr);
    EXPECT_EQ(GetOwnCharacter(), nullptr);
}

TEST_F(WorldRequestTest, ServerMoveFailures)
{
    struct Case
    {
        uint8_t connect;
        bool zone;
        bool quit;
        const char* message;
    };
    // Connect result 2 shows 10076, a missing zone or character shows 10078 after waiting over 30
    // s, and a quit after the zone shows 10077. Every case ends the loop with RequestQuit.
    const Case cases[] = {
        {2, false, false, "10076"}, // the new server cannot be reached
        {0, false, false, "10078"}, // it never tells the zone
        {0, true, false, "10078"},  // it never sends the character
        {0, true, true, "10077"},   // it closes the connection after the zone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        platform::msgbox::ClearShownBoxes();
        ScreenState = StateWorld;
        TheNetWork->ZoneReceived = 0;
        TheNetWork->QuitRequested = 0;
        TheNetWork->LoginStep = 0;
        connectResult = c.connect;
        // The flags are reset before each case, and the hook raises them again on every pass as
        // the case asks.
        onWait = [&]
        {
            if (c.zone)
                TheNetWork->ZoneReceived = 1;
            if (c.quit && TheNetWork->ZoneReceived)
                TheNetWork->QuitRequested = 1;
        };
        WorldRequest = RequestServerMove;
        uint32_t start = clock.Now();
        EXPECT_EQ(GameLoop(), 0);
        EXPECT_EQ(WorldRequest, RequestQuit);
        EXPECT_TRUE(AnyBoxMentions(Boxes(), c.message));
        if (std::string(c.message) == "10078")
        {
            EXPECT_GT(clock.Now() - start, 30000u);
        }
    }
}

TEST_F(WorldRequestTest, CardGameEntryRunsTheGameAndItsResultReturnsToTheMap)
{
    cardGameMoney = 1234;
    ScreenState = StateCardEntry;
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateCardGame);
    // Code 1 plays a frame of the card game and code 2 returns to the map through StateMapChange,
    // carrying cardGameMoney into the player's money. Code 3 ends the loop.
    cardGame.codes = {1, 2};
    GameLoop(); // creates and loads the game
    ASSERT_NE(CurrentCardGame(), nullptr);
    EXPECT_EQ(GameLoop(), 1); // draw
    EXPECT_EQ(GameLoop(), 1); // back to the world with the money
    EXPECT_EQ(ThePlayerData->Money, 1234u);
    EXPECT_EQ(CurrentCardGame(), nullptr);
    EXPECT_EQ(ScreenState, StateMapChange);

    ScreenState = StateCardGame;
    cardGame.codes = {3};
    GameLoop();
    EXPECT_EQ(GameLoop(), 0);
}

TEST_F(ScreenStateTest, CardGameThatCannotBeMadeIsNeverUsed)
{
    ScreenState = StateCardGame;
    // When the game cannot be made, each frame still returns 1 and the state stays on the card
    // game without a screen.
    cardGameAvailable = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(CurrentCardGame(), nullptr);
    EXPECT_EQ(ScreenState, StateCardGame);
}

TEST_F(ScreenStateTest, FrameEndsWhenTheNetworkObjectIsGoneOrQuits)
{
    // 200 matches no screen state, so these frames exercise only the per-frame network checks: a
    // quit request or a missing network object ends the loop.
    ScreenState = 200;
    EXPECT_EQ(GameLoop(), 1);
    TheNetWork->QuitRequested = 1;
    EXPECT_EQ(GameLoop(), 0);
    delete TheNetWork;
    TheNetWork = nullptr;
    EXPECT_EQ(GameLoop(), 0);
}

TEST_F(ScreenStateTest, KeepAliveEvery120SecondsFromProgramStart)
{
    ScreenState = 200;
    // The interval is strict: at exactly 120000 ms nothing is sent, and at 120001 the keep-alive
    // 0x0003 goes out and the time is stamped. The next frame is therefore quiet.
    TheScreenMachine->keepAliveTime = clock.Now();
    clock.Advance(120000);
    GameLoop();
    EXPECT_FALSE(Sent(0x0003));
    clock.Advance(1);
    GameLoop();
    EXPECT_TRUE(Sent(0x0003));
    EXPECT_EQ(TheScreenMachine->keepAliveTime, clock.Now());
    sent.Clear();
    GameLoop();
    EXPECT_FALSE(Sent(0x0003));
}

TEST_F(ScreenStateTest, TimedNoticeCountsWholeSecondsOnlyAfterMoreThanASecond)
{
    // Only elapsed time over 1000 ms counts, and only in whole seconds. The first 1000 ms leaves 3
    // and keeps the old tick, so the later 2500 ms takes off two seconds. Then 5000 ms clamps the
    // count at 0 instead of going below.
    TheScreenMachine->timedNoticeLastTick = clock.Now();
    ThePlayerData->TimedNoticeSeconds = 3;
    clock.Advance(1000);
    UpdateTimedNotice(clock.Now());
    EXPECT_EQ(ThePlayerData->TimedNoticeSeconds, 3u);
    clock.Advance(1500); // 2,500 ms since the last count: two seconds
    UpdateTimedNotice(clock.Now());
    EXPECT_EQ(ThePlayerData->TimedNoticeSeconds, 1u);
    clock.Advance(5000);
    UpdateTimedNotice(clock.Now());
    EXPECT_EQ(ThePlayerData->TimedNoticeSeconds, 0u);
    // At 0 only the last-counted clock moves.
    clock.Advance(3000);
    UpdateTimedNotice(clock.Now());
    EXPECT_EQ(TheScreenMachine->timedNoticeLastTick, clock.Now());
}

TEST(AmbientSound, MapTable)
{
    struct Case
    {
        uint16_t map;
        const char* file;
        bool known;
    };
    const Case cases[] = {{0, "amb_frontier.wav", true}, {46, "amb_frontier.wav", true},
                          {19, "amb_light.wav", true},   {50, "amb_light.wav", true},
                          {2, "amb_fury.wav", true},     {44, "amb_fury.wav", true},
                          {3, "amb_light.wav", false},   {64, "amb_light.wav", false}};
    for (const Case& c : cases)
    {
        // known is preset to the opposite of the expected value, so each check proves the call
        // wrote it. Unknown maps such as 3 and 64 get amb_light.wav with known false.
        bool known = !c.known;
        EXPECT_STREQ(AmbientSoundForMap(c.map, &known), c.file) << c.map;
        EXPECT_EQ(known, c.known) << c.map;
    }
}

} // namespace
