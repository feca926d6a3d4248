/*
 * Tests the capture of key bindings on the option sheet's two key pages. A press on a binding's
 * box starts a capture, which turns on KeyCaptureActive and the input's text entry. Key events are
 * then pushed and a frame run, and the test checks the working binding, the popup's kind and the
 * capture flags. Other tests check that each way of leaving a key page ends the capture, and that
 * page button 2 restores both pages' defaults. A last test uses the system's kernel
 * input-event-codes header as the list of keys and checks that each code from 1 to 83 is captured
 * as that code.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "tests/ui/sheets/SheetOptionTestKit.h"
#include "ui/sheets/KeyTable.h"

namespace
{

using sheettest::SheetOptionFixture;

class KeyCaptureTest : public SheetOptionFixture
{
protected:
    void OpenKeyPage(int32_t page)
    {
        // The page goes through PageRequest and ApplyPageRequest, as the sheet's own buttons do,
        // and PlacePanel runs before any ClickBox, which measures its boxes from PanelX and
        // PanelY.
        sheet->PageRequest = page;
        sheet->ApplyPageRequest();
        sheet->PlacePanel();
        ASSERT_EQ(sheet->Page, page);
    }
    // A press on a binding's box (the game page's layout: two columns of five, two blocks).
    void ClickBox(bool plusPage, int32_t binding)
    {
        // Example on the game page with binding 12: 12 % 10 is 2, which is below 5, so left is
        // 116, and 12 is at least 10, so top is 221 + 31 * (12 % 5) = 283. The press lands at
        // PanelX + 136, PanelY + 291. On the plus page, binding 3 is odd, so left is 285 and top
        // is 66 + 31 = 97.
        int32_t left = 0, top = 0;
        if (plusPage)
        {
            left = binding % 2 == 0 ? 116 : 285;
            top = 66 + 31 * (binding / 2);
        }
        else
        {
            left = binding % 10 < 5 ? 116 : 285;
            top = (binding < 10 ? 66 : 221) + 31 * (binding % 5);
        }
        Click(sheet->PanelX + left + 20, sheet->PanelY + top + 8);
    }
    // Reads the sheet's working set, where a capture stores its code, and not the KeyBindings
    // globals.
    int32_t Binding(bool plusPage, int32_t box) const
    {
        return plusPage ? sheet->Working.PlusKeys[size_t(box)] : sheet->Working.GameKeys[size_t(box)];
    }
};

TEST_F(KeyCaptureTest, CaptureRules)
{
    struct Case
    {
        const char* name;
        bool plusPage;
        int32_t box;
        std::vector<SDL_Scancode> keys;
        // A refused key leaves the box at its default code, which is why the refused cases expect
        // 30 for game box 0 and 79 for plus box 0.
        int32_t popup; // 0: none
        int32_t bindingAfter;
    };
    const std::vector<Case> cases = {
        {"F5 is reserved", false, 0, {SDL_SCANCODE_F5}, 11, 30},
        {"W is KEY1's", false, 0, {SDL_SCANCODE_W}, 10, 30},
        {"keypad 1 is ADD_KEY0's", false, 0, {SDL_SCANCODE_KP_1}, 10, 30},
        {"A is KEY0's, seen from the plus page", true, 0, {SDL_SCANCODE_A}, 10, 79},
        {"Escape binds KEY19", false, 19, {SDL_SCANCODE_ESCAPE}, 0, 1},
        {"Escape cancels on another box", false, 0, {SDL_SCANCODE_ESCAPE}, 0, 30},
        {"two keys at once: the lower code", false, 0, {SDL_SCANCODE_X, SDL_SCANCODE_Z}, 0, 44},
        {"Return binds", false, 0, {SDL_SCANCODE_RETURN}, 0, 28},
        {"a free key on the plus page", true, 3, {SDL_SCANCODE_Y}, 0, 21},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the default bindings, so a key bound in an earlier case is not
        // refused as taken in a later one.
        RestoreKeys();
        KeyBindings[19] = 25; // so that taking Escape shows
        OpenKeyPage(c.plusPage ? CSheetOption::PagePlusKeys : CSheetOption::PageKeys);
        ClickBox(c.plusPage, c.box);
        ASSERT_EQ(KeyCaptureActive, 1);
        EXPECT_EQ(TheInput->textEntryActive, 1);
        // The keys of a case are all pressed before the single frame, so "two keys at once" are
        // seen together. KeyCaptureEnter is read after that frame and before the releases.
        for (SDL_Scancode k : c.keys)
            testkit::PushKey(k, SDL_GetKeyFromScancode(k), true);
        MoveMouse(mouseX, mouseY);
        Frame();
        const bool enter = KeyCaptureEnter != 0;
        for (SDL_Scancode k : c.keys)
            testkit::PushKey(k, SDL_GetKeyFromScancode(k), false);
        MoveMouse(mouseX, mouseY);
        EXPECT_EQ(Binding(c.plusPage, c.box), c.bindingAfter);
        if (c.popup)
        {
            ASSERT_NE(sheet->Popup, nullptr);
            EXPECT_EQ(sheet->Popup->kind, c.popup);
            EXPECT_EQ(KeyCaptureActive, 1) << "a refused key leaves the box waiting";
        }
        else
        {
            EXPECT_EQ(sheet->Popup, nullptr);
            EXPECT_EQ(KeyCaptureActive, 0);
            EXPECT_EQ(TheInput->textEntryActive, 0);
            EXPECT_EQ(KeyCaptureEnded, 1);
            EXPECT_EQ(enter, c.bindingAfter == 28) << "the chat line stays shut on the frame of Return";
        }
        // Dropping the popup and going back to the menu page ends any capture still waiting, so
        // the next case starts with no capture.
        sheet->Popup.reset();
        sheet->PageRequest = CSheetOption::PageMenu;
        sheet->ApplyPageRequest();
    }
}

TEST_F(KeyCaptureTest, EveryWayOutOfAKeyPageEndsTheCapture)
{
    using Sheet = std::unique_ptr<CSheetOption>;
    struct Case
    {
        const char* name;
        // The leave functions take the unique_ptr by reference, so the last case can destroy the
        // sheet itself.
        void (*leave)(Sheet&);
    };
    const Case cases[] = {
        {"another page", [](Sheet& s) { s->PageRequest = 1, s->ApplyPageRequest(); }},
        {"the options hot key", [](Sheet& s) { s->OnOptionsHotKey(); }},
        {"released textures", [](Sheet& s) { s->ReleaseTextures(); }},
        {"the window deleted with its interface", [](Sheet& s) { s.reset(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sheet is opened again for each case because the previous case may have deleted it.
        Open();
        OpenKeyPage(CSheetOption::PageKeys);
        ClickBox(false, 4);
        ASSERT_EQ(KeyCaptureActive, 1);
        c.leave(sheet);
        EXPECT_EQ(KeyCaptureActive, 0);
        EXPECT_EQ(TheInput->textEntryActive, 0);
    }
}

TEST_F(KeyCaptureTest, ResetRestoresBothPages)
{
    for (int32_t page : {CSheetOption::PagePlusKeys, CSheetOption::PageKeys})
    {
        SCOPED_TRACE(page);
        OpenKeyPage(page);
        // Filling both working pages with codes that are not defaults makes any entry the reset
        // skips show up as a failure.
        sheet->Working.GameKeys.fill(99);
        sheet->Working.PlusKeys.fill(98);
        ClickPageButton(2);
        for (int32_t i = 0; i < kKeyBindingCount; ++i)
            EXPECT_EQ(sheet->Working.GameKeys[size_t(i)], DefaultKeyBindings[i]);
        for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
            EXPECT_EQ(sheet->Working.PlusKeys[size_t(i)], DefaultExtraKeyBindings[i]);
        // The index kept for game box 0 must follow the restored code 30.
        EXPECT_EQ(sheet->Working.GameKeyIndex[0], FindKeyIndex(30));
    }
}

// The kernel's key names as SDL names its scancodes, where the two differ.
std::string SdlNameOf(const std::string& kernel)
{
    // Only names that differ from SDL's are listed here. Two-letter keypad names and the remaining
    // cases are handled below.
    static const std::map<std::string, std::string> names = {
        {"ESC", "Escape"},
        {"MINUS", "-"},
        {"EQUAL", "="},
        {"BACKSPACE", "Backspace"},
        {"LEFTBRACE", "["},
        {"RIGHTBRACE", "]"},
        {"ENTER", "Return"},
        {"LEFTCTRL", "Left Ctrl"},
        {"SEMICOLON", ";"},
        {"APOSTROPHE", "'"},
        {"GRAVE", "`"},
        {"LEFTSHIFT", "Left Shift"},
        {"BACKSLASH", "\\"},
        {"COMMA", ","},
        {"DOT", "."},
        {"SLASH", "/"},
        {"RIGHTSHIFT", "Right Shift"},
        {"KPASTERISK", "Keypad *"},
        {"LEFTALT", "Left Alt"},
        {"CAPSLOCK", "CapsLock"},
        {"NUMLOCK", "Numlock"},
        {"SCROLLLOCK", "ScrollLock"},
        {"KPMINUS", "Keypad -"},
        {"KPPLUS", "Keypad +"},
        {"KPDOT", "Keypad ."},
    };
    if (auto it = names.find(kernel); it != names.end())
        return it->second;
    // A three-character keypad name such as KP7 becomes "Keypad 7".
    if (kernel.size() == 3 && kernel.compare(0, 2, "KP") == 0)
        return std::string("Keypad ") + kernel[2];
    if (kernel == "SPACE" || kernel == "TAB")
        return kernel == "SPACE" ? "Space" : "Tab";
    return kernel; // letters, digits, F1..F10
}

TEST_F(KeyCaptureTest, EveryKeyOfCodes1To83IsCapturedWithItsCode)
{
    std::ifstream header("/usr/include/linux/input-event-codes.h");
    // Machines without the kernel header skip this test instead of failing it.
    if (!header)
        GTEST_SKIP() << "no kernel input-event-codes header";
    const std::regex define(R"(^#define KEY_([A-Z0-9]+)\s+(\d+)\b)");
    std::map<int32_t, std::string> kernelNames;
    std::string line;
    while (std::getline(header, line))
    {
        std::smatch m;
        if (std::regex_search(line, m, define))
        {
            const int32_t code = std::stoi(m[2]);
            // Only the first define seen for each code in 1..83 is kept, so a later alias with the
            // same number does not replace the name.
            if (code >= 1 && code <= 83 && !kernelNames.count(code))
                kernelNames[code] = m[1];
        }
    }
    // One name for each of the 83 codes, otherwise the header did not parse as expected.
    ASSERT_EQ(kernelNames.size(), 83u);
    OpenKeyPage(CSheetOption::PageKeys);
    for (const auto& [code, name] : kernelNames)
    {
        SCOPED_TRACE(name);
        const SDL_Scancode scancode = SDL_GetScancodeFromName(SdlNameOf(name).c_str());
        ASSERT_NE(scancode, SDL_SCANCODE_UNKNOWN);
        // Clearing both working pages and the popup each round means no key is refused as already
        // bound, and an earlier popup is not mistaken for a new one.
        sheet->Working.GameKeys.fill(0);
        sheet->Working.PlusKeys.fill(0);
        sheet->Popup.reset();
        Key(scancode, true);
        // CaptureGameKey is called directly while the key is held, without clicking a box or
        // running a frame.
        const CSheetOption::KeyAnswer answer = sheet->CaptureGameKey();
        Key(scancode, false);
        // Code 1 is always expected to be accepted. Every other code that IsReservedKey names must
        // be refused with a popup of kind 11.
        if (code != 1 && IsReservedKey(code))
        {
            EXPECT_FALSE(answer.accepted);
            ASSERT_NE(sheet->Popup, nullptr);
            EXPECT_EQ(sheet->Popup->kind, 11);
            continue;
        }
        EXPECT_TRUE(answer.accepted);
        EXPECT_EQ(answer.code, code);
        EXPECT_STREQ(answer.label, KeyLabel(code));
    }
    sheet->Popup.reset();
}

} // namespace
