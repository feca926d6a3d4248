// The mailbox in the whole client against the test peer's mailbox: the server opens it a few
// seconds into the world, the letters show sorted with the expired one gone, the player opens the
// unread letter that holds an item and money, takes both and closes the reading window and the
// mailbox; the peer decodes each request.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/social/CLetter.h"
#include "ui/social/CLetterView.h"
#include "world/CWorldMgr.h"

namespace maile2e
{

using namespace servicee2e;

using createe2e::Join;

const char* const kMailSession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
constexpr uint32_t kMoney = 500, kLetterMoney = 1500;
// 14 December 2026, 09:30:00 on the server's clock; the letters are sent before it.
constexpr uint32_t kServerTime = 1797035904;
constexpr uint32_t Packed(int y, int mo, int d, int h, int mi)
{
    return uint32_t(y - 2000) << 26 | uint32_t(mo) << 22 | uint32_t(d) << 17 | uint32_t(h) << 12 |
           uint32_t(mi) << 6;
}

std::string Num(float v)
{
    return std::to_string(v);
}

std::string Letters()
{
    const auto letter =
        [](int id, const char* sender, const char* text, uint32_t sent, int read, const std::string& more)
    {
        return R"({"letter_lo": )" + std::to_string(id) + R"(, "letter_hi": )" + std::to_string(id + 100) +
               R"(, "text1": "Post", "sender": ")" + sender + R"(", "text": ")" + text + R"(", "sent": )" +
               std::to_string(sent) + R"(, "read": )" + std::to_string(read) + more + "}";
    };
    return "[" + letter(1, "ann", "Welcome, 100% sure", Packed(2026, 12, 13, 18, 5), 1, "") + ", " +
           letter(2, "bob", "Potions and gold", Packed(2026, 12, 12, 21, 3), 0,
                  R"(, "item_type": 26, "item_type_id": 1, "item_count": 5, "money": 1500)") +
           ", " + letter(3, "old", "From last month", Packed(2026, 11, 20, 9, 0), 1, "") + "]";
}

std::string MailScript()
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string login = createe2e::LoginSession("reader", 83, kMailSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 83, "session": ")",
                                   kMailSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3005, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Reader"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3005}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3005}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 500, )",
                                   position, R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": []}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3005, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3005, )",
                                   position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3005, "items": {"inventory": []},
         "mail": {"account": "reader", "open_after": 4, "server_time": )",
                                   std::to_string(kServerTime), R"(, "letters": )", Letters(), R"(}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CLetter* Mailbox()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CLetter*>(mgr->Npc(NpcLetter)) : nullptr;
}

// The frame as shown, written as a TGA into the folder MAIL_E2E_SHOTS names (for a look by eye).
void KeepShot(const char* name)
{
    const char* folder = std::getenv("MAIL_E2E_SHOTS");
    if (!folder || !TheRenderer.Device())
        return;
    mkdata::Image image;
    TheRenderer.Device()->ReadBackBuffer(image.argb, image.width, image.height);
    const std::string tga = mkdata::EncodeTga32(image);
    if (FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb"))
    {
        std::fwrite(tga.data(), 1, tga.size(), f);
        std::fclose(f);
    }
}

bool HoldsPotions()
{
    for (const auto& bag : ThePlayerData->Bags)
        for (const ITEM_DATA& s : bag)
            if (s.Type == 26 && s.Count == 5)
                return true;
    return false;
}

TEST(MailE2E, TheServerOpensTheMailboxAndALetterIsReadAndEmptied)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(MailScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder interfaceImages;
    mkdata::WriteInterfaceImages(interfaceImages);
    worlde2e::InstallFiles(d, interfaceImages);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "reader");
    d.WaitUntil("in the world", worlde2e::InTheWorld)
        .WaitUntil("the mailbox opened by the server", [] { return Mailbox() != nullptr; })
        .WaitUntil("two letters listed, the month-old one gone",
                   [] { return ThePlayerData->Letters.GetCount() == 3 && CLetter::CountUnexpired() == 2; })
        .Pause("the mailbox shown", 600)
        .Do(
            "a look at the list", [] { KeepShot("mailbox.tga"); }, [] { return true; });
    ClickAt(d, "the unread letter (first after the sort)",
            [] {
                return Point{Mailbox()->x + 300, Mailbox()->y + 69};
            });
    d.WaitUntil("the reading window", [] { return Mailbox()->viewWindow != nullptr; })
        .WaitUntil("marked read", [] { return ThePlayerData->Letters.GetAt(0)->ReadFlag == 1; })
        .Pause("the letter shown", 600)
        .Do(
            "a look at the letter", [] { KeepShot("letter.tga"); }, [] { return true; });
    ClickAt(d, "take",
            []
            {
                const CButton& b = Mailbox()->viewWindow->firstButton;
                return Point{b.screenX + 20, b.screenY + 10};
            });
    d.WaitUntil("the gold taken", [] { return ThePlayerData->Money == kMoney + kLetterMoney; })
        .WaitUntil("the potions taken", HoldsPotions)
        .WaitUntil("the letter emptied",
                   []
                   {
                       const POSTBOX_POSTINFO* l = ThePlayerData->Letters.GetAt(0);
                       return l->Money == 0 && l->ItemCount == 0 &&
                              Mailbox()->viewWindow->deleteButton.enabled;
                   });
    ClickAt(d, "the reading window's close",
            []
            {
                const CButton& b = Mailbox()->viewWindow->closeButton;
                return Point{b.screenX + 5, b.screenY + 5};
            });
    d.WaitUntil("the reading window closed", [] { return Mailbox()->viewWindow == nullptr; });
    ClickAt(d, "the mailbox's close",
            []
            {
                const CButton& b = Mailbox()->closeButton;
                return Point{b.screenX + 5, b.screenY + 5};
            });
    d.WaitUntil("the mailbox closed", [] { return Mailbox() == nullptr && PendingUiRequest == 0; }).End();
    EXPECT_TRUE(d.Run(120000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto reads = peer.Received("Letter_1D12");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Int("letter_lo"), 2);
    EXPECT_EQ(reads[0].Int("letter_hi"), 102);
    const auto takes = peer.Received("Letter_1D14");
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].Int("letter_lo"), 2);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace maile2e
