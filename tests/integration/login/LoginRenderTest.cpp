// Frames of the login screen drawn on the offscreen GL device with the sample data's flat-coloured
// images, pixels read back: the window, its buttons and texts at the places the layout formulas
// give, the fading window over the logo, each on-screen key's glyph cell found by its colour, and
// the server list's selection bar blended over the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/PixelCompare.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/LoginImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/login/CLogin.h"
#include "ui/login/LoginHelpers.h"

namespace
{

// The back buffer is large enough for every screen size tried; the screen's layout follows
// ScreenWidth and ScreenHeight alone.
constexpr int kBufferWidth = 1280, kBufferHeight = 1024;
constexpr uint32_t kClearColour = 0xFF102030;

// The feature table as each case wants it.
class LoginFeatureTable : public CGlobalDefine
{
public:
    explicit LoginFeatureTable(std::set<int32_t> on) : features(std::move(on)) {}
    bool IsDefined(int32_t featureId) override { return features.count(featureId) != 0; }
    std::set<int32_t> features;
};

struct LoginFrame : testkit::FrameImage
{
    bool White(int32_t x, int32_t y) const
    {
        const uint32_t c = At(x, y);
        return ((c >> 16) & 0xFF) >= 0xC0 && ((c >> 8) & 0xFF) >= 0xC0 && (c & 0xFF) >= 0xC0;
    }
    // The bounding box of the white pixels inside [x0, x1) x [y0, y1); left > right when none.
    struct Box
    {
        int32_t left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    };
    Box WhiteBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
    {
        Box b;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                if (White(x, y))
                {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
};

// src over dst at alpha a (0..255), as the source-alpha blend makes it, per channel.
uint32_t BlendOver(uint32_t src, uint32_t dst, uint32_t a)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
    {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

class LoginRender : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteLoginImages(folder);
        for (const mkdata::ArchiveMember& m : folder.Members())
            files[m.path] = std::vector<uint8_t>(m.bytes.begin(), m.bytes.end());
        CreateRenderer(false, kBufferWidth, kBufferHeight);
        TheRenderer.clearColour = kClearColour;
        TheNetWork = new CNetWork();
        FrameElapsed = 0.0f;
    }
    void TearDown() override
    {
        TheGlobalDefine = nullptr;
        delete TheNetWork;
        TheNetWork = nullptr;
        UiFixture::TearDown();
    }

    void UseFeatures(std::set<int32_t> on)
    {
        table = std::make_unique<LoginFeatureTable>(std::move(on));
        TheGlobalDefine = table.get();
    }

    // One frame of the screen, read back before it is presented.
    static LoginFrame Draw(CLogin& login)
    {
        LoginFrame f;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        // Stage 0 as the logo sequence leaves it: colour and alpha from the texture alone.
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        login.Render();
        TheRenderer.Device()->EndScene();
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(f.px, f.w, f.h), GFX_OK);
        return f;
    }

    ScopedServiceRegion region{7};
    std::unique_ptr<LoginFeatureTable> table;
};

// The window at (w / 2 - 111, h - h / 32 - 276), 50 lower with feature 23 above resolution index 0;
// OK, Cancel and the ticked save box at their places inside it; the account id and the password stars
// white from (84, 56) and (84, 81), the account id cut at 150 pixels.
TEST_F(LoginRender, WindowButtonsAndFieldsSitAtTheirFormulaPositions)
{
    struct Case
    {
        int32_t width, height, layout;
        std::set<int32_t> features;
        int32_t wx, wy;
    };
    const Case cases[] = {
        {800, 600, 0, {}, 800 / 2 - 111, 600 - 600 / 32 - 276},
        {1024, 768, 0, {23}, 1024 / 2 - 111, 768 - 768 / 32 - 276},
        {1024, 768, 1, {23}, 1024 / 2 - 111, 768 - 768 / 32 - 276 + 50},
        {1280, 1024, 2, {23}, 1280 / 2 - 111, 1024 - 1024 / 32 - 276 + 50},
        {1280, 1024, 2, {}, 1280 / 2 - 111, 1024 - 1024 / 32 - 276},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " index " +
                     std::to_string(c.layout) + (c.features.count(23) ? " keyboard" : ""));
        SetScreen(c.width, c.height, c.layout);
        UseFeatures(c.features);
        CLogin login;
        login.windowFade = 0.8f;
        ASSERT_EQ(CLogin::WindowX(), c.wx);
        ASSERT_EQ(CLogin::WindowY(), c.wy);
        loginui::SetTicked(login.saveIdBox, true);
        login.focus = 1;
        std::strcpy(login.accountId, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        std::strcpy(login.password, "abc");
        const LoginFrame f = Draw(login);
        const int32_t wx = c.wx, wy = c.wy;

        // The window's corners, and nothing of it just outside.
        EXPECT_EQ(testkit::RgbHex(f.At(wx, wy)), testkit::RgbHex(mkdata::kLoginWindowColour));
        EXPECT_EQ(testkit::RgbHex(f.At(wx + 255, wy + 255)), testkit::RgbHex(mkdata::kLoginWindowColour));
        EXPECT_NE(testkit::RgbHex(f.At(wx - 1, wy + 128)), testkit::RgbHex(mkdata::kLoginWindowColour));
        EXPECT_NE(testkit::RgbHex(f.At(wx + 256, wy + 128)), testkit::RgbHex(mkdata::kLoginWindowColour));
        EXPECT_NE(testkit::RgbHex(f.At(wx + 128, wy - 1)), testkit::RgbHex(mkdata::kLoginWindowColour));

        // Each control from its place: the buttons show their 65 x 25 (the sample strips hold the
        // button at the top left of each 128 x 32 row, the rest clear), the box its 16 x 16. The
        // window shows right around them.
        struct Control
        {
            const char* name;
            int32_t x, y, w, h;
            uint32_t colour, leftOf, rightOf;
        };
        const uint32_t window = mkdata::kLoginWindowColour;
        const Control controls[] = {
            {"OK", 37, 159, 65, 25, mkdata::kOkButtonRows[0], window, window},
            {"Cancel", 122, 159, 65, 25, mkdata::kCancelButtonRows[0], window, window},
            {"save id", 147, 102, 16, 16, mkdata::kCheckMarkColour, window, window},
        };
        for (const Control& k : controls)
        {
            SCOPED_TRACE(k.name);
            const int32_t x = wx + k.x, y = wy + k.y;
            for (auto [px, py] : {std::pair{x, y}, std::pair{x + k.w - 1, y}, std::pair{x, y + k.h - 1},
                                  std::pair{x + k.w - 1, y + k.h - 1}, std::pair{x + k.w / 2, y + k.h / 2}})
                EXPECT_EQ(testkit::RgbHex(f.At(px, py)), testkit::RgbHex(k.colour))
                    << px - wx << "," << py - wy;
            for (auto [px, py] : {std::pair{x + k.w / 2, y - 1}, std::pair{x + k.w / 2, y + k.h}})
                EXPECT_EQ(testkit::RgbHex(f.At(px, py)), testkit::RgbHex(window))
                    << px - wx << "," << py - wy;
            EXPECT_EQ(testkit::RgbHex(f.At(x - 1, y + k.h / 2)), testkit::RgbHex(k.leftOf));
            EXPECT_EQ(testkit::RgbHex(f.At(x + k.w, y + k.h / 2)), testkit::RgbHex(k.rightOf));
        }

        // The texts: white, starting at x 84 on their lines, the long account id cut at 150 pixels.
        const LoginFrame::Box account = f.WhiteBox(wx + 60, wy + 45, wx + 256, wy + 76);
        EXPECT_GE(account.left, wx + 84);
        EXPECT_LE(account.left, wx + 84 + 3);
        EXPECT_GE(account.top, wy + 56);
        EXPECT_LE(account.right, wx + 84 + 150 - 1);
        EXPECT_GE(account.right, wx + 84 + 150 - 20);
        const LoginFrame::Box stars = f.WhiteBox(wx + 60, wy + 77, wx + 140, wy + 100);
        EXPECT_GE(stars.left, wx + 84);
        EXPECT_LE(stars.left, wx + 84 + 3);
        EXPECT_GE(stars.top, wy + 81);
        EXPECT_LE(stars.top, wy + 81 + 10);
    }
}

// With feature 15 the window is drawn tinted with alpha = fade x 255 over what lies below (here the
// logo), and its buttons and texts only once the fade exceeds 0.75.
TEST_F(LoginRender, FadingWindowBlendsByItsFadeAndShowsItsControlsPast075)
{
    SetScreen(1024, 768, 1);
    UseFeatures({15});
    CLogin login;
    login.focus = 1;
    std::strcpy(login.accountId, "WWWW");
    const int32_t wx = 1024 / 2 - 111, wy = 768 - 768 / 32 - 276;
    // The 512 x 512 logo at (1024 / 2 - 256, 768 / 16) lies below the window's upper part.
    const int32_t underLogoX = wx + 10, underLogoY = wy + 10;
    ASSERT_LT(underLogoY, 768 / 16 + 512);
    struct Case
    {
        float fade;
        uint32_t alpha; // 0: the window is not drawn
        bool controls;
    };
    for (const Case& c : {Case{0.0f, 0, false}, Case{0.5f, 127, false}, Case{0.8f, 204, true}})
    {
        SCOPED_TRACE(c.fade);
        login.windowFade = c.fade;
        const LoginFrame f = Draw(login);
        const uint32_t want =
            c.alpha ? BlendOver(mkdata::kLoginWindowColour, mkdata::kLoginLogoNewColour, c.alpha)
                    : mkdata::kLoginLogoNewColour & 0xFFFFFFu;
        EXPECT_TRUE(testkit::ColourNear(f.At(underLogoX, underLogoY), want))
            << testkit::RgbHex(f.At(underLogoX, underLogoY)) << " want " << testkit::RgbHex(want);
        const uint32_t ok = f.At(wx + 37 + 32, wy + 159 + 12);
        EXPECT_EQ(ok == (mkdata::kOkButtonRows[0] & 0xFFFFFFu), c.controls) << testkit::RgbHex(ok);
        const LoginFrame::Box account = f.WhiteBox(wx + 60, wy + 45, wx + 256, wy + 76);
        EXPECT_EQ(account.right >= account.left, c.controls);
    }
}

// Glyph cells of the keyboard image in the image's order (backspace is character 8).
const char kGlyphOrder[] = "`1234567890-=\\\bqwertyuiop[]asdfghjkl;'zxcvbnm,./";

int32_t GlyphCellOf(uint8_t character)
{
    const char* at = std::strchr(kGlyphOrder, char(character));
    return at && character != 0 ? int32_t(at - kGlyphOrder) : -1;
}

// The keyboard image's cell colour under a point of a key drawn over the texture rectangle
// [left, right] x [top, bottom] of the 512 x 256 image (point sampling at the pixel's centre).
int32_t CellUnder(double localX, double localY, int32_t w, int32_t h, double left, double right, double top,
                  double bottom)
{
    const double tx = (left + (localX + 0.5) / w * (right - left)) * 512.0;
    const double ty = (top + (localY + 0.5) / h * (bottom - top)) * 256.0;
    // Far from a cell's edge, so that the expectation does not hang on rounding.
    EXPECT_GT(std::fmod(tx, 32.0), 1.0);
    EXPECT_LT(std::fmod(tx, 32.0), 31.0);
    EXPECT_GT(std::fmod(ty, 32.0), 1.0);
    EXPECT_LT(std::fmod(ty, 32.0), 31.0);
    return int32_t(ty / 32.0) * 16 + int32_t(tx / 32.0);
}

// Each of the 48 character keys shows its own glyph cell in its slot (32 x (slot mod 15),
// 32 x (slot div 15)) from the keyboard origin (w / 2 - 240, h / 3 + 20), and the four wide keys
// their rectangles of the image: opaque without feature 15, blended by the keyboard's alpha over
// the logo with it.
TEST_F(LoginRender, EachOnScreenKeyShowsItsGlyphCell)
{
    struct Case
    {
        std::set<int32_t> features;
        float keyboardAlpha;
        uint32_t alpha; // 255: opaque
    };
    const Case cases[] = {{{23}, 0.1f, 255}, {{15, 23}, 0.5f, 127}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        SetScreen(1024, 768, 1);
        UseFeatures(c.features);
        CLogin login;
        login.windowFade = 0.8f;
        ASSERT_NE(login.keyboard, nullptr);
        login.keyboard->alpha = c.keyboardAlpha;
        const int32_t ox = 1024 / 2 - 240, oy = 768 / 3 + 20;
        ASSERT_EQ(login.keyboard->originX, ox);
        ASSERT_EQ(login.keyboard->originY, oy);
        const LoginFrame f = Draw(login);
        // What lies below the keyboard: the clear colour, or the 512 x 512 logo with feature 15.
        const uint32_t below = c.features.count(15) ? mkdata::kLoginLogoNewColour : kClearColour;
        auto expect = [&](uint32_t cellColour) { return BlendOver(cellColour, below, c.alpha); };

        const auto& keys = login.keyboard->keys;
        ASSERT_EQ(keys.size(), 52u);
        for (int32_t slot = 0; slot < CSoftKeyboard::kCharacterKeys; ++slot)
        {
            const uint8_t value = keys[size_t(slot)]->value;
            const int32_t cell = GlyphCellOf(value);
            ASSERT_GE(cell, 0) << "slot " << slot << " value " << int(value);
            const uint32_t want = expect(mkdata::KeyboardCellColour(uint32_t(cell)));
            const int32_t x = ox + 32 * (slot % 15), y = oy + 32 * (slot / 15);
            for (auto [px, py] :
                 {std::pair{x + 1, y + 1}, std::pair{x + 16, y + 16}, std::pair{x + 30, y + 30}})
                EXPECT_TRUE(testkit::ColourNear(f.At(px, py), want))
                    << "slot " << slot << " '" << char(value) << "' at " << px - ox << "," << py - oy << ": "
                    << testkit::RgbHex(f.At(px, py)) << " want " << testkit::RgbHex(want);
        }

        struct WideKey
        {
            uint8_t value;
            int32_t x, y, w, h;
            double left, right, top, bottom;
        };
        const WideKey wide[] = {
            {CSoftKey::kCapsLock, 96, 128, 80, 32, 0.0, 0.1523, 0.505, 0.625},
            {CSoftKey::kShift, 0, 128, 96, 32, 0.0, 0.1875, 0.375, 0.5},
            {CSoftKey::kSpace, 176, 128, 160, 32, 0.25, 0.5625, 0.38, 0.5},
            {CSoftKey::kEnter, 403, 96, 76, 64, 0.8125, 0.9609, 0.38, 0.625},
        };
        for (const WideKey& k : wide)
        {
            SCOPED_TRACE(int(k.value));
            const int32_t lx = k.w / 2, ly = k.h / 4;
            const int32_t cell = CellUnder(lx, ly, k.w, k.h, k.left, k.right, k.top, k.bottom);
            const uint32_t want = expect(mkdata::KeyboardCellColour(uint32_t(cell)));
            const uint32_t got = f.At(ox + k.x + lx, oy + k.y + ly);
            EXPECT_TRUE(testkit::ColourNear(got, want))
                << "cell " << cell << ": " << testkit::RgbHex(got) << " want " << testkit::RgbHex(want);
        }
    }
}

// The selected row's bar, 240 x 19 at (31, 78) below the row's top, is 0xA0A0A0 at alpha 0x7A over
// the list's background; the other rows and the bar's surroundings show the background.
TEST_F(LoginRender, SelectionBarBlendsOverTheServerList)
{
    SetScreen(1024, 768, 1);
    UseFeatures({});
    SERVER_INFO servers[3] = {};
    for (uint8_t i = 0; i < 3; ++i)
    {
        servers[i].ServerId = uint8_t(i + 1);
        servers[i].Capacity = 100;
        servers[i].Name[0] = char('A' + i);
    }
    // The network object owns the list and frees it.
    TheNetWork->ServerList = new SERVER_INFO[3]{servers[0], servers[1], servers[2]};
    TheNetWork->ServerCount = 3;
    const uint32_t background = mkdata::kServerListColour & 0xFFFFFFu;
    const uint32_t bar = BlendOver(0xA0A0A0, background, 0x7A);
    const int32_t sx = 1024 / 2 - 156, sy = 768 - (768 / 20 + 450);
    for (int32_t row : {0, 2})
    {
        SCOPED_TRACE(row);
        CLogin login;
        login.showServerList = 1;
        login.selectServer.SelectRow(row);
        const LoginFrame f = Draw(login);
        for (int32_t r = 0; r < 3; ++r)
        {
            const int32_t top = sy + 22 * r;
            const uint32_t inside = r == row ? bar : background;
            // Corners and middle of the bar, clear of the row's texts at y + 82.
            for (auto [px, py] :
                 {std::pair{31, 78}, std::pair{150, 78}, std::pair{270, 78}, std::pair{150, 96}})
                EXPECT_TRUE(testkit::ColourNear(f.At(sx + px, top + py), inside))
                    << "row " << r << " at " << px << "," << py << ": "
                    << testkit::RgbHex(f.At(sx + px, top + py));
            for (auto [px, py] :
                 {std::pair{30, 80}, std::pair{271, 79}, std::pair{150, 77}, std::pair{150, 97}})
                EXPECT_TRUE(testkit::ColourNear(f.At(sx + px, top + py), background))
                    << "row " << r << " outside at " << px << "," << py << ": "
                    << testkit::RgbHex(f.At(sx + px, top + py));
        }
    }
}

} // namespace
