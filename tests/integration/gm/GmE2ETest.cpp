// The GM tools in the whole client against the test peer: the sample account enters the sample
// zone as a game master (admin level 0), types a notice whose result prints the queued text and
// whose echo shows as a notice, moves itself with "/bmove", and the peer's petition opens the
// petition box.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/social/MessageMgr.h"
#include "world/CWorldMgr.h"

namespace
{

using worlde2e::InTheWorld;
using worlde2e::Own;

const char* const kGmSession = "d0e1f2a3b4c5d6e7f8a9b0c1d2e3f4a5";

std::string GmScript()
{
    std::string script = worlde2e::WalkerScript(
        "gamemaster", 83, kGmSession, 20,
        R"("map_size": 1024, "gm": {"petitions": [{"name": "Ann", "text": "help me", "id": 501, "after": 20}]})");
    const std::string admin = R"("admin": 255)";
    script.replace(script.find(admin), admin.size(), R"("admin": 0)");
    return script;
}

bool PaneHoldsLine(const std::string& typeAndText)
{
    if (!TheMessageMgr)
        return false;
    for (int pane = 0; pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && std::to_string(line->type) + ":" + line->text == typeAndText)
                return true;
    return false;
}

void SayInChat(testkit::PreGameDriver& d, const std::string& line)
{
    d.PressEnter([] { return ChatInputOpen != 0; });
    d.Do(
        "rub out the channel's prefix for \"" + line + "\"",
        [] { testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true); },
        []
        {
            testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false);
            if (TheTextInput && TheTextInput->GetText()[0])
            {
                testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true);
                return false;
            }
            return true;
        });
    d.Type(line).PressEnter([] { return ChatInputOpen == 0; });
}

bool PetitionBoxOpen()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr && mgr->noticeState.gmDialog != nullptr;
}

TEST(GmE2E, NoticeMoveAndThePetitionBox)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(GmScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "gamemaster");
    d.WaitUntil("in the world, standing", InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
    d.FixFrames(100);
    d.WaitUntil("a game master", [] { return ThePlayerData && ThePlayerData->IsGM != 0; });

    SayInChat(d, "/notice 1 \"hello all\"");
    d.WaitUntil(
        "the result and the notice", []
        { return PaneHoldsLine("20:The notice has been sent.") && PaneHoldsLine("24:[Notice] hello all"); });
    SayInChat(d, "/bmove 520 530");
    d.WaitUntil("moved by the server",
                []
                {
                    const CCharacter* own = Own();
                    return own && std::fabs(own->Position[0] - 520.0f) < 0.5f &&
                           std::fabs(own->Position[2] - 530.0f) < 0.5f;
                });
    // The box takes the keyboard while it is open: the petition comes after the typed lines.
    d.WaitUntil("the petition opened the box", PetitionBoxOpen);
    d.WaitUntil("for the oldest petition", [] { return ThePlayerData->GmUserQueue.GetCount() == 1; });
    d.Do(
         "done", [] { SendChar_EnterPortal(0); },
         [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(150000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    EXPECT_FALSE(peer.Received("Gm_Notice").empty());
    EXPECT_FALSE(peer.Received("Gm_MoveTo").empty());
}

} // namespace
