#pragma once

// Script pieces of the character creation for the pre-game driver and the test peer, shared by the
// suites of this folder: the login server's session and the way to its server list's choice, the
// creation's buttons at 1024 x 768, the way in from the selection, the choices the rows make and
// the request they send.

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "actors/CCharacter.h"
#include "app/CScreenMachine.h"
#include "net/handlers/CNetWork.h"
#include "shell/ScreenState.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CLogin.h"

namespace createe2e
{

// The selection panel at (w / 16, h / 2 - 295) and the creation panel at (w / 12, h / 2 - 335).
constexpr int32_t kSelectX = 1024 / 16, kSelectY = 768 / 2 - 295;
constexpr int32_t kMakeX = 1024 / 12, kMakeY = 768 / 2 - 335;

// The middle of a creation button's clickable area.
struct Spot
{
    int32_t x, y;
};
inline Spot MakeButton(int32_t ox, int32_t oy, int32_t w, int32_t h)
{
    return {kMakeX + ox + w / 2, kMakeY + oy + h / 2};
}
inline const Spot kRace2 = MakeButton(148, 290, 68, 22);
inline const Spot kSex1 = MakeButton(148, 328, 68, 22);
inline const Spot kClass2 = MakeButton(97, 389, 68, 22);
inline const Spot kHairNext = MakeButton(189, 440, 23, 23);
inline const Spot kMode1 = MakeButton(148, 554, 68, 22);
inline const Spot kNameField = {kMakeX + 140, kMakeY + 260};
inline const Spot kOk = MakeButton(37, 622, 67, 27);
inline const Spot kCancel = MakeButton(150, 622, 67, 27);
inline const Spot kCreate = {kSelectX + 29 + 44, kSelectY + 440 + 16};

// Pieces of a script joined through a stream (GCC's bounds warning misreads long "+" chains).
inline std::string Join(std::initializer_list<std::string_view> parts)
{
    std::ostringstream out;
    for (std::string_view part : parts)
        out << part;
    return out.str();
}

// The request of the choices the rows make: slot 0, Elf, mode 1, hair 2, face 0, height 2, class 3,
// sex 1, "Zorg".
inline std::string ExpectRequest()
{
    return R"(, {"do": "expect", "msg": "Char_Create", "skip": ["Conn_KeepAlive", "Char_QuickSlots"],
        "fields": {"slot": 0, "race": 1, "mode": 1, "hair": 2, "face": 0, "height": 2, "class": 3, "sex": 1,
                   "name": "Zorg"},
        "payload_hex": "020100010102000203015a6f726700", "payload_size": 15})";
}

// The login server's session: the account's login with the password "secret" answered with the
// user id and session given, one server, its choice and the hand-over to the game server.
inline std::string LoginSession(std::string_view account, int userId, std::string_view session)
{
    return Join({R"({"port": "login", "steps": [
        {"do": "key_exchange", "kind": 0},
        {"do": "expect", "msg": "Login_Account", "skip": ["Conn_KeepAlive"],
         "fields": {"account": ")",
                 account, R"(", "password": "secret"}},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": )",
                 std::to_string(userId), R"(, "admin": 255, "session": ")", session, R"("}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1, "state": 0, "users": 10,
            "capacity": 100, "name": "First"}]}},
        {"do": "expect", "msg": "Server_Select", "skip": ["Conn_KeepAlive"], "fields": {"server_id": 1}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"}]})"});
}

// From the login window: the account and "secret" typed, Enter held until the server list shows,
// its first row chosen and OK. The list stands at (w / 2 - 156, h - (h / 20 + 450)).
inline void LogInToServer(testkit::PreGameDriver& d, const std::string& account)
{
    const int32_t listX = d.Width() / 2 - 156, listY = d.Height() - (d.Height() / 20 + 450);
    d.WaitUntil("login window", [] { return CurrentLogin() != nullptr && ScreenState == StateLogin; })
        .Type(account)
        .PressTab([] { return CurrentLogin()->focus == 1; })
        .Type("secret")
        .PressEnter([] { return !CurrentLogin() || CurrentLogin()->showServerList != 0; })
        .WaitUntil(
            "server list",
            [] { return CurrentLogin() && CurrentLogin()->showServerList && TheNetWork->ServerCount > 0; })
        .Click(listX + 100, listY + 78 + 9, [] { return CurrentLogin()->selectServer.selectedIndex >= 0; })
        .Click(listX + 67 + 30, listY + 397 + 12);
}

inline bool InSelection()
{
    return ScreenState == StateSelect && CurrentSelect() != nullptr && TheNetWork &&
           TheNetWork->LoginStep != 17;
}

// The fade-ins poll the input but drop what the screen would do with it: a click or a key waits
// until the fade is over.
inline void AfterFadeIn(testkit::PreGameDriver& d, const std::string& what)
{
    d.Pause(what, 2500);
}

inline bool InCreation()
{
    return ScreenState == StateCreate && CurrentCreate() != nullptr;
}

// The creation's box text without blanks (the wrap drops the one at each line end).
inline std::string BoxText()
{
    if (!CurrentCreate() || !CurrentCreate()->messageBox)
        return "";
    std::string text;
    for (const CStaticText::Run& run : CurrentCreate()->messageBox->text.runs)
        for (char c : run.text)
            if (c != ' ')
                text += c;
    return text;
}

// From the selection: the create button, the creation screen with its opening box closed.
inline void OpenCreation(testkit::PreGameDriver& d)
{
    AfterFadeIn(d, "selection faded in");
    d.Click(kCreate.x, kCreate.y).WaitUntil("creation", InCreation);
    AfterFadeIn(d, "creation faded in");
    d.WaitUntil("mode warning", [] { return InCreation() && CurrentCreate()->messageBox != nullptr; })
        .PressEnter([] { return CurrentCreate()->messageBox == nullptr; });
}

// Race button 2, sex 1, class button 2, hair next twice, mode 1, the name typed.
inline void Choose(testkit::PreGameDriver& d, const std::string& name)
{
    d.Click(kRace2.x, kRace2.y)
        .WaitUntil("kRace2", [] { return CurrentCreate()->preview != nullptr; })
        .Click(kSex1.x, kSex1.y)
        .WaitUntil("kSex1", [] { return CurrentCreate()->preview->Sex == 1; })
        .Click(kClass2.x, kClass2.y)
        .WaitUntil("kClass2", [] { return CurrentCreate()->preview->CharClass == 3; })
        .Click(kHairNext.x, kHairNext.y)
        .WaitUntil("kHairNext", [] { return CurrentCreate()->preview->PartIndex[5] == 1; })
        .Click(kHairNext.x, kHairNext.y)
        .WaitUntil("kHairNext", [] { return CurrentCreate()->preview->PartIndex[5] == 2; })
        .Click(kMode1.x, kMode1.y)
        .WaitUntil("kMode1", [] { return CurrentCreate()->chosenMode == 1; })
        .Click(kNameField.x, kNameField.y)
        .WaitUntil("kNameField", [] { return CurrentCreate()->nameActive == 1; })
        .Type(name)
        .WaitUntil("name", [name] { return std::string(CurrentCreate()->name) == name; });
}

} // namespace createe2e
