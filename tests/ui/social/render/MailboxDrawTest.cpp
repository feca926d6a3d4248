// The mailbox drawn on OpenGL (offscreen Mesa) over the sample data's flat list background: an
// unread letter's row in yellow, a read one's in white, and the grey bar over the row under the
// pointer blended at alpha 122.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

#include "engine/SAIndex.h"
#include "gamedata/PackedTime.h"
#include "platform/sys/Clock.h"
#include "tests/kit/ManualClock.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/social/CLetter.h"

namespace mailboxdrawtest
{
namespace
{

constexpr uint32_t kClear = 0xFF000000;
// The sample list background and the hover bar: grey 160 at alpha 122.
constexpr uint32_t kListBackground = 0x3A3226, kBarGrey = 160, kBarAlpha = 122;
// Noon of 1 December 2026, UTC.
constexpr int64_t kNow = 1796126400;

struct Rgb
{
    uint32_t r, g, b;
};
constexpr Rgb kYellow{255, 255, 0}, kWhite{255, 255, 255};

class MailboxDrawTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        if (const char* tz = std::getenv("TZ"))
            savedZone = tz, hadZone = true;
        setenv("TZ", "UTC0", 1);
        tzset();
        ThePlayerData->ServerTimeOffset = 0;
        SYSTEM_TIME today = {};
        TimeToSystemTime(kNow, today);
        ThePlayerData->MailboxInfo.ServerDate = today;
    }
    void TearDown() override
    {
        ThePlayerData->ClearLetters();
        SAFreeIndex();
        RequestSwitchFixture::TearDown();
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void Add(uint32_t id, const char* text, const char* sender, uint32_t read)
    {
        auto* l = new POSTBOX_POSTINFO{};
        l->LetterId1 = id;
        std::snprintf(l->LetterText, sizeof l->LetterText, "%s", text);
        std::snprintf(l->SenderName, sizeof l->SenderName, "%s", sender);
        l->ReadFlag = read;
        TimeToSystemTime(kNow - 3600, l->SendDate);
        ThePlayerData->Letters.Add(l);
    }
    void Draw(const std::function<void()>& draw)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kClear, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        draw();
        TheRenderer.Device()->EndScene();
        uint32_t h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, width, h);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0xFFFFFFu; }
    int32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c) const
    {
        const uint32_t want = (c.r << 16) | (c.g << 8) | c.b;
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                n += Pixel(x, y) == want ? 1 : 0;
        return n;
    }

    platform::ScopedWallClock wall{kNow};
    std::string savedZone;
    bool hadZone = false;
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

// Row 0 the unread letter (the mailbox sorts unread first), row 1 the read one. The text, date and
// sender columns take the row's colour; the pointer over row 1 lays the bar over it and not over
// row 0.
TEST_F(MailboxDrawTest, UnreadRowsYellowReadRowsWhiteAndTheHoverBar)
{
    Add(1, "Read long ago", "ann", 1);
    Add(2, "Not yet read", "bob", 0);
    CLetter box;
    box.Init(0, 0);
    const int32_t x = box.x, y = box.y;
    const auto rowTop = [y](int32_t row) { return y + 70 + 29 * row; };

    MoveMouse(5, 5);
    box.Process(nullptr);
    ASSERT_EQ(box.hoveredRow, -1);
    Draw([&box] { box.Render(); });
    const struct
    {
        int32_t row;
        Rgb colour, other;
        const char* what;
    } rows[] = {{0, kYellow, kWhite, "unread"}, {1, kWhite, kYellow, "read"}};
    const struct
    {
        int32_t left, right;
        const char* what;
    } columns[] = {{32, 132, "text"}, {242, 330, "date"}, {410, 470, "sender"}};
    for (const auto& r : rows)
        for (const auto& c : columns)
        {
            SCOPED_TRACE(std::string(r.what) + " " + c.what);
            EXPECT_GT(Count(x + c.left, rowTop(r.row), x + c.right, rowTop(r.row) + 14, r.colour), 0);
            EXPECT_EQ(Count(x + c.left, rowTop(r.row), x + c.right, rowTop(r.row) + 14, r.other), 0);
        }
    // Left of the texts, inside the bar's band: the list background as it is.
    const int32_t probeX = x + 28;
    EXPECT_EQ(Pixel(probeX, y + 59 + 30 + 3), kListBackground);

    MoveMouse(x + 300, y + 59 + 30 + 15);
    box.Process(nullptr);
    ASSERT_EQ(box.hoveredRow, 1);
    Draw([&box] { box.Render(); });
    const uint32_t bar = Pixel(probeX, y + 59 + 30 + 3);
    for (int shift : {16, 8, 0})
    {
        const uint32_t under = (kListBackground >> shift) & 0xFF;
        const double want = (kBarGrey * kBarAlpha + under * (255 - kBarAlpha)) / 255.0;
        EXPECT_NEAR(double((bar >> shift) & 0xFF), want, 2.0) << "channel at bit " << shift;
    }
    EXPECT_EQ(Pixel(probeX, y + 59 + 3), kListBackground) << "row 0 without the bar";
    EXPECT_EQ(Pixel(probeX, y + 59 + 60 + 3), kListBackground) << "row 2 without the bar";
    EXPECT_EQ(Pixel(x + 26 + 454, y + 59 + 30 + 3), bar) << "the bar's right end";
    EXPECT_EQ(Pixel(x + 26 + 456, y + 59 + 30 + 3) == bar, false) << "455 pixels wide";
}

} // namespace
} // namespace mailboxdrawtest
