// The whole road before the world for a fresh account, in the client's own entry against the test
// peer: the login window (Escape skips the fly-in), the account login, the server choice, the
// faction choice, the creation of the first character, its selection and the start, up to the
// shell's world-entry state with the new character's data in the player data. The walk runs on
// the driver's frame clock and once more on the real clock, as the program runs (label "slow"):
// every screen before the world has that run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "app/CScreenMachine.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/select/WorldEntrySteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CLogin.h"

namespace
{

using namespace createe2e;

const char* const kWalkSession = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr int32_t kNewId = 2001;

std::string WalkScript()
{
    const std::string login = LoginSession("newcomer", 78, kWalkSession);
    // No faction yet and five empty slots; the choice of faction 0 with modes up to 3; the creation
    // request and its new entry; the start of the new character and the world-entry set.
    const std::string game =
        Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 78, "session": ")",
              kWalkSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 2, "second": 0}})",
              factione2e::EmptyEntries(), factione2e::AnswerChoice(0, 3), ExpectRequest(),
              R"(,
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 2001, "level": 1, "race": 1,
            "class": 3, "sex": 1, "hair": 2, "height": 2, "grow": 1, "map": 1, "name": "Zorg"}},
        {"do": "send", "msg": "Char_Create", "fields": {"result": 0}})",
              selecte2e::ExpectSelect(kNewId), selecte2e::WorldEntrySet(kNewId), R"(, {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

bool NewCharacterListed()
{
    return InSelection() && std::string(CurrentSelect()->slotButtons[0].Caption()) == "Zorg";
}

void Walk(bool realClock)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(WalkScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    if (realClock)
        d.UseRealClock();
    LogInToServer(d, "newcomer");
    factione2e::ChooseFaction(d, 0);
    d.WaitUntil("selection of the fresh account", InSelection);
    OpenCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y).WaitUntil("the new character in the selection", NewCharacterListed);
    worlde2e::StartSlotZero(d);
    d.WaitUntil("world entry with the zone",
                [] { return ScreenState == StateWorldEntry && TheNetWork->ZoneReceived == 1; })
        .WaitUntil("the new character in the player data",
                   []
                   {
                       const CPlayerData& p = *ThePlayerData;
                       return p.OwnId == kNewId && std::strcmp(p.CharacterName, "Zorg") == 0 && p.Race == 1 &&
                              p.Class == 3 && p.Sex == 1 && p.Hair == 2 && p.Height == 2 && p.Country == 0;
                   });
    d.End();
    // On the real clock the screens' fades and pauses take real seconds, and the frames drawn
    // meanwhile go with the machine's speed (some 1400 against the frame clock's 120 on a loaded
    // one): its budget is many times the frame clock's.
    EXPECT_TRUE(d.Run(realClock ? 20000 : 3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    EXPECT_EQ(peer.Received("Char_SelectCountry").size(), 1u);
    EXPECT_EQ(peer.Received("Char_Create").size(), 1u);
    EXPECT_EQ(peer.Received("Char_Select").size(), 1u);
}

TEST(PreGameWalkE2E, FreshAccountWalksFromTheLoginWindowToTheWorldEntry)
{
    Walk(false);
}

TEST(PreGameWalkE2E, FreshAccountWalksFromTheLoginWindowToTheWorldEntryOnTheRealClock)
{
    Walk(true);
}

} // namespace
