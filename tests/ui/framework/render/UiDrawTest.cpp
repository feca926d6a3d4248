#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInterfaceMgr.h"

namespace
{

// Frames drawn on OpenGL (offscreen Mesa) with the sample data's interface images.
class UiDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        for (const auto& member : folder.Members())
            files[member.path] = std::vector<uint8_t>(member.bytes.begin(), member.bytes.end());
        CreateRenderer(false, 1024, 768);
    }
    void BeginFrame()
    {
        RenderDevice->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        RenderDevice->BeginScene();
        TheRenderer.Begin2D();
    }
    uint32_t Pixel(int x, int y)
    {
        RenderDevice->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        if (RenderDevice->ReadBackBuffer(pixels, w, h) != GFX_OK || x >= int(w) || y >= int(h))
            return 0xDEADBEEF;
        return pixels[size_t(y) * w + size_t(x)] & 0x00FFFFFF;
    }
    static uint32_t Scaled(uint32_t argb, float f)
    {
        auto c = [&](int shift) { return uint32_t(float((argb >> shift) & 0xFF) * f + 0.5f) << shift; };
        return c(16) | c(8) | c(0);
    }
    static void ExpectNear(uint32_t got, uint32_t want, const char* what)
    {
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2)
                << what << std::hex << " got " << got << " want " << want;
    }
};

TEST_F(UiDrawTest, ButtonShowsTheRowOfItsState)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool enabled, selected, hover, down;
        uint32_t colour;
        float alpha;
    } cases[] = {
        {"normal", 1, true, false, false, false, mkdata::kOkButtonRows[0], 1.0f},
        {"hover", 1, true, false, true, false, mkdata::kOkButtonRows[1], 1.0f},
        {"pressed", 1, true, false, true, true, mkdata::kOkButtonRows[2], 1.0f},
        {"selected", 1, true, true, false, false, mkdata::kOkButtonRows[3], 1.0f},
        {"disabled type 4", 4, false, false, true, false, mkdata::kOkButtonRows[3], 0.6f},
    };
    for (const Case& c : cases)
    {
        Mouse(0, 0, false);
        CButton b;
        b.CreateFromStrip(200, 100, 20, 10, 128, 32, 65, 25, nullptr, "ok_button.tga", 128, 128, c.type,
                          0.0f);
        b.SetClickSound(0);
        b.SetDisabledAlpha(0.6f);
        b.Enable(c.enabled);
        b.SetSelected(c.selected);
        Mouse(c.hover ? 230 : 600, c.hover ? 120 : 600, c.down);
        b.UpdateAtStoredPos();
        BeginFrame();
        b.Render(200, 100);
        ExpectNear(Pixel(220 + 64, 110 + 16), Scaled(c.colour, c.alpha), c.name);
    }
}

TEST_F(UiDrawTest, UvSheetCellsByPixelRectangles)
{
    const int32_t w = mkdata::kUvSheetCellWidth;
    CButton::PixelRects rects{};
    for (int32_t s = 0; s < 5; ++s)
        rects[size_t(s)] = {s * w, 0, (s + 1) * w, 32};
    CButton b;
    b.CreateFromPixelRects(0, 0, 300, 300, 48, 32, 48, 32, nullptr, "button_states.tga", 256, 32, 1, rects);
    b.SetClickSound(0);
    Mouse(600, 600, false);
    b.UpdateAtStoredPos();
    BeginFrame();
    b.Render(0, 0);
    ExpectNear(Pixel(324, 316), mkdata::kUvSheetCells[0], "state 0");
    Mouse(310, 310, false);
    b.UpdateAtStoredPos();
    BeginFrame();
    b.Render(0, 0);
    ExpectNear(Pixel(324, 316), mkdata::kUvSheetCells[1], "state 1");
}

TEST_F(UiDrawTest, OverlapShowsTheFrontWindow)
{
    CInterfaceMgr mgr;
    CStandInWindow* windows[] = {mgr.sheetStatus.get(), mgr.sheetItem.get(), mgr.sheetSkill.get()};
    const int32_t origins[][2] = {{450, 350}, {480, 380}, {420, 330}};
    for (int i = 0; i < 3; ++i)
    {
        windows[i]->visible = 1;
        windows[i]->x = origins[i][0];
        windows[i]->y = origins[i][1];
        windows[i]->width = windows[i]->height = 200;
    }
    BeginFrame();
    mgr.Render();
    ExpectNear(Pixel(500, 400), windows[0]->colour, "status sheet in front");

    mgr.BringToFront(windows[2]);
    BeginFrame();
    mgr.Render();
    ExpectNear(Pixel(500, 400), windows[2]->colour, "skill sheet brought to the front");
    // Where only the item sheet lies, it shows.
    BeginFrame();
    mgr.Render();
    ExpectNear(Pixel(670, 570), windows[1]->colour, "item sheet alone");
}

} // namespace
