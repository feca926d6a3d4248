// The GM tools in the whole client against the test peer: the sample account enters the sample
// zone as a game master (admin level 0), types a notice whose result prints the queued text and
// whose echo shows as a notice, moves itself with "/bmove", asks for the petitions with "/UQGET",
// and the peer's petition opens the petition box, where it is forwarded to another GM with a note
// (the peer checks the decision), and "/kick" with the peer's answer ends the client.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/social/CGMInterFace.h"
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
        R"("map_size": 1024, "gm": {"petitions": [{"name": "Ann", "text": "help me", "id": 501, "on_request": true}],)"
        R"( "decisions": [{"msg": "Gm_F203", "id": 501, "name": "OtherGm", "note": "look at it"}]})");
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

// Opens the chat line and rubs out the channel's prefix.
void OpenChatLine(testkit::PreGameDriver& d)
{
    d.PressEnter([] { return TheInput->chatInputOpen != 0; });
    worlde2e::RubOutChatPrefix(d);
}

void SayInChat(testkit::PreGameDriver& d, const std::string& line)
{
    OpenChatLine(d);
    d.Type(line).PressEnter([] { return TheInput->chatInputOpen == 0; });
}

bool PetitionBoxOpen()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr && mgr->noticeState.gmDialog != nullptr;
}

const CGMInterFace* PetitionBox()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<const CGMInterFace*>(mgr->noticeState.gmDialog.get()) : nullptr;
}

TEST(GmE2E, NoticeMovePetitionForwardedAndKick)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(GmScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    // The box's buttons lie in the row 150 to 190 pixels below the screen's centre.
    const int32_t buttonRowY = d.Height() / 2 + 170, doneX = d.Width() / 2 + 50,
                  forwardX = d.Width() / 2 + 150;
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
    // The petition comes in the answer to the game master's request for the queue.
    SayInChat(d, "/UQGET");
    d.WaitUntil("the petition opened the box", PetitionBoxOpen);
    d.WaitUntil("for the oldest petition", [] { return ThePlayerData->GmUserQueue.GetCount() == 1; });
    d.Click(forwardX, buttonRowY);
    d.WaitUntil("forward chosen", [] { return PetitionBox() && PetitionBox()->action == 4; });
    d.Type("look at it");
    d.WaitUntil("the note in the box",
                [] { return PetitionBox() && std::string(PetitionBox()->note) == "look at it"; });
    d.Click(doneX, buttonRowY);
    d.WaitUntil("the name stage", [] { return PetitionBox() && PetitionBox()->nameStage == 1; });
    d.Type("OtherGm");
    d.WaitUntil("the name in the box",
                [] { return PetitionBox() && std::string(PetitionBox()->forwardName) == "OtherGm"; });
    d.Click(doneX, buttonRowY);
    d.WaitUntil("the box closed and the petition removed",
                [] { return !PetitionBoxOpen() && ThePlayerData->GmUserQueue.GetCount() == 0; });
    d.WaitUntil("the peer has the decision", [&peer] { return !peer.Received("Gm_F203").empty(); });
    // The peer answers the kick with 0xF804: the client prints the notice and ends by itself, so
    // the last step only presses Enter (the client may be gone before any release is polled); a
    // client still running at the deadline fails the run.
    OpenChatLine(d);
    d.Type("/kick Bob");
    d.Do("send the kick", [] { testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true); });
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    EXPECT_FALSE(peer.Received("Gm_Notice").empty());
    EXPECT_FALSE(peer.Received("Gm_MoveTo").empty());
    EXPECT_FALSE(peer.Received("Gm_Kick").empty());
}

} // namespace
