/*
 * Shows the text of notice.txt in a scrolling box with a check box and a close button. The
 * constructor builds the controls first and then reads the file. Process makes the text's top line
 * follow the scroll bar in the same frame. It returns 0 when the window should close, by the
 * cancel key or the close button, and saves the check box's state first in both cases.
 */
#include "ui/hud/CNoticeWindow.h"

#include <cstring>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "platform/text/TextCodec.h"
#include "shell/SettingsSave.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiShell.h"

using namespace uihelpers;

CNoticeWindow::CNoticeWindow()
{
    x = ScreenWidth / 2 - 165;
    y = ScreenHeight / 2 - 256;
    width = kWidth;
    height = kHeight;
    background.Load("data/interface", "notice.TGA", float(kWidth), float(kHeight));
    scrollBar.CreateFlat(x, y, 305, 45, 13, 386, 13, 13, 1, 0, 13, 13, 386 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x, y, 365, 508, 0, 60.0f);
    checkBox.Create(x, y, 123, 458, 16, 16, 16, 16, nullptr, "chat_check.tga", 3, TickOnly(), nullptr);
    closeButton.CreateClose(x, y, 304, 1, 2);
    LoadText();
}

CNoticeWindow::~CNoticeWindow()
{
    scrollBar.ReleaseSprites();
    checkBox.ReleaseSprites();
    closeButton.ReleaseSprites();
}

std::string CNoticeWindow::ReadText(std::FILE* file)
{
    std::string joined;
    char line[kLineBytes + 1];
    // Reads chunks of up to kLineBytes. The limit is checked before each chunk, so the text can
    // pass kTextBytes by one chunk before the final cut. A chunk ending in CR LF is changed to end
    // in a single LF.
    while (joined.size() < kTextBytes && std::fgets(line, sizeof line, file))
    {
        size_t n = std::strlen(line);
        if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n')
        {
            line[n - 2] = '\n';
            --n;
        }
        joined.append(line, n);
    }
    // The final length comes from SafePrefixLength, given kTextBytes and the region code page.
    joined.resize(platform::text::SafePrefixLength(joined, kTextBytes, platform::text::RegionCodePage()));
    return joined;
}

void CNoticeWindow::LoadText()
{
    std::string joined;
    // Without a notice.txt, the box shows an empty text.
    if (std::FILE* file = std::fopen("notice.txt", "rbe"))
    {
        joined = ReadText(file);
        std::fclose(file);
    }
    text.Clear();
    text.Create(x, y, 21, 51, 280, kVisibleLines, 255, 255, 255);
    text.SetKeepLeadingSpaces(1);
    text.SetText(joined.c_str());
    text.alpha = 1.0f;
    // The scroll range is the text's line count, with kVisibleLines on view.
    scrollBar.SetRange(float(text.lineCount), float(kVisibleLines));
}

// A ticked box stores SHOW_MESSAGE_NOTICE as FALSE, and an unticked one as TRUE.
void CNoticeWindow::SaveSetting()
{
    ::SaveSetting("INTERFACE", "SHOW_MESSAGE_NOTICE", Ticked() ? "FALSE" : "TRUE");
}

int32_t CNoticeWindow::Process()
{
    scrollBar.Update(x, y);
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Update(x, y);
    checkBox.Update(x, y);
    // The cancel key does not close the window while the text input holds text.
    const bool composing = TheTextInput && TheTextInput->GetLength(false, true) > 0;
    if (!composing && CancelKeyPressed())
    {
        PlayInterfaceSound(kWindowSound);
        SaveSetting();
        return 0;
    }
    if (closeButton.Update(x, y))
    {
        SaveSetting();
        return 0;
    }
    return 1;
}

void CNoticeWindow::Render()
{
    background.DrawTinted(0xFFFFFFFF, float(x), float(y));
    text.Render(x, y, 1, 0xFF2A2A2A);
    scrollBar.Render(x, y);
    checkBox.Render(x, y);
    closeButton.Render(x, y);
}
