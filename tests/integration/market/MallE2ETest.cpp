// The item mall and the gift box in the whole client against the peer. A gift waits at the start
// (the gift mark goes up); the item mall opens on its request code, a product is bought through
// the buy box and given to a friend through the name box and its confirmation; the store button
// switches to the gift box, which lowers the mark, and the waiting gift dragged onto the bags
// lands where the peer put it. The peer decodes every request.
//
// In region 4 the mall button asks the server (0x2704), which opens the web shop instead: the
// viewer's web page posts the log-in form to the peer's log-in page (which checks body and check
// value with hashlib) when the viewer is made, shown and hidden, and the page the peer answers is
// drawn inside the viewer's frame. The viewer's close button sends 0x2705, and the item box's
// contents come back. (Without the web engine the desktop's browser is used instead:
// tests/ui/trade/WebShopViewerTest.cpp.)
#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/TempDir.h"
#include "tests/kit/WebEngineKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/hud/CExp.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/social/MessageMgr.h"
#include "ui/trade/CGift.h"
#include "ui/trade/CITemBoxTest.h"
#include "ui/trade/CPointShop.h"
#include "ui/trade/CWebPageViewer.h"

// A named namespace: the unity build puts this file beside the other market runs.
namespace malle2e
{

using createe2e::Join;
using Point = std::pair<int32_t, int32_t>;

const char* const kMallSession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";

// `web`: the region-4 run, where the server answers the mall button with the web shop and the
// peer's log-in page takes the browser's post of the account's check value.
std::string MallScript(bool web = false)
{
    const std::string login = createe2e::LoginSession("buyer", 84, kMallSession);
    const std::string at = R"("x": )" + std::to_string(mkdata::SpawnX) + R"(, "y": )" +
                           std::to_string(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" +
                           std::to_string(mkdata::SpawnZ);
    const std::string game =
        Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 84, "session": ")",
              kMallSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3401, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Buyer"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3401}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3401}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 1000, )",
              at, R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": []}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3401, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3401, )",
              at, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3401, "items": {"inventory": []},
         "mall": {"web": )",
              web ? "true" : "false", R"(, "points": 5000, "products": {"PACK1": 1, "PACK6": 1},
                  "gift": {"sender": "Friend", "product": "PACK1", "items": [{"type": 26, "type_id": 1, "count": 3}]},
                  "item_box": [{"type": 30, "type_id": 1, "count": 1}]}}]})"});
    const std::string webShop = R"("web_shop": {"port": )" + std::to_string(mkdata::kSampleWebShopPort) +
                                R"(, "password": "secret", "salt": ")" + mkdata::kSampleCashShopSalt +
                                R"("}, )";
    return Join(
        {R"({"timeout_ms": 90000, )", web ? webShop : "", R"("sessions": [)", login, ", ", game, "]}"});
}

CInterfaceMgr* Mgr()
{
    return CurrentInterfaceMgr();
}

CPointShop* Mall()
{
    return Mgr() ? dynamic_cast<CPointShop*>(Mgr()->Npc(NpcPointShop)) : nullptr;
}

CGift* Gift()
{
    return Mgr() ? dynamic_cast<CGift*>(Mgr()->Npc(NpcGift)) : nullptr;
}

CITemBoxTest* ItemBox()
{
    return Mgr() ? dynamic_cast<CITemBoxTest*>(Mgr()->Npc(NpcItemBox)) : nullptr;
}

CSheetItem* Inventory()
{
    return Mgr() ? dynamic_cast<CSheetItem*>(Mgr()->sheetItem.get()) : nullptr;
}

bool MouseAt(Point p)
{
    return TheInput && TheInput->GetMouseX() == p.first && TheInput->GetMouseY() == p.second;
}

bool LeftIs(int32_t state)
{
    return TheInput && TheInput->GetLeftState() == state;
}

void ClickAt(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> where)
{
    auto at = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, at, where]
         {
             *at = where();
             d.MoveMouseNow(at->first, at->second);
         },
         [at] { return LeftIs(0) && MouseAt(*at); })
        .Pause(what + ": settles", 300)
        .Do(
            what + ": press", [&d] { d.MouseButtonNow(true); }, [] { return LeftIs(1) || LeftIs(3); })
        .Do(
            what + ": release", [&d] { d.MouseButtonNow(false); }, [] { return LeftIs(0); });
}

Point Centre(const CButton& b, int32_t dx = 20, int32_t dy = 10)
{
    return {b.screenX + dx, b.screenY + dy};
}

// The product in cell 1 (the first row's right cell) of the mall's current tab.
Point ProductCell()
{
    const int32_t pitch = Mall()->Wide() ? 280 : 208;
    return {Mall()->x + 26 + pitch + 40, Mall()->y + 173 + 20};
}

// The frame as shown, written as a TGA into the folder MARKET_E2E_SHOTS names (for a look by eye);
// nothing without it.
void KeepShot(testkit::PreGameDriver& d, const std::string& name)
{
    d.Do(
        "a look: " + name,
        [name]
        {
            const char* folder = std::getenv("MARKET_E2E_SHOTS");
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
        },
        [] { return true; });
}

bool PeerGot(const testkit::PeerLauncher& peer, const char* name)
{
    return !peer.Received(name).empty();
}

void BuyAndGive(testkit::PreGameDriver& d, testkit::PeerLauncher& peer)
{
    d.WaitUntil("the gift mark up",
                [] { return ThePlayerData->GiftFlag == 1 && ThePlayerData->CashPoints == 5000; });
    d.Do("the item mall asked for", [] { PendingUiRequest = UiRequest::ItemMall; });
    d.WaitUntil("the item mall open", [] { return Mall() != nullptr; }).Pause("the mall settles", 400);
    ClickAt(d, "a product", ProductCell);
    d.WaitUntil("selected", [] { return Mall()->selected == 1; });
    KeepShot(d, "mall.tga");
    ClickAt(d, "buy", [] { return Centre(Mall()->buyButton); });
    d.WaitUntil("the buy box", [] { return Mall()->buyBox != nullptr; }).Pause("the box fades in", 400);
    ClickAt(d, "yes, buy it", [] { return Centre(Mall()->buyBox->firstButton); });
    d.WaitUntil("bought: the points and the bag",
                [] { return ThePlayerData->CashPoints == 4999 && ThePlayerData->Bags[1][0].Type == 26; });
    ClickAt(d, "give", [] { return Centre(Mall()->giftButton); });
    d.WaitUntil("the name box", [] { return Mall()->giftBox != nullptr && Mall()->nameEntry == 1; })
        .Pause("the box fades in", 400)
        .Type("Friend")
        .WaitUntil("Friend typed",
                   [] { return TheTextInput && std::string(TheTextInput->GetText()) == "Friend"; });
    ClickAt(d, "OK to the name", [] { return Centre(Mall()->giftBox->firstButton); });
    d.WaitUntil("the confirmation", [] { return Mall()->giftBox != nullptr && Mall()->confirmStage == 1; })
        .Pause("the box fades in", 400);
    ClickAt(d, "yes, give it", [] { return Centre(Mall()->giftBox->firstButton); });
    d.WaitUntil("given",
                [&peer] { return PeerGot(peer, "PointShop_Gift") && ThePlayerData->CashPoints == 4998; });
}

void TakeTheGift(testkit::PreGameDriver& d)
{
    ClickAt(d, "the store button", [] { return Centre(Mall()->storeButton, 30, 10); });
    d.WaitUntil(
         "the gift box, the mark down", []
         { return Gift() && !Mall() && ThePlayerData->GiftFlag == 0 && Inventory() && Inventory()->visible; })
        .Pause("the box settles", 400);
    KeepShot(d, "gift.tga");
    auto from = std::make_shared<Point>(), to = std::make_shared<Point>();
    d.Do(
         "the gift: over it",
         [&d, from]
         {
             *from = {Gift()->x + 15 + 16, Gift()->y + 80 + 16};
             d.MoveMouseNow(from->first, from->second);
         },
         [from] { return LeftIs(0) && MouseAt(*from); })
        .Do(
            "the gift: pick", [&d] { d.MouseButtonNow(true); }, [] { return LeftIs(1) || LeftIs(3); })
        .Do(
            "the gift: carry",
            [&d, to]
            {
                *to = {Inventory()->x + 15 + 39 * 4 + 16, Inventory()->y + 283 + 16};
                d.MoveMouseNow(to->first, to->second);
            },
            [to] { return MouseAt(*to); })
        .Do(
            "the gift: drop", [&d] { d.MouseButtonNow(false); }, [] { return LeftIs(0); });
    d.WaitUntil("the gift in the bag the peer chose",
                [] { return ThePlayerData->Bags[1][1].Type == 26 && ThePlayerData->GiftSlots[0].Type == 0; });
}

// A drag of `what` from one point to another, both known only when the step runs.
void Drag(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> fromAt,
          std::function<Point()> toAt)
{
    auto from = std::make_shared<Point>(), to = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, from, fromAt]
         {
             *from = fromAt();
             d.MoveMouseNow(from->first, from->second);
         },
         [from] { return LeftIs(0) && MouseAt(*from); })
        .Do(
            what + ": pick", [&d] { d.MouseButtonNow(true); }, [] { return LeftIs(1) || LeftIs(3); })
        .Do(
            what + ": carry",
            [&d, to, toAt]
            {
                *to = toAt();
                d.MoveMouseNow(to->first, to->second);
            },
            [to] { return MouseAt(*to); })
        .Do(
            what + ": drop", [&d] { d.MouseButtonNow(false); }, [] { return LeftIs(0); });
}

// The item box's contents come after 0x2705; its item dragged onto an empty bag slot is moved
// there for the fee the money covers.
void TakeFromTheItemBox(testkit::PreGameDriver& d)
{
    d.Do("the gift box closed", [] { PendingUiRequest = UiRequest::None; });
    d.WaitUntil("no gift box", [] { return !Gift(); });
    d.Do("the item box's contents asked for", [] { SendItemBox_2705(); });
    d.WaitUntil("the item box filled", [] { return ThePlayerData->ItemBoxSlots[0].Type == 30; });
    d.Do("the item box asked for", [] { PendingUiRequest = UiRequest::ItemBox; });
    d.WaitUntil("the item box open", [] { return ItemBox() && Inventory() && Inventory()->visible; })
        .Pause("the box settles", 400);
    KeepShot(d, "itembox.tga");
    Drag(
        d, "the box item onto the bags",
        [] {
            return Point{ItemBox()->x + 15 + 16, ItemBox()->y + 32 + 16};
        },
        [] {
            return Point{Inventory()->x + 15 + 39 * 5 + 16, Inventory()->y + 283 + 16};
        });
    d.WaitUntil("the box item in the bag", []
                { return ThePlayerData->Bags[1][5].Type == 30 && ThePlayerData->ItemBoxSlots[0].Type == 0; });
}

// The sample zone and bag images installed, the tutorials off, the buyer in the world.
void EnterTheWorld(testkit::PreGameDriver& d)
{
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    d.SetConfig("TUTORIAL", "MOUSE", "FALSE");
    d.SetConfig("TUTORIAL", "MOVE", "FALSE");
    worlde2e::StartFirstCharacter(d, "buyer");
    d.WaitUntil("in the world, standing", worlde2e::InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
}

TEST(MallE2E, BuyGiveAndTakeTheWaitingGift)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(MallScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    EnterTheWorld(d);
    BuyAndGive(d, peer);
    TakeTheGift(d);
    TakeFromTheItemBox(d);
    d.End();
    EXPECT_TRUE(d.Run(4500)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto bought = peer.Received("PointShop_Buy");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].Field("product"), "PACK6") << "cell 1 of the first tab";
    const auto given = peer.Received("PointShop_Gift");
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].Field("to"), "Friend");
    const auto taken = peer.Received("Gift_Take");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].Int("slot"), 0);
    const auto moved = peer.Received("Item_Move");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].Int("from_bag"), 200);
    EXPECT_EQ(moved[0].Int("to_bag"), 1);
    EXPECT_EQ(moved[0].Int("to_slot"), 5);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// An environment variable set for the run and put back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

CWebPageViewer* Viewer()
{
    return Mgr() ? dynamic_cast<CWebPageViewer*>(Mgr()->Npc(NpcWebPageViewer)) : nullptr;
}

// The item mall's button, the first of the experience bar's menu buttons.
Point MallButton()
{
    const CExp* bar = Mgr() ? dynamic_cast<const CExp*>(Mgr()->exp.get()) : nullptr;
    if (!bar)
        return {-1, -1};
    const CButton& b = bar->menuButtons[0];
    return {b.parentX + b.offsetX + b.hitWidth / 2, b.parentY + b.offsetY + b.hitHeight / 2};
}

// The peer's log lines of posts to its log-in page: "<path>\t<id>\t<1 accepted, 0 refused>".
std::vector<std::string> WebPosts(const testkit::PeerLauncher& peer)
{
    std::vector<std::string> posts;
    const std::string log = peer.LogText();
    size_t at = 0;
    while ((at = log.find("web\t", at)) != std::string::npos)
    {
        if (at == 0 || log[at - 1] == '\n')
        {
            const size_t end = log.find('\n', at);
            posts.push_back(log.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4));
        }
        at += 4;
    }
    return posts;
}

// A runtime folder of the test's own (the owner's alone, as the form pages' folder needs), so that
// no client started beside it clears its form pages.
std::string PrivateRuntime(testkit::TempDir& dir)
{
    dir.Write("runtime/.keep", "");
    ::chmod(dir.File("runtime").c_str(), 0700);
    return dir.File("runtime");
}

// tests/peer/web_endpoint.py's SHOP_COLOUR, the background of the page of an accepted log-in.
constexpr uint32_t kShopColour = 0x1F5F8B;

TEST(MallE2E, InRegionFourTheMallButtonShowsTheWebShopInsideTheGame)
{
    ScopedServiceRegion region{4};
    testkit::TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", PrivateRuntime(dir));
    // Where the web engine cannot start, the desktop's browser would be opened: a fake one.
    ScopedEnv browser("CLIENT_URL_OPENER",
                      (testkit::SourceDir() / "tests" / "peer" / "fake_browser.py").string());
    ScopedEnv browserLog("FAKE_BROWSER_LOG", dir.File("opened.txt"));
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(MallScript(true))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    // The sample installation's deployment file, aimed at this peer: its game ports and its log-in page.
    d.WriteFile("data/Deployment.cfg", mkdata::DeploymentText(peer.Address()));
    EnterTheWorld(d);
    ClickAt(d, "the item mall button", MallButton);
    auto engine = std::make_shared<bool>(false);
    d.WaitUntil("the web shop shown, no item mall window",
                [engine]
                {
                    *engine = Viewer() && Viewer()->browser;
                    return Viewer() && Viewer()->shown == 1 && PendingUiRequest == UiRequest::ItemMall &&
                           !Mall();
                });
    // The shop's page (the peer's colour) in the game's own frame, inside the viewer's frame.
    d.WaitUntil("the peer's shop page drawn at the browser's place",
                [engine]
                {
                    return !*engine || (testkit::PreGameDriver::Pixel(Viewer()->BrowserX() + 700,
                                                                      Viewer()->BrowserY() + 500) &
                                        0xFFFFFF) == kShopColour;
                });
    d.WaitUntil("posted when made and when shown",
                [&peer, engine] { return !*engine || WebPosts(peer).size() >= 2; });
    KeepShot(d, "webshop.tga");
    ClickAt(d, "the web shop's close button",
            [] {
                return Point{Viewer()->x + 770 + 11, Viewer()->y + 2 + 11};
            });
    d.WaitUntil("closed, the item box's contents back",
                []
                {
                    return PendingUiRequest == UiRequest::None && Viewer() && Viewer()->shown == 0 &&
                           ThePlayerData->ItemBoxSlots[0].Type == 30;
                });
    d.WaitUntil("posted when hidden", [&peer, engine] { return !*engine || WebPosts(peer).size() >= 3; });
    d.End();
    const bool ran = d.Run(4500);
    if (!*engine)
    {
        testkit::ExpectWebEngineHere("the log says why; " + d.Failure());
        GTEST_SKIP() << "the web engine cannot start here (the log says why): " << d.Failure();
    }
    EXPECT_TRUE(ran) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_EQ(peer.Received("ItemBox_Open").size(), 1u);
    EXPECT_EQ(peer.Received("ItemBox_2705").size(), 1u) << "one 0x2705 for the one close";
    EXPECT_TRUE(peer.Received("PointShop_Buy").empty());
    const std::string accepted = "/cb_auth.action\tbuyer\t1";
    EXPECT_EQ(WebPosts(peer), (std::vector<std::string>{accepted, accepted, accepted}))
        << "posted when made, shown and hidden; the id as typed, the check value as hashlib makes it: "
        << peer.LogText();
    EXPECT_EQ(dir.Read("opened.txt"), "") << "no desktop browser";
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// Lines of the chat's system pane that begin with `start`.
int ChatLinesStartingWith(const std::string& start)
{
    int n = 0;
    if (TheMessageMgr)
        for (const auto& line : TheMessageMgr->Pane(0))
            n += std::string(line->text).rfind(start, 0) == 0;
    return n;
}

// Without the web engine the desktop's browser takes the shop. Where none starts (the opener ends
// with xdg-open's "no browser tool" status), the click tries once, the chat says so and the mall
// request ends; with a browser (the fake one, which posts the form to the peer's log-in page) each
// showing starts it once, and the window pump waits for it after the shop closed.
TEST(MallE2E, InRegionFourWithoutTheEngineEachClickTriesTheDesktopBrowserOnce)
{
    ScopedServiceRegion region{4};
    testkit::TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", PrivateRuntime(dir));
    ScopedEnv engineOff("CLIENT_WEB_ENGINE", "off");
    dir.Write("failing.sh", "#!/bin/sh\necho >> '" + dir.File("attempts.txt") + "'\nexit 3\n");
    const std::string fake = (testkit::SourceDir() / "tests" / "peer" / "fake_browser.py").string();
    dir.Write("browser.sh",
              "#!/bin/sh\necho $$ > '" + dir.File("pid.txt") + "'\nexec '" + fake + "' \"$1\"\n");
    ::chmod(dir.File("failing.sh").c_str(), 0700);
    ::chmod(dir.File("browser.sh").c_str(), 0700);
    ScopedEnv opener("CLIENT_URL_OPENER", dir.File("failing.sh"));
    ScopedEnv browserLog("FAKE_BROWSER_LOG", dir.File("opened.txt"));
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(MallScript(true))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    d.WriteFile("data/Deployment.cfg", mkdata::DeploymentText(peer.Address()));
    EnterTheWorld(d);
    const std::string told = "The item mall could not be opened";
    ClickAt(d, "the item mall button, no browser", MallButton);
    d.WaitUntil("told in the chat, the request ended",
                [told] { return ChatLinesStartingWith(told) == 1 && PendingUiRequest == UiRequest::None; });
    KeepShot(d, "webshop-no-browser.tga");
    d.Pause("no second try", 1000);
    auto attempts = std::make_shared<std::string>();
    d.Do("the browser back",
         [&dir, attempts]
         {
             *attempts = dir.Read("attempts.txt");
             ::setenv("CLIENT_URL_OPENER", dir.File("browser.sh").c_str(), 1);
         });
    ClickAt(d, "the item mall button", MallButton);
    d.WaitUntil("shown, the form posted through the browser",
                [&peer] { return Viewer() && Viewer()->shown == 1 && !WebPosts(peer).empty(); });
    ClickAt(d, "the web shop's close button",
            [] {
                return Point{Viewer()->x + 770 + 11, Viewer()->y + 2 + 11};
            });
    d.WaitUntil("closed",
                [] { return PendingUiRequest == UiRequest::None && Viewer() && Viewer()->shown == 0; });
    d.WaitUntil("the browser's opener waited for",
                [&dir]
                {
                    const std::string pid = dir.Read("pid.txt");
                    return !pid.empty() && ::kill(pid_t(std::stol(pid)), 0) != 0 && errno == ESRCH;
                });
    d.End();
    EXPECT_TRUE(d.Run(4500)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_EQ(*attempts, "\n") << "one try for the click";
    const std::string opened = dir.Read("opened.txt");
    EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 1) << "one start for the showing: " << opened;
    EXPECT_EQ(WebPosts(peer), std::vector<std::string>{"/cb_auth.action\tbuyer\t1"}) << peer.LogText();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("runtime/orvane-web"), error))
        ADD_FAILURE() << "left behind: " << entry.path();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace malle2e
