#pragma once

// The interface manager of a test with the program's request rows: the sample data's NPC and
// quest table read into the player data, the frames the client would send decoded by the test
// peer, the chat lines printed, and a table runner for the request codes that open a window.

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "world/CWorldMgr.h"

namespace uitest
{

class RequestSwitchFixture : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        ThePlayerData->OwnId = 4242;
        // The sample data's NPCs and quests, read as the program reads its table.
        const std::string body = mkdata::NpcQuestBody(mkdata::NpcDialogTable());
        ASSERT_TRUE(
            ThePlayerData->NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        printHook = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        TheWorldMgr->ClearWorld(true);
        DestroyPlayerData();
        PendingUiRequest = UiRequest::None;
        ScreenState = 0;
        UiFixture::TearDown();
    }
    int32_t Frame() { return mgr->Process(); }
    // Frames until a popup that comes right after another (closed a moment ago) takes clicks.
    void WaitOutHold()
    {
        for (float waited = 0.0f; waited <= CInterfaceMgr::kPopupHold; waited += FrameElapsed)
            Frame();
    }
    // A click at (x, y): press, release and an idle frame.
    void Click(int32_t x, int32_t y)
    {
        Mouse(x, y, true);
        Frame();
        Mouse(x, y, false);
        Frame();
        Mouse(x, y, false);
        Frame();
    }
    // Names and fields of the frames sent so far, decoded by the test peer.
    std::vector<std::string> Sent()
    {
        std::string error;
        std::vector<std::string> out = testkit::PeerCodec::DecodeLines("client", sent.Payloads(), &error);
        EXPECT_EQ(error, "");
        return out;
    }

    ScopedWindowRows rows; // the families' handling of their codes
    // What the first frame of a request code opens in which slot, with which arguments, and what
    // one answer of the window does: the request code after it and the frames sent.
    struct WindowCodeCase
    {
        const char* name;
        UiRequest code;
        NpcSlot slot;
        int32_t result;
        UiRequest next;
        std::vector<std::string> sent = {};
        std::function<void(CNpcStandIn&)> opened = nullptr;
        std::function<void()> after = nullptr;
    };
    // Checks of the opened window and of the chat afterwards that several cases share.
    static void NpcGiven(CNpcStandIn& w)
    {
        EXPECT_EQ(std::string(w.npcName), "Mira");
        EXPECT_EQ(w.npcType, 6);
        EXPECT_EQ(w.npcId, 3);
    }
    static void AtOrigin(CNpcStandIn& w)
    {
        EXPECT_EQ(w.x, 0);
        EXPECT_EQ(w.y, 0);
    }
    std::function<void(CNpcStandIn&)> ChatLocked()
    {
        return [this](CNpcStandIn&) { EXPECT_EQ(uitest::Held<CChatStandIn>(mgr->chat)->inputLock, 1); };
    }
    std::function<void()> ChatFree()
    {
        return [this] { EXPECT_EQ(uitest::Held<CChatStandIn>(mgr->chat)->inputLock, 0); };
    }
    CNpcStandIn* StandIn(NpcSlot slot) const { return NpcWindow<CNpcStandIn>(*mgr, slot); }
    void RunWindowCodeCases(std::span<const WindowCodeCase> cases)
    {
        for (const WindowCodeCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            sent.Clear();
            MoveMouse(300, 400);
            ThePlayerData->Hair = 2;
            ThePlayerData->Face = 5;
            ThePlayerData->Height = 1;
            ThePlayerData->Sex = 1;
            ThePlayerData->PendingItemBag = 3;
            ThePlayerData->PendingItemSlot = 4;
            ThePlayerData->NpcType = 6;
            ThePlayerData->NpcId = 3;
            std::snprintf(ThePlayerData->NpcName, sizeof ThePlayerData->NpcName, "Mira");
            PendingUiRequest = c.code;
            Frame();
            CNpcStandIn* w = StandIn(c.slot);
            ASSERT_NE(w, nullptr);
            if (c.opened)
                c.opened(*w);
            w->processResult = c.result;
            EXPECT_EQ(Frame(), 1);
            EXPECT_EQ(PendingUiRequest, c.next);
            EXPECT_EQ(StandIn(c.slot), nullptr);
            EXPECT_EQ(Sent(), c.sent);
            if (c.after)
                c.after();
            PendingUiRequest = UiRequest::None;
            Frame();
        }
    }

    std::unique_ptr<CInterfaceMgr> mgr;
    testkit::CapturingSender sent;
    std::vector<std::string> printed;
    testkit::MessageLogHook printHook;
};

} // namespace uitest
