// The character creation of the whole client, run in the test's own process by the pre-game
// driver (tests/kit/PreGameDriver.h) against the Python test peer: from the selection of an account
// with empty slots into the creation, the choices clicked and the name typed, OK, the request
// checked byte by byte by the peer and its answers; one row per answer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "actors/CCharacter.h"
#include "app/ScreenObjects.h"
#include "net/handlers/CNetWork.h"
#include "shell/ScreenState.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CLogin.h"

namespace
{

const char* const kSession = "00112233445566778899aabbccddeeff";

// Screen points at 1024 x 768 from the layout formulas: the login window, the server list, the
// selection panel at (w / 16, h / 2 - 295) and the creation panel at (w / 12, h / 2 - 335).
constexpr int32_t kLoginX = 1024 / 2 - 111, kLoginY = 768 - 768 / 32 - 276;
constexpr int32_t kListX = 1024 / 2 - 156, kListY = 768 - (768 / 20 + 450);
constexpr int32_t kSelectX = 1024 / 16, kSelectY = 768 / 2 - 295;
constexpr int32_t kMakeX = 1024 / 12, kMakeY = 768 / 2 - 335;

// The middle of a creation button's clickable area.
struct Spot
{
    int32_t x, y;
};
Spot MakeButton(int32_t ox, int32_t oy, int32_t w, int32_t h)
{
    return {kMakeX + ox + w / 2, kMakeY + oy + h / 2};
}
const Spot kRace2 = MakeButton(148, 290, 68, 22);
const Spot kSex1 = MakeButton(148, 328, 68, 22);
const Spot kClass2 = MakeButton(97, 389, 68, 22);
const Spot kHairNext = MakeButton(189, 440, 23, 23);
const Spot kMode1 = MakeButton(148, 554, 68, 22);
const Spot kNameField = {kMakeX + 140, kMakeY + 260};
const Spot kOk = MakeButton(37, 622, 67, 27);
const Spot kCancel = MakeButton(150, 622, 67, 27);
const Spot kCreate = {kSelectX + 29 + 44, kSelectY + 440 + 16};

// Pieces of a script joined through a stream (GCC's bounds warning misreads long "+" chains).
std::string Join(std::initializer_list<std::string_view> parts)
{
    std::ostringstream out;
    for (std::string_view part : parts)
        out << part;
    return out.str();
}

std::string LoginSteps()
{
    return Join({R"({"do": "key_exchange", "kind": 0},
        {"do": "expect", "msg": "Login_Account", "skip": ["Conn_KeepAlive"], "fields": {"account": "alice"}},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77, "admin": 255, "session": ")",
                 kSession, R"("}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1, "state": 0, "users": 10,
            "capacity": 100, "name": "First"}]}},
        {"do": "expect", "msg": "Server_Select", "skip": ["Conn_KeepAlive"], "fields": {"server_id": 1}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"})"});
}

// The game server: the faction with modes up to 3, five empty slots, then the creation steps.
std::string Script(std::string_view creationSteps, std::string_view answer = "")
{
    std::ostringstream game;
    game << R"({"timeout_ms": 60000, "sessions": [{"port": "login", "steps": [)" << LoginSteps() << "]}, "
         << R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 77, "session": ")"
         << kSession << R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 3}})";
    for (int slot = 0; slot < 5; ++slot)
        game << R"(, {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": )" << slot << "}}";
    game << creationSteps << answer << "]}]}";
    return game.str();
}

// The request of the choices the rows make: slot 0, Elf, mode 1, hair 2, face 0, height 2, class 3,
// sex 1, "Zorg".
std::string ExpectRequest()
{
    return R"(, {"do": "expect", "msg": "Char_Create", "skip": ["Conn_KeepAlive", "Char_QuickSlots"],
        "fields": {"slot": 0, "race": 1, "mode": 1, "hair": 2, "face": 0, "height": 2, "class": 3, "sex": 1,
                   "name": "Zorg"},
        "payload_hex": "020100010102000203015a6f726700", "payload_size": 15})";
}

bool InSelection()
{
    return ScreenState == StateSelect && SelectScreen != nullptr && TheNetWork && TheNetWork->LoginStep != 17;
}

// The fade-ins poll the input but drop what the screen would do with it: a click or a key waits
// until the fade is over.
std::chrono::steady_clock::time_point& ScreenSeen()
{
    static std::chrono::steady_clock::time_point seen;
    return seen;
}
bool FadedIn()
{
    return std::chrono::steady_clock::now() - ScreenSeen() > std::chrono::milliseconds(2500);
}

bool InCreation()
{
    return ScreenState == StateCreate && CreateScreen != nullptr;
}

// The creation's box text without blanks (the wrap drops the one at each line end).
std::string BoxText()
{
    if (!CreateScreen || !CreateScreen->messageBox)
        return "";
    std::string text;
    for (const CStaticText::Run& run : CreateScreen->messageBox->text.runs)
        for (char c : run.text)
            if (c != ' ')
                text += c;
    return text;
}

class CreateE2E : public ::testing::Test
{
protected:
    void SetUp() override { ClearErrorMessageTexts(); }

    void StartPeer(const std::string& script) { ASSERT_TRUE(peer.Start(script)) << peer.LastError(); }

    // Login, server, selection, the create button, the creation screen with its opening box closed.
    static void ToCreation(testkit::PreGameDriver& d)
    {
        d.WaitUntil("login window", [] { return LoginScreen != nullptr && ScreenState == StateLogin; })
            .Type("alice")
            .PressTab([] { return LoginScreen->focus == 1; })
            .Type("secret")
            .PressEnter()
            .WaitUntil("server list", []
                       { return LoginScreen && LoginScreen->showServerList && TheNetWork->ServerCount > 0; })
            .Click(kListX + 100, kListY + 78 + 9, [] { return LoginScreen->selectServer.selectedIndex >= 0; })
            .Click(kListX + 67 + 30, kListY + 397 + 12)
            .WaitUntil("selection", InSelection)
            .Do(
                "selection faded in", [] { ScreenSeen() = std::chrono::steady_clock::now(); }, FadedIn)
            .Click(kCreate.x, kCreate.y)
            .WaitUntil("creation", InCreation)
            .Do(
                "creation faded in", [] { ScreenSeen() = std::chrono::steady_clock::now(); }, FadedIn)
            .WaitUntil("mode warning", [] { return InCreation() && CreateScreen->messageBox != nullptr; })
            .PressEnter([] { return CreateScreen->messageBox == nullptr; });
    }
    // Race button 2, sex 1, class button 2, hair next twice, mode 1, the name typed.
    static void Choose(testkit::PreGameDriver& d, const std::string& name)
    {
        d.Click(kRace2.x, kRace2.y)
            .WaitUntil("kRace2", [] { return CreateScreen->preview != nullptr; })
            .Click(kSex1.x, kSex1.y)
            .WaitUntil("kSex1", [] { return CreateScreen->preview->Sex == 1; })
            .Click(kClass2.x, kClass2.y)
            .WaitUntil("kClass2", [] { return CreateScreen->preview->CharClass == 3; })
            .Click(kHairNext.x, kHairNext.y)
            .WaitUntil("kHairNext", [] { return CreateScreen->preview->PartIndex[5] == 1; })
            .Click(kHairNext.x, kHairNext.y)
            .WaitUntil("kHairNext", [] { return CreateScreen->preview->PartIndex[5] == 2; })
            .Click(kMode1.x, kMode1.y)
            .WaitUntil("kMode1", [] { return CreateScreen->chosenMode == 1; })
            .Click(kNameField.x, kNameField.y)
            .WaitUntil("kNameField", [] { return CreateScreen->nameActive == 1; })
            .Type(name)
            .WaitUntil("name", [name] { return std::string(CreateScreen->name) == name; });
    }
    void Finish(testkit::PreGameDriver& d, int timeoutMs = 90000)
    {
        d.End();
        EXPECT_TRUE(d.Run(timeoutMs)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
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
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return ScreenState == StateSelect; })
        .WaitUntil(
            "caption",
            [] { return InSelection() && std::string(SelectScreen->slotButtons[0].Caption()) == "Zorg"; });
    Finish(d);
    EXPECT_EQ(peer.Received("Char_Create").size(), 1u);
}

TEST_F(CreateE2E, TakenNameShowsItsMessage)
{
    StartPeer(Script(ExpectRequest(), R"(, {"do": "send", "msg": "Char_Create", "fields": {"result": 1}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return CreateScreen && CreateScreen->messageBox != nullptr; })
        .WaitUntil("message 5046", [] { return BoxText() == "Thenameisalreadyinuse."; });
    Finish(d);
}

TEST_F(CreateE2E, FullSlotShowsItsMessage)
{
    StartPeer(Script(ExpectRequest(), R"(, {"do": "send", "msg": "Char_Create", "fields": {"result": 2}},
        {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zorg");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return CreateScreen && CreateScreen->messageBox != nullptr; })
        .WaitUntil("message 5500", [] { return BoxText() == "Nocharactercanbemadeinthisslot."; });
    Finish(d);
}

TEST_F(CreateE2E, NameWithForbiddenCharactersIsNotSent)
{
    StartPeer(Script(R"(, {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    Choose(d, "Zo#g");
    d.Click(kOk.x, kOk.y)
        .WaitUntil("kOk", [] { return CreateScreen && CreateScreen->messageBox != nullptr; })
        .WaitUntil("message 5040", [] { return BoxText() == "Thenamecontainscharactersthatarenotallowed."; });
    Finish(d);
    EXPECT_TRUE(peer.Received("Char_Create").empty());
}

TEST_F(CreateE2E, CancelGoesBackWithoutWaiting)
{
    StartPeer(Script(R"(, {"do": "hold"})"));
    testkit::PreGameDriver d(peer.Address());
    ToCreation(d);
    d.Click(kCancel.x, kCancel.y)
        .WaitUntil("kCancel", [] { return ScreenState == StateSelect; })
        .WaitUntil("selection", [] { return SelectScreen != nullptr && CreateScreen == nullptr; });
    Finish(d);
    EXPECT_TRUE(peer.Received("Char_Create").empty());
}

} // namespace
