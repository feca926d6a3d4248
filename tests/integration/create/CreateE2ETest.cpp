// The character creation of the whole client, run in the test's own process by the pre-game
// driver (tests/kit/PreGameDriver.h) against the Python test peer: from the selection of an account
// with empty slots into the creation, the choices clicked and the name typed, OK, the request
// checked byte by byte by the peer and its answers; one row per answer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "actors/CCharacter.h"
#include "app/CScreenMachine.h"
#include "net/handlers/CNetWork.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/StateQueries.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CLogin.h"

namespace
{

using namespace createe2e;

const char* const kSession = "00112233445566778899aabbccddeeff";

// The game server: the faction with modes up to 3, five empty slots, then the creation steps.
std::string Script(std::string_view creationSteps, std::string_view answer = "")
{
    std::ostringstream game;
    game << R"({"timeout_ms": 60000, "sessions": [)" << LoginSession("alice", 77, kSession) << ", "
         << R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 77, "session": ")"
         << kSession << R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 3}})";
    for (int slot = 0; slot < 5; ++slot)
        game << R"(, {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": )" << slot << "}}";
    game << creationSteps << answer << "]}]}";
    return game.str();
}

class CreateE2E : public ::testing::Test
{
protected:
    void SetUp() override { ClearErrorMessageTexts(); }

    void StartPeer(const std::string& script) { ASSERT_TRUE(peer.Start(script)) << peer.LastError(); }

    // Login, server, selection, the create button, the creation screen with its opening box closed.
    static void ToCreation(testkit::PreGameDriver& d)
    {
        LogInToServer(d, "alice");
        d.WaitUntil("selection", InSelection);
        OpenCreation(d);
    }
    void Finish(testkit::PreGameDriver& d, uint64_t frames = 2250)
    {
        d.End();
        EXPECT_TRUE(d.Run(frames)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
        EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    }

    testkit::PeerLauncher peer;
};

TEST_F(CreateE2E, NewCharacterTakesTheEmptySlot)
{
    StartPeer(Script(ExpectRequest(), R"(,
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 2001, "level": 1, "race": 1,
            "class": 3, "sex": 1, "hair": 2, "height": 2, "name": "Zorg"}},
        {"do": "send", "msg": "Char_Create", "fields": {"result": 0}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    ToCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return ScreenState == StateSelect; })
        .WaitUntil(
            "caption",
            [] { return InSelection() && std::string(CurrentSelect()->slotButtons[0].Caption()) == "Zorg"; });
    Finish(d);
    EXPECT_EQ(peer.Received("Char_Create").size(), 1u);
}

// OK ends in a box on the creation screen: the server's refusals of a sent request, and the
// name check that sends none.
struct BoxRow
{
    const char* test;
    const char* name;
    bool sent;        // the request goes out (the peer checks its bytes)
    const char* tail; // the peer's steps after the request, or in place of it
    const char* message;
    const char* text; // the box's text without blanks
};

const BoxRow kBoxRows[] = {
    {"TakenName", "Zorg", true,
     R"(, {"do": "send", "msg": "Char_Create", "fields": {"result": 1}}, {"do": "hold"})", "message 5046",
     "Thenameisalreadyinuse."},
    {"FullSlot", "Zorg", true,
     R"(, {"do": "send", "msg": "Char_Create", "fields": {"result": 2}}, {"do": "hold"})", "message 5500",
     "Nocharactercanbemadeinthisslot."},
    {"ForbiddenCharactersNotSent", "Zo#g", false, R"(, {"do": "hold"})", "message 5040",
     "Thenamecontainscharactersthatarenotallowed."},
};

// The row's name in the test list (GoogleTest would print the pointers).
void PrintTo(const BoxRow& row, std::ostream* out)
{
    *out << row.test;
}

class CreateBoxE2E : public CreateE2E, public ::testing::WithParamInterface<BoxRow>
{
};

TEST_P(CreateBoxE2E, OkShowsTheMessage)
{
    const BoxRow& row = GetParam();
    StartPeer(Script(row.sent ? ExpectRequest() : "", row.tail));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    ToCreation(d);
    Choose(d, row.name);
    const std::string text = row.text;
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return CurrentCreate() && CurrentCreate()->messageBox != nullptr; })
        .WaitUntil(row.message, [text] { return BoxText() == text; });
    Finish(d);
    EXPECT_EQ(peer.Received("Char_Create").size(), row.sent ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, CreateBoxE2E, ::testing::ValuesIn(kBoxRows),
                         [](const ::testing::TestParamInfo<BoxRow>& info)
                         { return std::string(info.param.test); });

TEST_F(CreateE2E, CancelGoesBackWithoutWaiting)
{
    StartPeer(Script(R"(, {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    ToCreation(d);
    d.Click(kCancel.x, kCancel.y)
        .WaitUntil("kCancel", [] { return ScreenState == StateSelect; })
        .WaitUntil("selection", [] { return CurrentSelect() != nullptr && CurrentCreate() == nullptr; });
    Finish(d);
    EXPECT_TRUE(peer.Received("Char_Create").empty());
}

} // namespace
