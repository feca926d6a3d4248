// Quitting by the options menu in the whole client against the test peer: a character swimming in
// the sample zone's lake cannot sit, so the menu's Quit asks for no sit-down, says in the chat that
// it cannot be done now and gives the menu its first page back; ashore, the same button asks to
// sit, the peer's echo seats the character and the countdown opens; the quick slots and the quit
// reach the peer, whose answer ends the client. A leave brings the character back with what it left
// with, and with none of the duels, questions and targets it left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/MenuSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/SoundWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/sheets/CSheetOption.h"
#include "ui/social/CContextMenu.h"
#include "ui/social/MessageMgr.h"
#include "world/CWorldMgr.h"

// A named namespace: the unity build puts this file beside the other world suites.
namespace quite2e
{

const char* const kQuitSession = "c2d3e4f5061728394a5b6c7d8e9fa0b1";
const char* const kServedSession = "d3e4f5061728394a5b6c7d8e9fa0b1c2";
const char* const kDuelSession = "e4f5061728394a5b6c7d8e9fa0b1c2d3";
constexpr uint8_t kOptionsKey = 24; // O
constexpr int32_t kLeaveButton = 7, kQuitButton = 8;
const char* const kCannotNow = "You cannot do that now.";

std::string QuitScript()
{
    return worlde2e::WalkerScript("swimmer", 83, kQuitSession, 10, R"("map_size": 1024, "min_motions": 1)",
                                  "[]", "Char_Quit", R"({"do": "send", "msg": "Char_Quit"},
        )");
}

using worlde2e::InTheWorld;
using worlde2e::Own;

CSheetOption* Options()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetOption*>(mgr->OptionsWindow()) : nullptr;
}

bool ChatHas(const std::string& text)
{
    if (!TheMessageMgr)
        return false;
    for (int pane = 0; pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && std::string(line->text).find(text) != std::string::npos)
                return true;
    return false;
}

// The own character put down at a place of map 1 whose ground lies at `ground` (the water lifts a
// swimmer to its surface).
void PutAt(float x, float ground, float z)
{
    CCharacter* own = Own();
    own->Position[0] = x;
    own->Position[1] = ground + 0.9f;
    own->Position[2] = z;
}

// The options menu's button `button` (1 to 9), clicked once the menu shows it under the mouse.
void ClickMenuButton(testkit::PreGameDriver& d, const std::string& what, int32_t button)
{
    factione2e::ClickWhenSeen(
        d, what,
        [button]
        {
            const CSheetOption* o = Options();
            return std::pair{o->x + 64 + 60, o->y + 77 + 32 * (button - 1) + 10};
        },
        [button]
        {
            return Options()->Page == CSheetOption::PageMenu &&
                   Options()->MenuButtons[size_t(button - 1)].hover != 0;
        });
}

void ClickQuit(testkit::PreGameDriver& d, const std::string& what)
{
    ClickMenuButton(d, what, kQuitButton);
}

TEST(QuitE2E, NoQuitWhileSwimmingTheMenuComesBackAndAshoreTheCountdownRuns)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(QuitScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "swimmer");
    d.WaitUntil("in the world", InTheWorld);

    d.Do(
        "into the lake", [] { PutAt(mkdata::LakeCentreX, mkdata::LakeBottom, mkdata::LakeCentreZ); },
        [] { return Own()->InWater != 0; });
    d.PressKey(SDL_SCANCODE_O, SDLK_o, kOptionsKey);
    d.WaitUntil("options shown", menue2e::OptionsShown);
    auto motionsInTheWater = std::make_shared<size_t>(99);
    ClickQuit(d, "quit while swimming");
    d.WaitUntil(
         "told in the chat, the menu back", []
         { return ChatHas(kCannotNow) && Options()->visible && Options()->Page == CSheetOption::PageMenu; })
        .Do("the motions asked for in the water",
            [&peer, motionsInTheWater] { *motionsInTheWater = peer.Received("Char_Motion").size(); });

    d.Do(
        "ashore at the spawn", [] { PutAt(mkdata::SpawnX, mkdata::SpawnGroundHeight, mkdata::SpawnZ); },
        [] { return Own()->InWater == 0 && InTheWorld(); });
    ClickQuit(d, "quit ashore");
    d.WaitUntil("seated, the countdown", [] { return Options()->Popup != nullptr; });
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();

    EXPECT_EQ(*motionsInTheWater, 0u) << "no sit-down asked for in the water";
    const auto motions = peer.Received("Char_Motion");
    ASSERT_EQ(motions.size(), 1u) << peer.LogText();
    EXPECT_EQ(motions[0].Int("motion"), 1);
    EXPECT_EQ(peer.Received("Char_Quit").size(), 1u);
    // Seated, the quick slots are saved before the quit is asked for.
    std::vector<std::string> order;
    for (const auto& frame : peer.Received())
        if (frame.name == "Char_Motion" || frame.name == "Char_QuickSlots" || frame.name == "Char_Quit")
            order.push_back(frame.name);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
              (std::vector<std::string>{"Char_Motion", "Char_QuickSlots", "Char_Quit"}));
}

// The walker's bags: a sword worn, a blade in the first bag.
const char* const kLeaverBags =
    R"([{"bag": 0, "slot": 5, "type": 1, "type_id": 1, "durability": 1100, "count": 1},
    {"bag": 1, "slot": 0, "type": 2, "type_id": 1, "durability": 1200, "count": 1}])";

// The world step of the leaver: a shop of potions and blades; the money and the bags the server keeps.
std::string LeaverWorld()
{
    const std::string shop =
        R"("shop": {"goods": [{"type": 26, "type_id": 1, "price": 5}, {"type": 2, "type_id": 1, "price": 40}]})";
    return std::string(R"("forever": true, "map_size": 1024, "money": 1000, )") + shop +
           R"(, "items": {"inventory": )" + kLeaverBags + "}";
}

bool Holds(uint32_t bag, uint32_t slot, uint8_t type, uint8_t typeId, uint8_t count)
{
    const ITEM_DATA& item = ThePlayerData->Bags[bag][slot];
    return item.Type == type && item.TypeId == typeId && item.Count == count;
}

// The world server as the sample runs it, which answers a leave or a quit by itself once the
// countdown is over: a leave ashore brings the character selection back with the list served
// again, the character enters the world again with the bags and the money it left with, and a
// quit there ends the client with status 0.
TEST(QuitE2E, TheWorldServerEndsALeaveAndAQuitAfterTheCountdown)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(
        peer.Start(worlde2e::WalkerScript("leaver", 86, kServedSession, 10, LeaverWorld(), kLeaverBags)))
        << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "leaver");
    d.WaitUntil("in the world", InTheWorld).Pause("arrival faded in", 1500);
    // Three potions bought (985), the blade sold (1025), the sword taken off into the first bag.
    d.Do(
         "buy potions", [] { SendShop_Buy(0, 0, 3); }, [] { return Holds(1, 1, 26, 1, 3); })
        .Do(
            "sell the blade", [] { SendShop_Sell(1, 0, 1); },
            [] { return ThePlayerData->Bags[1][0].Count == 0; })
        .Do(
            "take the sword off", [] { SendItem_Move(0, 5, 1, 5); }, [] { return Holds(1, 5, 1, 1, 1); });
    d.PressKey(SDL_SCANCODE_O, SDLK_o, kOptionsKey);
    d.WaitUntil("options shown", menue2e::OptionsShown);
    ClickMenuButton(d, "leave", kLeaveButton);
    d.WaitUntil("seated, the countdown", [] { return Options() && Options()->Popup != nullptr; })
        .WaitUntil("back in the selection, the list served again", createe2e::InSelection);
    worlde2e::StartSlotZero(d);
    d.WaitUntil("in the world again", InTheWorld).Pause("arrival faded in", 1500);
    auto money = std::make_shared<uint32_t>(0);
    auto bagsAsLeft = std::make_shared<bool>(false);
    d.Do("the money and bags on re-entry",
         [money, bagsAsLeft]
         {
             *money = ThePlayerData->Money;
             *bagsAsLeft = Holds(1, 1, 26, 1, 3) && Holds(1, 5, 1, 1, 1) &&
                           ThePlayerData->Bags[1][0].Count == 0 && ThePlayerData->Bags[0][5].Count == 0;
         });
    d.PressKey(SDL_SCANCODE_O, SDLK_o, kOptionsKey);
    d.WaitUntil("options shown again", menue2e::OptionsShown);
    ClickQuit(d, "quit");
    d.WaitUntil("seated, the countdown", [] { return Options() && Options()->Popup != nullptr; });
    // No end step: the server's answer to the quit ends the client.
    EXPECT_TRUE(d.Run(8000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_EQ(d.ExitStatus(), 0);
    // The leave, the quit, then the farewell the client sends at every end.
    std::vector<std::string> exits;
    for (const auto& frame : peer.Received())
        if (frame.name == "Char_Logout" || frame.name == "Char_Quit")
            exits.push_back(frame.name);
    EXPECT_EQ(exits, (std::vector<std::string>{"Char_Logout", "Char_Quit", "Char_Logout"}));
    EXPECT_EQ(peer.Received("Char_Select").size(), 2u) << "the character entered twice";
    EXPECT_EQ(*money, 1025u) << "the money left with, not the script's";
    EXPECT_TRUE(*bagsAsLeft) << "the potions bought, the blade sold and the sword taken off stay so";
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// The actors of the peer's "duels_left" script (tests/peer/combat_script.py).
constexpr uint32_t kDuelistId = 3401, kGuildFoeId = 3402;
constexpr int32_t kDuelOption = 6; // the context menu's "Duel"

// The world server of a player who leaves in the middle of duels: the script's stages a cue each
// (Char_EnterPortal) around the spawn, the leave answered five seconds after it was asked for.
std::string DuellerScript()
{
    const std::string at = std::to_string(mkdata::SpawnX) + ", " +
                           std::to_string(mkdata::SpawnGroundHeight + 0.9f) + ", " +
                           std::to_string(mkdata::SpawnZ);
    return worlde2e::WalkerScript(
        "dueller", 88, kDuelSession, 10,
        R"("forever": true, "map_size": 1024, "exit_after_ms": 5000, "combat": "duels_left", "combat_at": [)" +
            at + "]");
}

const DuelRecord& Duel()
{
    return TheWorldMgr->Duel;
}

bool DuelistsInView()
{
    const CCharacter* duelist = TheWorldMgr->GetCharacter(kDuelistId);
    const CCharacter* foe = TheWorldMgr->GetCharacter(kGuildFoeId);
    return duelist && foe && duelist->Name[0] && foe->Name[0];
}

// What the client held before the leave and after the next entry.
struct DuelsSeen
{
    uint32_t opponent = 0;
    int32_t areaSystems = 0;
    bool running = false;
    std::string requestText;
    int32_t phase = -1, stage = -1, guildPhase = -1, guildStage = -1, areaAfter = -1;
    uint32_t opponentAfter = 1, targetAfter = 0;
    bool musicAfter = true, runningAfter = true, boxAfter = true, duelOffered = false;
    UiRequest requestAfter = UiRequest::None;
    std::string requestTextAfter = "unread";
};

// The leave in the middle of a fought duel and of a guild duel's countdown, with the duelist
// targeted and the guild foe's question open, through the options menu; back in the selection the
// character enters again. The record reads idle, no area, music, question or target is left, the
// battle music is not held back, and the duelist, back in view, is offered a duel.
TEST(QuitE2E, ALeaveInTheMiddleOfDuelsLeavesNoneOfThemToTheNextStay)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(DuellerScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    // The duel's music, which the duel plays in the first stay and must not in the next.
    const std::filesystem::path music = d.Folder() / "data/sound/music/bgm_vs.wav";
    std::filesystem::create_directories(music.parent_path());
    std::ofstream(music, std::ios::binary) << mkdata::EncodeToneWav(440.0, 1.0);
    worlde2e::StartFirstCharacter(d, "dueller");
    d.WaitUntil("in the world", InTheWorld).Pause("arrival faded in", 1500);
    auto cue = [] { SendChar_EnterPortal(0); };
    auto seen = std::make_shared<DuelsSeen>();
    d.Do("the duelists appear", cue, DuelistsInView)
        .Do(
            "the own challenge accepted",
            []
            {
                SendDuel_Request(kDuelistId);
                SendChar_EnterPortal(0);
            },
            [] { return Duel().Phase >= 2; })
        .Do("the fight", cue, [] { return Duel().Stage == 2; })
        .WaitUntil("the duel music",
                   [] { return TheSoundManager->GetCurrent(CSoundManager::EventSlot) != nullptr; })
        .Do("the duelist targeted", [] { Own()->SelectedTarget = kDuelistId; })
        .Do("the guild duel", cue, [] { return Duel().GuildStage == 1; })
        .Do("the duels as they run",
            [seen]
            {
                seen->opponent = Duel().OpponentId;
                seen->areaSystems = TheWorldMgr->DuelEffects.GetCount();
            });
    d.PressKey(SDL_SCANCODE_O, SDLK_o, kOptionsKey);
    d.WaitUntil("options shown", menue2e::OptionsShown);
    ClickMenuButton(d, "leave", kLeaveButton);
    d.WaitUntil("seated, the countdown", [] { return Options() && Options()->Popup != nullptr; })
        .Do("the guild foe's question", cue, [] { return PendingUiRequest == UiRequest::GuildDuelIncoming; })
        .Do("the question as it waits",
            [seen]
            {
                seen->requestText = ThePlayerData->DuelRequestText;
                seen->running = TheSoundManager->GetWorld()->IsDuelRunning();
            })
        .WaitUntil("back in the selection", createe2e::InSelection);
    worlde2e::StartSlotZero(d);
    d.WaitUntil("in the world again", InTheWorld)
        .Pause("arrival faded in", 1500)
        .Do("the next stay",
            [seen]
            {
                const DuelRecord& duel = Duel();
                seen->phase = duel.Phase;
                seen->stage = duel.Stage;
                seen->guildPhase = duel.GuildPhase;
                seen->guildStage = duel.GuildStage;
                seen->opponentAfter = duel.OpponentId;
                seen->areaAfter = TheWorldMgr->DuelEffects.GetCount();
                seen->musicAfter = TheSoundManager->GetCurrent(CSoundManager::EventSlot) != nullptr;
                seen->runningAfter = TheSoundManager->GetWorld()->IsDuelRunning();
                seen->requestAfter = PendingUiRequest;
                seen->boxAfter = CurrentInterfaceMgr()->popupDuel != nullptr;
                seen->requestTextAfter = ThePlayerData->DuelRequestText;
                seen->targetAfter = Own()->SelectedTarget;
            })
        .Do("the duelists back", cue,
            [seen]
            {
                if (!DuelistsInView())
                    return false;
                CContextMenu menu;
                menu.OpenForCharacter(kDuelistId, 0, 0, 0);
                seen->duelOffered = menu.options[kDuelOption] != 0;
                return true;
            })
        .End();
    EXPECT_TRUE(d.Run(8000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();

    // The leave found the duels running.
    EXPECT_EQ(seen->opponent, kDuelistId);
    EXPECT_GT(seen->areaSystems, 0);
    EXPECT_EQ(seen->requestText, "Guild GuildFoe challenges guild Walker to a duel.");
    EXPECT_TRUE(seen->running);
    // The next stay has none of them.
    EXPECT_EQ(seen->phase, 0);
    EXPECT_EQ(seen->stage, 0);
    EXPECT_EQ(seen->guildPhase, 0);
    EXPECT_EQ(seen->guildStage, 0);
    EXPECT_EQ(seen->opponentAfter, 0u);
    EXPECT_EQ(seen->areaAfter, 0);
    EXPECT_FALSE(seen->musicAfter) << "no duel music";
    EXPECT_FALSE(seen->runningAfter) << "the battle music is not held back";
    EXPECT_EQ(seen->requestAfter, UiRequest::None);
    EXPECT_FALSE(seen->boxAfter);
    EXPECT_EQ(seen->requestTextAfter, "");
    EXPECT_EQ(seen->targetAfter, 0xFFFFFFFFu);
    EXPECT_TRUE(seen->duelOffered);
    EXPECT_EQ(peer.Received("Char_Select").size(), 2u) << "the character entered twice";
}

} // namespace quite2e
