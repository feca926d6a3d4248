// The chat window's keys as a player presses them: SDL's key, text and composition events go
// through the window layer's queue (which keeps the key states the window queries and turns the
// input method's events into messages for the text entry), then one input poll and one chat frame.
#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/ime/Ime.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/window/Window.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/social/CChat.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

class ChatKeysTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        platform::msgbox::SetHeadlessOverride(1);
        platform::window::ResetForTest();
        ImeResetState();
        world.emplace();
        CreatePlayerData();
        std::strcpy(ThePlayerData->CharacterName, "Me");
        ThePlayerData->Level = 20;
        world->Own(7, 0.0f, 0.0f, 0.0f);
        CreateTextInput();
        TheTextInput->HandleMessage(nullptr, ImeMsg::Create, 0, 0);
        chat = std::make_unique<CChat>();
        chat->visible = 1;
        // The pointer away from the window: only keys reach it.
        MoveMouse(600, 100);
    }
    void TearDown() override
    {
        chat.reset();
        DestroyTextInput();
        DestroyPlayerData();
        world.reset();
        TheInput->chatInputOpen = 0;
        TheInput->textEntryActive = 0;
        platform::window::ResetForTest();
        ImeResetState();
        platform::msgbox::SetHeadlessOverride(-1);
        UiFixture::TearDown();
    }

    // The game's pump for one frame, then the chat's step.
    int32_t Frame()
    {
        platform::window::WindowMessage m;
        while (platform::window::PeekMessage(m, true))
            TheTextInput->HandleMessage(nullptr, m.message, m.wParam, m.lParam);
        TheInput->UpdateMouse();
        return chat->Process();
    }
    int32_t Key(SDL_Scancode sc, bool down)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        return Frame();
    }
    // Down in one frame, up in the next; what the chat answered to the press.
    int32_t Press(SDL_Scancode sc)
    {
        const int32_t r = Key(sc, true);
        Key(sc, false);
        return r;
    }
    std::vector<std::string> Sent()
    {
        std::string error;
        auto lines = testkit::PeerCodec::DecodeLines("client", sender.Payloads(), &error);
        EXPECT_EQ(error, "");
        sender.Clear();
        return lines;
    }
    std::string InputText() { return TheTextInput->GetText(); }

    testkit::FakeGlobalDefine features{29};
    testkit::ScopedFeatureTable featureTable{&features};
    std::optional<testkit::SmallWorld> world;
    testkit::CapturingSender sender;
    testkit::MessageLogHook log;
    std::unique_ptr<CChat> chat;
};

// Enter with a modifier held picks the channel the left-hand keys name; the right-hand Ctrl and
// Alt are a plain Enter, and right Shift is the union channel only while feature 13 is on.
TEST_F(ChatKeysTest, EnterWithModifiers)
{
    struct Row
    {
        const char* what;
        SDL_Scancode modifier;
        bool feature13;
        int32_t result;  // what the chat answered to the Enter
        int32_t channel; // the channel and the selected channel after it
        const char* prefilled;
    };
    const Row rows[] = {
        {"left Ctrl", SDL_SCANCODE_LCTRL, false, 1, 2, "@ "},
        {"right Ctrl", SDL_SCANCODE_RCTRL, false, 0, 0, ""},
        {"left Alt", SDL_SCANCODE_LALT, false, 1, 3, "# "},
        {"right Alt", SDL_SCANCODE_RALT, false, 0, 0, ""},
        {"left Shift", SDL_SCANCODE_LSHIFT, false, 1, 4, "$ "},
        {"right Shift with feature 13", SDL_SCANCODE_RSHIFT, true, 1, 5, "~ "},
        {"right Shift without it", SDL_SCANCODE_RSHIFT, false, 0, 0, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        features.Set(13, row.feature13);
        chat->CloseInput();
        chat->channel = chat->selectedChannel = 0;
        Key(row.modifier, true);
        EXPECT_EQ(Key(SDL_SCANCODE_RETURN, true), row.result);
        EXPECT_EQ(TheInput->chatInputOpen, 1) << "the line opens either way";
        EXPECT_EQ(chat->channel, row.channel);
        EXPECT_EQ(chat->selectedChannel, row.channel);
        EXPECT_EQ(InputText(), row.prefilled);
        Key(SDL_SCANCODE_RETURN, false);
        Key(row.modifier, false);
    }
    // A held Enter opens the line once: the next frames with it still down do not submit.
    chat->CloseInput();
    chat->channel = chat->selectedChannel = 0;
    Key(SDL_SCANCODE_RETURN, true);
    testkit::PushText("hi");
    Frame();
    Frame();
    EXPECT_EQ(TheInput->chatInputOpen, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    Key(SDL_SCANCODE_RETURN, false);
    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Chat_Message length=3 text=686900"});
    EXPECT_EQ(TheInput->chatInputOpen, 0);
}

// Tab walks the recent whisper partners from the one after the shown one, wrapping after the
// last, once per press; it does so only on a whisper channel chosen as such.
TEST_F(ChatKeysTest, TabCyclesTheRecentWhispers)
{
    for (const char* name : {"Ann", "Bob", "Cat"})
        chat->AddWhisperName(name);
    chat->StartWhisper("Cat");
    ASSERT_EQ(chat->whisperListIndex, 2);
    ASSERT_EQ(InputText(), "! Cat ");
    for (const char* expected : {"Ann", "Bob", "Cat", "Ann"})
    {
        SCOPED_TRACE(expected);
        EXPECT_EQ(Press(SDL_SCANCODE_TAB), 1);
        EXPECT_STREQ(chat->whisperTarget, expected);
        EXPECT_EQ(InputText(), std::string("! ") + expected + " ");
    }
    // Held down over several frames it moves once.
    Key(SDL_SCANCODE_TAB, true);
    Frame();
    Frame();
    EXPECT_STREQ(chat->whisperTarget, "Bob");
    Key(SDL_SCANCODE_TAB, false);
    // A whisper typed with its prefix sets the channel but selects none: Tab leaves it alone.
    chat->selectedChannel = 0;
    EXPECT_EQ(Press(SDL_SCANCODE_TAB), 0);
    EXPECT_STREQ(chat->whisperTarget, "Bob");
}

// One Escape does one thing, in this order: the whisper list, the selected channel, the channel
// panel, the filter panel, the whisper name being edited, the input line; the panels and the line
// tell the hot keys through their flags.
TEST_F(ChatKeysTest, EscapeClosesOneThingAtATime)
{
    chat->AddWhisperName("Ann");
    chat->StartWhisper("Ann");
    chat->whisperListOpen = 1;
    chat->channelPanelOpen = 1;
    struct Row
    {
        const char* closes;
        std::function<void(CChat&)> before;
        int32_t result;
        int32_t flag; // the Escape flag raised, -1 none
        std::function<bool(const CChat&)> after;
        const char* input; // the input line's text afterwards, null when it is closed
    };
    auto none = [](CChat&) {};
    const Row rows[] = {
        {"the whisper list", none, 1, -1,
         [](const CChat& c) { return !c.whisperListOpen && c.selectedChannel == 1 && c.channelPanelOpen; },
         "! Ann "},
        {"the selected channel", none, 1, -1,
         [](const CChat& c) { return c.selectedChannel == 0 && c.channel == 0 && c.channelPanelOpen; }, ""},
        {"the channel panel", none, 0, ChatEscapeChannelPanel,
         [](const CChat& c) { return !c.channelPanelOpen; }, ""},
        {"the filter panel", [](CChat& c) { c.filterPanelOpen = 1; }, 0, ChatEscapeFilterPanel,
         [](const CChat& c) { return !c.filterPanelOpen; }, ""},
        {"the name being edited",
         [](CChat& c)
         {
             c.channel = 1;
             c.editingWhisperName = 1;
             std::strcpy(c.whisperTargetCopy, "Ann");
             std::strcpy(c.whisperTarget, "Bo");
         },
         0, -1,
         [](const CChat& c) { return !c.editingWhisperName && std::strcmp(c.whisperTarget, "Ann") == 0; },
         "! Ann "},
        {"the input line", none, 0, ChatEscapeInput,
         [](const CChat&) { return TheInput->textEntryActive == 0; }, nullptr},
        {"nothing left", none, 0, -1, [](const CChat&) { return true; }, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.closes);
        row.before(*chat);
        EXPECT_EQ(Key(SDL_SCANCODE_ESCAPE, true), row.result);
        for (int32_t f = 0; f < 3; ++f)
            EXPECT_EQ(chat->escapeFlags[f], f == row.flag ? 1 : 0) << "flag " << f;
        Key(SDL_SCANCODE_ESCAPE, false);
        EXPECT_TRUE(row.after(*chat));
        EXPECT_EQ(TheInput->chatInputOpen, row.input ? 1 : 0);
        if (row.input)
        {
            EXPECT_EQ(InputText(), row.input);
        }
    }
}

// Enter while the input method is composing: under a Korean layout the composition is part of the
// line and goes with it; under another layout Enter belongs to the input method, and the line is
// sent by the next Enter once the composition is committed.
TEST_F(ChatKeysTest, EnterDuringAComposition)
{
    struct Row
    {
        const char* what;
        int32_t region; // its code page holds the committed text
        uint32_t layout;
        const char* composing; // UTF-8
        std::vector<std::string> sentAtOnce;
        const char* committedBytes; // the composition in the layout's code page, as sent later
    };
    const Row rows[] = {
        {"Korean", 7, 0x04120412, "\xEA\xB0\x80", {"Chat_Message length=5 text=6869b0a100"}, nullptr},
        {"Japanese", 4, 0x04110411, "\xE3\x81\x8B", {}, "82a9"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ScopedServiceRegion region(row.region);
        ImeSetKeyboardLayout(row.layout);
        Press(SDL_SCANCODE_RETURN);
        ASSERT_EQ(TheInput->chatInputOpen, 1);
        testkit::PushText("hi");
        Frame();
        testkit::PushComposition(row.composing, 1, 0);
        Frame();
        ASSERT_TRUE(TheTextInput->HasText());
        Press(SDL_SCANCODE_RETURN);
        EXPECT_EQ(Sent(), row.sentAtOnce);
        if (!row.committedBytes)
        {
            EXPECT_EQ(TheInput->chatInputOpen, 0);
            continue;
        }
        EXPECT_EQ(TheInput->chatInputOpen, 1) << "the line stays open for the input method";
        testkit::PushComposition("", 0, 0);
        testkit::PushText(row.composing);
        Frame();
        Press(SDL_SCANCODE_RETURN);
        EXPECT_EQ(Sent(), std::vector<std::string>{std::string("Chat_Message length=5 text=6869") +
                                                   row.committedBytes + "00"});
        EXPECT_EQ(TheInput->chatInputOpen, 0);
    }
}

} // namespace
