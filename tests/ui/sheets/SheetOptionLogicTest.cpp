/*
 * Tests the options window's behaviour: graphics, sound and user settings preview at once, Cancel
 * and Reset undo them, and OK writes the profile ini and sometimes resets the device. It also
 * covers the drop-down lists, tips, the help page and the leave/quit countdown with the requests
 * it sends. The fixture pins the option globals in SetUp and puts the originals back in TearDown,
 * so each test starts from known levels. Captured network payloads are reduced to their opcodes
 * and compared in the order they were sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "engine/STexture.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/profile/Profile.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/ui/sheets/SheetOptionTestKit.h"
#include "world/CWorldMgr.h"

namespace
{

using sheettest::SheetOptionFixture;

// Reads the first two bytes little-endian, and a payload shorter than two bytes gives 0; for
// example "\x06\x05\x01" gives 0x06 | 0x05 << 8 = 0x0506.
uint16_t Opcode(const std::string& payload)
{
    return payload.size() < 2 ? 0 : uint16_t(uint8_t(payload[0]) | uint8_t(payload[1]) << 8);
}

// Keeps the order of capture, so the expected vectors also check the order in which requests went
// out.
std::vector<uint16_t> Opcodes(const testkit::CapturingSender& sender)
{
    std::vector<uint16_t> out;
    for (const std::string& p : sender.Payloads())
        out.push_back(Opcode(p));
    return out;
}

class SheetOptionLogicTest : public SheetOptionFixture
{
protected:
    // The base SetUp has already opened the sheet; the fixed values below are what later checks
    // rely on, such as GammaLevel 2 being written as GAMMA "2" and VolumeBgm staying 6 after a
    // Cancel.
    void SetUp() override
    {
        SheetOptionFixture::SetUp();
        // FullScreen is saved but not set here, because the drop-down test changes it and TearDown
        // must undo that.
        saved = {GammaLevel, RangeLevel, Color32, FullScreen, VolumeBgm, MouseSensitivity};
        GammaLevel = 2;
        RangeLevel = 1;
        Color32 = true;
        VolumeBgm = 6;
        MouseSensitivity = 3;
    }
    // Globals are restored before the base TearDown, which destroys the sheet.
    void TearDown() override
    {
        GammaLevel = saved.gamma;
        RangeLevel = saved.range;
        Color32 = saved.color32;
        FullScreen = saved.fullScreen;
        VolumeBgm = saved.bgm;
        MouseSensitivity = saved.sensitivity;
        SheetOptionFixture::TearDown();
    }
    // The device's gamma ramp at entry 1: 255 x the factor.
    static uint16_t Gamma()
    {
        GfxGammaRamp ramp;
        // Reads the ramp back from the device, so the checks see what actually reached the
        // renderer rather than the slider's value.
        TheRenderer.device->GetGammaRamp(&ramp);
        return ramp.red[1];
    }
    // A fresh press on an empty spot of the panel (no control there).
    void PressPanel() { Click(sheet->PanelX + 200, sheet->PanelY + 380); }
    // The "-" default tells a key that was never written apart from any value OK writes, so an
    // expected "-" means "not saved".
    std::string Ini(const char* section, const char* key)
    {
        return platform::profile::GetString(section, key, "-", ConfigIniPath);
    }

    struct
    {
        int32_t gamma, range;
        bool color32, fullScreen;
        int32_t bgm, sensitivity;
    } saved{};
};

TEST_F(SheetOptionLogicTest, GammaPreviewsCancelRestoresAndTheHotKeyKeepsItUnwritten)
{
    struct Case
    {
        const char* name;
        bool cancel; // else the options hot key
        uint16_t gammaAfter;
    };
    // 1.3f * 255.0f is about 331.5, so the uint16_t cast gives 331; Cancel puts the ramp back to
    // 255, while the hot key leaves the preview in place.
    const Case cases[] = {
        {"Cancel", true, 255},
        {"hot key", false, uint16_t(1.3f * 255.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a factor of 1.0, so the preview check does not depend on the case
        // before it.
        TheRenderer.SetGamma(1.0f);
        ClickMenu(1);
        ASSERT_EQ(sheet->Page, CSheetOption::PageGraphics);
        sheet->GraphicSliders[2].SetPos(4.0f);
        // The moved slider only reaches the renderer on a following press, which is why an empty
        // spot of the panel is pressed.
        PressPanel();
        EXPECT_EQ(Gamma(), uint16_t(1.3f * 255.0f)) << "the slider is seen at once";
        if (c.cancel)
            ClickPageButton(1);
        else
            sheet->OnOptionsHotKey();
        Frame();
        EXPECT_EQ(sheet->Page, CSheetOption::PageMenu);
        EXPECT_EQ(Gamma(), c.gammaAfter);
        // Neither way out stores the previewed level: GammaLevel keeps the 2 from SetUp and the
        // ini gets no GAMMA key.
        EXPECT_EQ(GammaLevel, 2);
        EXPECT_EQ(Ini("VIDEO", "GAMMA"), "-");
    }
}

TEST_F(SheetOptionLogicTest, GraphicsResetReachesTheRendererOnTheNextPress)
{
    TheRenderer.SetGamma(1.0f);
    ClickMenu(1);
    sheet->GraphicSliders[2].SetPos(4.0f);
    PressPanel();
    ASSERT_EQ(Gamma(), uint16_t(1.3f * 255.0f));
    // Reset moves the slider back to 2 at once, but the ramp keeps 1.3 until the next press;
    // resolution 1 and water off are also the reset values.
    ClickPageButton(2);
    EXPECT_FLOAT_EQ(sheet->GraphicSliders[2].GetValue(), 2.0f);
    EXPECT_EQ(Gamma(), uint16_t(1.3f * 255.0f));
    PressPanel();
    EXPECT_EQ(Gamma(), 255);
    EXPECT_EQ(sheet->Working.Resolution, 1);
    EXPECT_EQ(sheet->Working.Checks[1], false) << "WATER off";
}

TEST_F(SheetOptionLogicTest, SelectionTextureSliderAppliesAtOnceAndCancelTakesItBack)
{
    // The fixture does not save these texture globals, so the test saves and restores them itself.
    const int32_t level = TextureLevel, limit = TextureSizeLimit;
    TextureLevel = 2;
    TextureSizeLimit = -1;
    SetTextureSize(-1);
    ScreenState = StateSelect;
    Open();
    // On the selection screen the graphics button sits at a different place from the in-world menu
    // that ClickMenu assumes.
    Click(sheet->PanelX + 89 + 60, sheet->PanelY + 17 + 10);
    ASSERT_EQ(sheet->Page, CSheetOption::PageGraphics);
    sheet->GraphicSliders[3].SetPos(0.0f);
    PressPanel();
    // Slider position 0 applies both the texture size and its limit straight away, both 64.
    EXPECT_EQ(GetTextureSize(), 64);
    EXPECT_EQ(TextureSizeLimit, 64);
    MoveMouse(sheet->PanelX + 100, sheet->PanelY + 280);
    Frame();
    EXPECT_EQ(sheet->TipMessages[0], 0) << "no texture tip in the selection";
    ClickPageButton(1);
    EXPECT_EQ(GetTextureSize(), -1);
    EXPECT_EQ(TextureSizeLimit, -1);
    TextureLevel = level;
    TextureSizeLimit = limit;
    SetTextureSize(limit);
}

TEST_F(SheetOptionLogicTest, AResolutionTheListLacksHighlightsNothingAndWritesNoSize)
{
    TheGlobalDefine = nullptr; // no feature 38: five entries
    const int32_t layout = ScreenLayout;
    ScreenLayout = 6;
    ClickMenu(1);
    // A layout of 6 matches no entry in the list, so the working resolution is -1.
    EXPECT_EQ(sheet->Working.Resolution, -1);
    Click(sheet->PanelX + 100, sheet->PanelY + 90);
    EXPECT_EQ(sheet->ResolutionHighlight, -1);
    // A click outside the entries closes the list without changing the selection.
    Click(sheet->PanelX + 200, sheet->PanelY + 60); // closes the list on no entry
    EXPECT_FALSE(sheet->ResolutionListOpen);
    ClickPageButton(0);
    EXPECT_EQ(Ini("VIDEO", "SIZE_X"), "-");
    // OK still writes the other settings, but without a matched resolution no SIZE_X is written
    // and the device gets no Reset call.
    EXPECT_EQ(Ini("VIDEO", "GAMMA"), "2");
    auto* recording = dynamic_cast<GfxRecordingDevice*>(TheRenderer.device.get());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->CountCalls("Reset"), 0u);
    ScreenLayout = layout;
}

TEST_F(SheetOptionLogicTest, OkWithoutNewSizeOrDepthNeverResetsTheDevice)
{
    // An own character must exist so that the changed switches have a character to act on.
    ASSERT_NE(TheWorldMgr->CreateOwnCharacter(), nullptr);
    const bool water = WaterReflection, capes = ShowCapes, helmets = ShowHelmets;
    ClickMenu(1);
    sheet->GraphicSliders[1].SetPos(0.0f);
    // Water, capes and helmets switched: the characters rebuild what the switches show.
    for (int32_t box : {1, 2, 3})
        sheet->CheckBoxes[size_t(box)].pressState ^= 1;
    ClickPageButton(0);
    EXPECT_NE(WaterReflection, water);
    EXPECT_NE(ShowCapes, capes);
    EXPECT_NE(ShowHelmets, helmets);
    // The switched globals are put back right after the check, because the fixture does not
    // restore them.
    WaterReflection = water, ShowCapes = capes, ShowHelmets = helmets;
    EXPECT_EQ(sheet->Page, CSheetOption::PageMenu);
    // Range slider position 0 is written as "LOW" and sets RangeLevel 0, yet OK calls no device
    // Reset, since neither the size nor the depth changed.
    EXPECT_EQ(Ini("VIDEO", "RANGE"), "LOW");
    EXPECT_EQ(RangeLevel, 0);
    auto* recording = dynamic_cast<GfxRecordingDevice*>(TheRenderer.device.get());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->CountCalls("Reset"), 0u);
}

TEST_F(SheetOptionLogicTest, DropDownsPickAnEntryAndAWindowKeepsItsDepth)
{
    struct Case
    {
        const char* name;
        bool fullScreen;
        int32_t colorAfter;
    };
    // In full screen, picking "16bit" gives colour 0; a window keeps colour 1.
    const Case cases[] = {{"full screen", true, 0}, {"windowed", false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FullScreen = c.fullScreen;
        ClickMenu(1);
        ASSERT_EQ(sheet->Page, CSheetOption::PageGraphics);
        const int32_t px = sheet->PanelX, py = sheet->PanelY;
        Click(px + 100, py + 90); // the resolution box
        ASSERT_TRUE(sheet->ResolutionListOpen);
        // Entries start at py + 105 and are 15 pixels apart, so the third entry, index 2, is hit
        // at py + 140; hovering and running a frame first lets the list highlight it before the
        // click.
        MoveMouse(px + 100, py + 105 + 15 * 2 + 5); // the third entry
        Frame();
        Click(px + 100, py + 105 + 15 * 2 + 5);
        EXPECT_FALSE(sheet->ResolutionListOpen);
        // The list row is mapped through ResolutionEntry, so the working value is the entry's
        // index, not the row number.
        EXPECT_EQ(sheet->Working.Resolution, ResolutionEntry(2).index);

        Click(px + 240, py + 90); // the colour box
        ASSERT_TRUE(sheet->ColorListOpen);
        MoveMouse(px + 230, py + 108); // "16bit"
        Frame();
        Click(px + 230, py + 108);
        EXPECT_FALSE(sheet->ColorListOpen);
        EXPECT_EQ(sheet->Working.Color, c.colorAfter);
        // Cancel leaves the window on its menu without saving, so the next case opens the graphics
        // page afresh.
        ClickPageButton(1);
    }
}

TEST_F(SheetOptionLogicTest, SoundAndUserPagesPreviewCancelAndReset)
{
    ClickMenu(2);
    ASSERT_EQ(sheet->Page, CSheetOption::PageSound);
    sheet->SoundSliders[0].SetPos(3.0f);
    Frame();
    // The sound slider only changes the working set; after Cancel the global VolumeBgm keeps 6.
    EXPECT_EQ(sheet->Working.VolumeBgm, 3);
    ClickPageButton(1);
    EXPECT_EQ(sheet->Page, CSheetOption::PageMenu);
    EXPECT_EQ(VolumeBgm, 6);

    ClickMenu(3);
    ASSERT_EQ(sheet->Page, CSheetOption::PageUser);
    sheet->SensitivitySlider.SetPos(6.0f);
    Frame();
    // Mouse sensitivity, by contrast, reaches the input at once, and Reset applies 3 straight away
    // together with check box 0 pressed.
    EXPECT_EQ(TheInput->m_mouseSensitivity, 6);
    ClickPageButton(2); // Reset: sensitivity 3, applied at once
    EXPECT_EQ(TheInput->m_mouseSensitivity, 3);
    EXPECT_TRUE(sheet->CheckBoxes[0].pressState == 1);
    ClickPageButton(0);
    EXPECT_EQ(Ini("USER", "MOUSE_SENSITIVITY"), "3");
}

TEST_F(SheetOptionLogicTest, TipsOfTheUserPageStayOnTheScreen)
{
    ClickMenu(3);
    const CButton& box7 = sheet->CheckBoxes[7];
    MoveMouse(sheet->PanelX + box7.offsetX + 40, sheet->PanelY + box7.offsetY + 8);
    Frame();
    // Box 7 fills all three tip slots, while box 2 fills only the first and leaves the other two
    // at 0.
    EXPECT_EQ(sheet->TipMessages, (std::array<int32_t, 3>{3007, 3017, 3018}));
    const CButton& box2 = sheet->CheckBoxes[2];
    MoveMouse(sheet->PanelX + box2.offsetX + 5, sheet->PanelY + box2.offsetY + 8);
    Frame();
    EXPECT_EQ(sheet->TipMessages, (std::array<int32_t, 3>{3002, 0, 0}));
}

TEST_F(SheetOptionLogicTest, HelpPageScrollsTheChatTopicAcrossTwoImages)
{
    ClickMenu(6);
    ASSERT_EQ(sheet->Page, CSheetOption::PageHelp);
    EXPECT_EQ(sheet->HelpCategory, 0);
    EXPECT_EQ(sheet->HelpTopic, 0);
    const CButton& topic3 = sheet->TopicButtons[3];
    Click(sheet->PanelX + topic3.offsetX + 5, sheet->PanelY + topic3.offsetY + 5);
    EXPECT_EQ(sheet->HelpTopic, 3);
    // Topic 3 spans two images, which gives a scroll range of 400.
    EXPECT_FLOAT_EQ(sheet->HelpScrollBar.GetMax(), 400.0f);
    ClickPageButton(1);
    EXPECT_EQ(sheet->Page, CSheetOption::PageMenu);
}

TEST_F(SheetOptionLogicTest, LeaveAndQuitCountDownAndSendTheirRequests)
{
    struct Case
    {
        const char* name;
        int32_t button;
        uint16_t request;
        const char* text;
    };
    // Menu button 7 leaves and 8 quits, and each has its own request opcode and countdown text.
    const Case cases[] = {{"leave", 7, 0x0107, "leave in "}, {"quit", 8, 0x010D, "quit in "}};
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        own->ActionState = CharacterAction::Idle;
        testkit::CapturingSender sender;
        ClickMenu(c.button);
        Frame();
        EXPECT_EQ(Opcodes(sender), (std::vector<uint16_t>{0x0506})) << "the sit-down motion";
        // The sit-down request ends in 1; standing up, further below, sends the same opcode ending
        // in 0.
        EXPECT_EQ(sender.Last(), std::string("\x06\x05\x01", 3));
        own->ActionState = CharacterAction::Seated; // the server's echo seats the character
        sender.Clear();
        Frame();
        ASSERT_NE(sheet->Popup, nullptr);
        // Once the character is seated, one frame opens the popup and sends 0x010B followed by the
        // case's request.
        EXPECT_EQ(Opcodes(sender), (std::vector<uint16_t>{0x010B, c.request}));
        std::vector<std::string> shown;
        // At 1.0 s per frame each frame takes one second off the count; the elapsed time is set
        // back to 0.016 afterwards.
        FrameElapsed = 1.0f;
        for (int32_t i = 0; i < 12; ++i)
        {
            Frame();
            ASSERT_NE(sheet->Popup, nullptr);
            std::string text;
            for (const auto& run : sheet->Popup->GetLine(0)->runs)
                text += run.text;
            shown.push_back(text);
        }
        FrameElapsed = 0.016f;
        std::vector<std::string> expected;
        // The count from 10 to 0 gives eleven texts; together with the repeated last one they
        // match the twelve frames.
        for (int32_t v = 10; v >= 0; --v)
            expected.push_back(c.text + std::to_string(v));
        expected.push_back(expected.back()); // at 0.5 s and below the count rests
        EXPECT_EQ(shown, expected);

        // The options hot key ends the countdown: the sitting character stands up.
        sender.Clear();
        sheet->OnOptionsHotKey();
        EXPECT_EQ(sheet->Popup, nullptr);
        EXPECT_EQ(Opcodes(sender), (std::vector<uint16_t>{0x0506}));
        EXPECT_EQ(sender.Last(), std::string("\x06\x05\x00", 3));
        // The popup and page are only settled by a render after the hot key.
        sheet->Render(); // the rest of the frame of the hot key
        EXPECT_EQ(sheet->Page, CSheetOption::PageMenu);
    }
}

TEST_F(SheetOptionLogicTest, CancelExitOfAMountedCharacterReportsThePosition)
{
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    own->VehicleKind = 3;
    testkit::CapturingSender sender;
    ClickMenu(7);
    Frame(); // the sit-down motion
    // A VehicleKind of 3 counts as settled without a Seated echo, so the second frame already
    // opens the popup.
    Frame(); // riding counts as settled: the countdown starts
    ASSERT_NE(sheet->Popup, nullptr);
    sender.Clear();
    // The first cancel returns 1 and reports with 0x0501; the second finds nothing left to cancel
    // and returns 0.
    EXPECT_EQ(sheet->CancelExit(), 1);
    EXPECT_EQ(Opcodes(sender), (std::vector<uint16_t>{0x0501}));
    EXPECT_EQ(sheet->CancelExit(), 0) << "nothing left to cancel";
}

// A character that cannot sit does not leave: in the water no sit-down is asked for at all, on land
// a request the server never acts on is given up after five seconds; either way the system message
// says so, once, and the menu comes back, from which the same button, once the character is seated,
// starts the countdown.
TEST_F(SheetOptionLogicTest, LeaveAndQuitRefusedWhileTheCharacterCannotSit)
{
    // Gives the refusal message a known text so the log can be compared exactly.
    SetSysMsgText(456, "You cannot do that now.");
    struct Case
    {
        const char* name;
        int32_t button;
        bool swimming;
        std::vector<uint16_t> sent; // while the character does not sit
        int32_t framesToRefusal;    // of 0.5 s each, after the press
    };
    // While swimming no sit request goes out and the refusal comes on the first frame; on land the
    // refusal comes after 12 frames of 0.5 s.
    const Case cases[] = {
        {"leave while swimming", 7, true, {}, 1},
        {"quit while swimming", 8, true, {}, 1},
        {"leave, never seated", 7, false, {0x0506}, 12},
        {"quit, never seated", 8, false, {0x0506}, 12},
    };
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        own->ActionState = CharacterAction::Idle;
        own->InWater = c.swimming ? 1 : 0;
        testkit::MessageLogHook log;
        testkit::CapturingSender sender;
        ClickMenu(c.button);
        FrameElapsed = 0.5f;
        int32_t frames = 0;
        // The cap of 20 frames turns a refusal that never comes into a failed frame count instead
        // of an endless loop.
        while (log.lines.empty() && frames < 20)
        {
            Frame();
            ++frames;
        }
        FrameElapsed = 0.016f;
        EXPECT_EQ(frames, c.framesToRefusal);
        EXPECT_EQ(log.lines, (std::vector<std::pair<std::string, int32_t>>{{"You cannot do that now.", 17}}));
        EXPECT_EQ(Opcodes(sender), c.sent);
        EXPECT_EQ(sheet->Page, CSheetOption::PageMenu);
        EXPECT_EQ(sheet->Popup, nullptr);
        // One more frame shows that the refusal is not logged again.
        Frame();
        EXPECT_EQ(log.lines.size(), 1u) << "said once";

        // On land, seated by the server's echo: the same button starts the countdown.
        own->InWater = 0;
        sender.Clear();
        ClickMenu(c.button);
        Frame();
        own->ActionState = CharacterAction::Seated;
        Frame();
        ASSERT_NE(sheet->Popup, nullptr);
        const uint16_t request = c.button == 7 ? 0x0107 : 0x010D;
        EXPECT_EQ(Opcodes(sender), (std::vector<uint16_t>{0x0506, 0x010B, request}));
        // The hot key and a render end this countdown, so the next case starts again from the
        // menu.
        sheet->OnOptionsHotKey();
        sheet->Render();
        ASSERT_EQ(sheet->Page, CSheetOption::PageMenu);
    }
}

} // namespace
