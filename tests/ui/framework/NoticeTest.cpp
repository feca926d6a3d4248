// The interface manager's notices on the recording backend: the start-up notice and its setting
// (read back by Python's configparser), the notice text, the revival prompt's answers as the
// server receives them, the area banner's alpha, the centre notices and the remaining-time box.

#include <cstdio>
#include <memory>
#include <string>

#include "gamedata/CPlayerData.h"
#include "shell/CentreNoticeList.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/ScopedSeam.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/WindowMakers.h"
#include "ui/hud/CNoticeWindow.h"
#include "world/CWorldMgr.h"

namespace
{

using namespace uitest;

// Each test gets a 1024 x 768 recording renderer, player data and the own character. The manager
// is built only by NewManager, after the test has written CONFIG.INI or notice.txt, because the
// tests check those files' effect right after construction.
class NoticeTest : public UiFixture
{
protected:
    // The framework reads and changes the own character, the duel and the banner through the world's answers.
    testkit::ScopedSeam worldReads{"ICursorWorld"};
    ScopedNoticeRow notices; // the notices live with the bars
    void SetUp() override
    {
        UiFixture::SetUp();
        // The expected coordinates in every test are worked out for 1024 x 768.
        CreateRenderer(true, 1024, 768);
        SetScreen(1024, 768, 1);
        CreatePlayerData();
        own = TheWorldMgr->CreateOwnCharacter();
        // The start-up notice's row, as the program fills it.
        WindowMakers.SetWindow(RowStartNotice, &MakeWindowOf<CNoticeWindow>);
    }
    void TearDown() override
    {
        // The manager is destroyed before the row maker it used is cleared and before the player
        // data goes.
        mgr.reset();
        WindowMakers.SetWindow(RowStartNotice, nullptr);
        // CentreNoticeList is global and would otherwise carry notices into the next test.
        CentreNoticeList.clear();
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    void NewManager()
    {
        // The old manager is destroyed before the new one is built, so two never exist at once.
        mgr.reset();
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void SetNotice(const char* value)
    {
        // A null value writes an empty file, so the key is missing, not empty.
        dir.Write("CONFIG.INI",
                  value ? std::string("[INTERFACE]\r\nSHOW_MESSAGE_NOTICE=") + value + "\r\n" : "");
    }
    // A click (press, then release) at (x, y), each a frame of the revival step.
    void Click(int32_t x, int32_t y)
    {
        Mouse(x, y, true);
        mgr->ProcessRevivalPrompt();
        Mouse(x, y, false);
        mgr->ProcessRevivalPrompt();
        // The pointer returns to (0, 0) unpressed, so the next click starts from a released button
        // away from the window.
        Mouse(0, 0, false);
    }
    std::string ConfigValue(const char* section, const char* key)
    {
        // Setting optionxform to str keeps the key's case. The print adds a newline, which the
        // caller's expected value includes.
        return Python("import configparser, sys\n"
                      "c = configparser.ConfigParser()\n"
                      "c.optionxform = str\n"
                      "c.read(sys.argv[1])\n"
                      "print(c['" +
                      std::string(section) + "']['" + key + "'])\n");
    }

    testkit::SysMsgStub messages{{800, "Revive here?"}, {809, "Where?"},     {10003, "seconds"},
                                 {10066, "Go back."},   {10067, "Go back"},  {10068, "Waiting"},
                                 {810, "Here"},         {811, "Save point"}, {842, "Left: <t>"}};
    std::unique_ptr<CInterfaceMgr> mgr;
    CCharacter* own = nullptr;
};

std::string ReadFromBytes(const std::string& bytes)
{
    // fmemopen needs a non-const buffer, but the stream is opened read-only, so the string is not
    // written.
    std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    std::string text = CNoticeWindow::ReadText(f);
    std::fclose(f);
    return text;
}

TEST_F(NoticeTest, StartUpNoticeFollowsTheSetting)
{
    struct Case
    {
        const char* value; // null: the key is missing
        bool open;
    } cases[] = {{nullptr, true}, {"TRUE", true}, {"true", false}, {"FALSE", false}};
    for (const Case& c : cases)
    {
        SetNotice(c.value);
        NewManager();
        EXPECT_EQ(mgr->noticeState.noticeWindow != nullptr, c.open) << (c.value ? c.value : "missing");
        // While the notice is open, Process answers 1.
        EXPECT_EQ(mgr->Process(), c.open ? 1 : 0) << "the open notice takes the frame's input";
    }
}

TEST_F(NoticeTest, NoticeText)
{
    // Lines of 99 bytes: the cut falls on a double-byte character in region 4's code page.
    std::string longText;
    // Each pass adds 100 bytes, so the loop stops at exactly 61400. The tail is 38 'a', the
    // two-byte pair, then 5000 'b'.
    while (longText.size() < 61400)
        longText += std::string(99, 'a') + "\n";
    longText += std::string(38, 'a') + "\x82\xA0" + std::string(5000, 'b');
    struct Case
    {
        const char* name;
        std::string bytes;
        int32_t region;
        std::string expected;
    } cases[] = {
        {"CR LF ends in LF", "one\r\ntwo\r\n", 7, "one\ntwo\n"},
        {"a lone CR stays", "one\rtwo", 7, "one\rtwo"},
        {"a line beyond 2047 bytes goes on in the next piece", std::string(3000, 'x') + "\r\n", 7,
         std::string(3000, 'x') + "\n"},
        {"cut at 60 KB", longText, 7, longText.substr(0, CNoticeWindow::kTextBytes)},
        {"never inside a double-byte character", longText, 4,
         longText.substr(0, CNoticeWindow::kTextBytes - 1)},
    };
    for (const Case& c : cases)
    {
        ScopedServiceRegion region(c.region);
        const std::string text = ReadFromBytes(c.bytes);
        // Sizes are compared first, and the strings through EXPECT_TRUE, so a failure does not
        // print tens of kilobytes.
        EXPECT_EQ(text.size(), c.expected.size()) << c.name;
        EXPECT_TRUE(text == c.expected) << c.name;
    }

    // Missing file: the window opens with no text; a file gives its lines.
    SetNotice("TRUE");
    NewManager();
    EXPECT_TRUE(dynamic_cast<const CNoticeWindow&>(*mgr->noticeState.noticeWindow).text.runs.empty());
    dir.Write("notice.txt", "first\r\nsecond\r\n");
    // The notice file is read when the manager is built, so a new manager is needed. Each line
    // becomes a run without its line break.
    NewManager();
    const CNoticeWindow& notice = dynamic_cast<const CNoticeWindow&>(*mgr->noticeState.noticeWindow);
    ASSERT_EQ(notice.text.runs.size(), 2u);
    EXPECT_EQ(notice.text.runs[1].text, "second");
}

TEST_F(NoticeTest, ClosingSavesTheCheckBox)
{
    struct Case
    {
        bool tick, byEscape;
        const char* saved;
    } cases[] = {
        {true, true, "FALSE"}, {false, true, "TRUE"}, {true, false, "FALSE"}, {false, false, "TRUE"}};
    for (const Case& c : cases)
    {
        SetNotice("TRUE");
        NewManager();
        const CNoticeWindow& w = dynamic_cast<const CNoticeWindow&>(*mgr->noticeState.noticeWindow);
        for (int frame = 0; frame < 10; ++frame) // the buttons fade in
            mgr->ProcessRevivalPrompt();
        if (c.tick)
            Click(w.x + 123 + 8, w.y + 458 + 8);
        if (c.byEscape)
        {
            testkit::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
            MoveMouse(0, 0);
            // The Escape press is taken on its own frame and answers 1.
            EXPECT_EQ(mgr->ProcessRevivalPrompt(), 1);
            testkit::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
            MoveMouse(0, 0);
        }
        else
            Click(w.x + 304 + 11, w.y + 1 + 11);
        EXPECT_EQ(mgr->noticeState.noticeWindow, nullptr);
        EXPECT_EQ(ConfigValue("INTERFACE", "SHOW_MESSAGE_NOTICE"), std::string(c.saved) + "\n")
            << c.tick << c.byEscape;
    }
}

TEST_F(NoticeTest, RevivalPromptOpensByTheSituation)
{
    struct Case
    {
        uint8_t grow;
        bool follower, protectedDuel;
        uint16_t map;
        int32_t type;
        const char* text;
    } cases[] = {
        {0, false, false, 1, 2, "Go back"},   {0, true, false, 1, 3, "Go back"},
        {3, false, false, 1, 2, "Go back."},  {3, false, true, 1, 2, "Go back"},
        {3, false, false, 105, 2, "Go back"}, {3, true, false, 108, 2, "Go back"},
    };
    for (const Case& c : cases)
    {
        ThePlayerData->Grow = c.grow;
        // OwnId differs from PartyLeaderId, so InParty makes the own character a follower, not the
        // leader.
        ThePlayerData->OwnId = 7;
        ThePlayerData->InParty = c.follower ? 1 : 0;
        ThePlayerData->PartyLeaderId = 9;
        ThePlayerData->MapId = c.map;
        TheWorldMgr->Duel.ProtectiveFlag = c.protectedDuel ? 1 : 0;
        own->DeathState = 0;
        NewManager();
        EXPECT_EQ(mgr->ProcessRevivalPrompt(), 0) << "alive: nothing to ask";
        own->DeathState = 2;
        // Death state 2 opens the prompt on this frame, with a 180-second countdown.
        EXPECT_EQ(mgr->ProcessRevivalPrompt(), 1);
        ASSERT_NE(mgr->noticeState.revivalPrompt, nullptr);
        EXPECT_EQ(mgr->noticeState.revivalPrompt->type, c.type) << int(c.grow) << c.follower << c.map;
        ASSERT_FALSE(mgr->noticeState.revivalPrompt->text.runs.empty());
        EXPECT_EQ(mgr->noticeState.revivalPrompt->text.runs[0].text, c.text);
        EXPECT_EQ(mgr->noticeState.revivalSeconds, 180);
    }
}

TEST_F(NoticeTest, RevivalAnswersReachTheServer)
{
    // First and second buttons of each type on 1024 x 768.
    constexpr int32_t kButtonY = 380;
    // The first button sits at x 505 for types 2 and 5 and at 450 otherwise; the second is always
    // at 555.
    auto firstX = [](int32_t type) { return type == 2 || type == 5 ? 505 : 450; };
    constexpr int32_t kSecondX = 555;
    struct Case
    {
        int32_t type, means;
        uint8_t grow;
        int32_t button;
        int32_t answer;   // the 0x0553 byte, -1 none
        int32_t nextType; // the prompt that follows, -1 none
    } cases[] = {
        {2, 0, 0, 1, 2, -1}, {3, 0, 0, 1, 2, -1}, {3, 0, 0, 2, 3, 4},  {6, 1, 0, 2, 3, 4},
        {5, 1, 0, 1, -1, 7}, {6, 1, 0, 1, -1, 7}, {5, 2, 0, 1, 4, -1}, {5, 1, 3, 1, 4, -1},
        {7, 1, 0, 1, 4, -1}, {7, 1, 0, 2, 5, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " button " << c.button);
        NewManager();
        testkit::CapturingSender sent;
        ThePlayerData->Grow = c.grow;
        own->DeathState = 2;
        // The prompt is placed directly so each case picks its type and means without going
        // through death.
        mgr->noticeState.revivalPrompt = std::make_unique<CMessageBox>(c.type, 255, 255, 255, "?");
        mgr->noticeState.revivalMeans = c.means;
        for (int frame = 0; frame < 10; ++frame) // the buttons fade in
            mgr->ProcessRevivalPrompt();
        Click(c.button == 1 ? firstX(c.type) : kSecondX, kButtonY);
        if (c.answer >= 0)
        {
            // The frame is the two bytes 0x53 0x05 followed by the answer byte. Any answer moves
            // the own character to death state 3.
            EXPECT_EQ(sent.Last(), std::string("\x53\x05", 2) + char(c.answer));
            EXPECT_EQ(own->DeathState, 3);
        }
        else
        {
            EXPECT_TRUE(sent.Payloads().empty());
        }
        EXPECT_EQ(mgr->noticeState.revivalPrompt ? mgr->noticeState.revivalPrompt->type : -1, c.nextType);
        if (c.nextType == 4)
        {
            EXPECT_EQ(mgr->noticeState.revivalSeconds, 30);
        }
    }

    // Alive again: the prompt goes without an answer.
    NewManager();
    testkit::CapturingSender sent;
    mgr->noticeState.revivalPrompt = std::make_unique<CMessageBox>(2, 255, 255, 255, "?");
    own->DeathState = 0;
    EXPECT_EQ(mgr->ProcessRevivalPrompt(), 1);
    EXPECT_EQ(mgr->noticeState.revivalPrompt, nullptr);
    EXPECT_TRUE(sent.Payloads().empty());
}

TEST_F(NoticeTest, RevivalCountdownLine)
{
    NewManager();
    own->DeathState = 2;
    mgr->ProcessRevivalPrompt();
    // The countdown line sits under the prompt's text, 15 pixels per text line, so the line count
    // is read once from the opened prompt.
    const int32_t lines = mgr->noticeState.revivalPrompt->text.lineCount;
    struct Step
    {
        uint32_t advance;
        const char* shown;
    } steps[] = {{0, "180 seconds"},
                 {999, "180 seconds"},
                 {1, "179 seconds"},
                 {178500, "  1 seconds"},
                 {5000, "  0 seconds"}};
    for (const Step& s : steps)
    {
        AdvanceClock(s.advance);
        Recorder()->ClearRecording();
        mgr->RenderRevivalPrompt();
        bool found = false;
        for (const DrawnText& t : RecordedTexts())
            if (t.x == 1024 / 2 - 53 && t.y == 768 / 2 - 75 + 15 * lines)
            {
                EXPECT_EQ(t.text, s.shown);
                found = true;
            }
        EXPECT_TRUE(found) << s.shown;
    }
    EXPECT_NE(mgr->noticeState.revivalPrompt, nullptr) << "the server decides when the time is up";
}

TEST_F(NoticeTest, AreaBannerAlpha)
{
    struct Case
    {
        float t, alpha;
    } cases[] = {{5.0f, 0.0f}, {4.5f, 0.5f}, {4.0f, 1.0f}, {2.0f, 1.0f}, {0.5f, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AreaBannerAlpha(c.t), c.alpha) << c.t;

    // Only a plain file name of the banner folder is loaded; anything else shows no banner.
    const std::vector<uint8_t> tga = rendertest::MakeTga(4, 4, 0xFF00FF00, 0xFF00FF00);
    dir.Write("data/interface/worldname/walkin.tga", tga);
    struct NameCase
    {
        const char* name;
        bool shown;
    } names[] = {{"../notice.tga", false},
                 {"a/b.tga", false},
                 {"..", false},
                 {"missing.tga", false},
                 {"walkin.tga", true}};
    NewManager();
    CWorldObjects& world = TheWorldMgr->WorldObjects;
    for (const NameCase& n : names)
    {
        // A refused name zeroes BannerTime, so it is set again for every name.
        world.BannerTime = 5.0f;
        std::snprintf(world.BannerImage, sizeof world.BannerImage, "%s", n.name);
        Recorder()->ClearRecording();
        mgr->RenderOverlays();
        EXPECT_EQ(world.BannerTime != 0.0f, n.shown) << n.name;
        bool drawn = false;
        for (const Quad& q : RecordedQuads())
            drawn = drawn || (q.textured && q.x == 1024 / 2 - 128 && q.y == 768 / 3 - 64);
        EXPECT_EQ(drawn, n.shown) << n.name;
    }
}

TEST_F(NoticeTest, CentreNoticesLiveTenSeconds)
{
    NewManager();
    auto add = [this](const char* text, uint8_t style)
    {
        auto n = std::make_unique<CENTRE_NOTICE>();
        std::snprintf(n->text, sizeof n->text, "%s", text);
        // The notice is stamped with the test clock, so the second one is 1 ms younger.
        n->time = now;
        n->style = style;
        CentreNoticeList.push_back(std::move(n));
    };
    add("first", 0);
    AdvanceClock(1);
    add("second", 1);
    AdvanceClock(9999);
    // At this point the first notice is exactly 10000 ms old.
    mgr->ProcessNotices();
    ASSERT_EQ(CentreNoticeList.size(), 2u) << "10,000 ms old stays";
    Recorder()->ClearRecording();
    mgr->RenderOverlays();
    std::vector<DrawnText> main;
    // Texts drawn in opaque black are left out, so only the notices' main draws remain.
    for (const DrawnText& t : RecordedTexts())
        if (t.colour != 0xFF000000)
            main.push_back(t);
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].text, "first");
    EXPECT_EQ(main[0].y, 768 / 2 - 150);
    EXPECT_EQ(main[0].colour, 0xFFFFFFFFu);
    // Lines are 17 pixels apart, starting 150 above the centre; style 1 draws 0xFFFF80FF.
    EXPECT_EQ(main[1].y, 768 / 2 - 150 + 17);
    EXPECT_EQ(main[1].colour, 0xFFFF80FFu) << "highlighted";
    AdvanceClock(1);
    mgr->ProcessNotices();
    ASSERT_EQ(CentreNoticeList.size(), 1u) << "10,001 ms old goes";
    EXPECT_STREQ(CentreNoticeList.front()->text, "second");
}

TEST_F(NoticeTest, TimeBoxShowsTheLastFifteenMinutes)
{
    struct Case
    {
        uint32_t seconds;
        bool debug;
        const char* shown; // null: hidden
    } cases[] = {{901, false, nullptr},
                 {900, false, "00 : 15 : 00"},
                 {59, false, "00 : 00 : 59"},
                 {0, true, nullptr},
                 {90061, true, "01 : 01 : 01"}};
    NewManager();
    for (const Case& c : cases)
    {
        ThePlayerData->TimedNoticeSeconds = c.seconds;
        TheWorldMgr->GmDisplayToggle = c.debug ? 1 : 0;
        Recorder()->ClearRecording();
        mgr->RenderOverlays();
        std::string shown;
        for (const DrawnText& t : RecordedTexts())
            if (t.x == 1024 / 2 - 38 && t.y == 768 - 768 / 8 - 100 + 37)
                shown = t.text;
        EXPECT_EQ(shown, c.shown ? c.shown : "") << c.seconds;
    }
}

} // namespace
