#include "ui/framework/CWindow.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/CInput.h"
#include "platform/profile/Profile.h"
#include "shell/SettingsSave.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

namespace
{

constexpr const char* kFallbackSection = "INTERFACE_1024X768";
// A value line never holds a line break, so this default tells a missing key from an empty one.
constexpr const char* kMissing = "\n";

bool ReadConfigInt(const std::string& section, const char* key, int32_t& value)
{
    std::string text = platform::profile::GetString(section, key, kMissing, ConfigIniPath);
    if (text == kMissing)
        return false;
    value = CWindow::ParseConfigInt(text);
    return true;
}

// Positions come from a file the player edits and may sit at the ends of the 32-bit range, so
// the far edges are taken in 64 bits.
bool Inside(int32_t mx, int32_t my, const CWindow& w)
{
    return w.x <= mx && int64_t(mx) <= int64_t(w.x) + w.width && w.y <= my &&
           int64_t(my) <= int64_t(w.y) + w.height;
}

} // namespace

std::string CWindow::PositionSection(int32_t screenLayout, int32_t screenWidth, int32_t screenHeight)
{
    static const char* const kSections[] = {
        "INTERFACE_800X600",   "INTERFACE_1024X768",  "INTERFACE_1280X1024", "INTERFACE_1360X768",
        "INTERFACE_1920X1200", "INTERFACE_1680X1050", "INTERFACE_1280X720",  "INTERFACE_1600X900",
    };
    if (screenLayout >= 0 && screenLayout < int32_t(std::size(kSections)))
        return kSections[screenLayout];
    char name[64];
    std::snprintf(name, sizeof name, "INTERFACE_%dX%d", int(screenWidth), int(screenHeight));
    return name;
}

std::string CWindow::CurrentPositionSection()
{
    return PositionSection(ScreenLayout, ScreenWidth, ScreenHeight);
}

int32_t CWindow::ParseConfigInt(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    if (end == begin)
        return 0;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value); // strtoll saturates on overflow, which the clamps above then take
}

std::string CWindow::ReadPosition(const char* keyX, const char* keyY, int32_t clamp)
{
    std::string section = CurrentPositionSection();
    int32_t value = 0;
    if (ReadConfigInt(section, keyX, value))
        x = value;
    else if (ReadConfigInt(kFallbackSection, keyX, value))
    {
        x = value;
        // A window placed only in the fall-back section takes all of its keys from there.
        section = kFallbackSection;
    }
    if (ReadConfigInt(section, keyY, value) || ReadConfigInt(kFallbackSection, keyY, value))
        y = value;
    if (clamp == 1)
        ClampToScreen();
    return section;
}

std::string CWindow::WritePosition(const char* keyX, const char* keyY)
{
    std::string section = CurrentPositionSection();
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(x));
    SaveSetting(section.c_str(), keyX, text);
    std::snprintf(text, sizeof text, "%d", int(y));
    SaveSetting(section.c_str(), keyY, text);
    return section;
}

void CWindow::ClampToScreen()
{
    if (int64_t(x) + width > ScreenWidth)
        x = ScreenWidth - width;
    else if (x < 0)
        x = 0;
    if (int64_t(y) + height > ScreenHeight)
        y = ScreenHeight - height;
    else if (y < 0)
        y = 0;
}

void CWindow::ReloadPosition()
{
    LoadConfig();
    ClampToScreen();
}

int32_t CWindow::DragMove()
{
    if (visible == 0 || locked == 1)
        return 0;
    const UiMouseState mouse = UiMouse();
    const int32_t state = mouse.left;
    if (state == CInput::Idle)
    {
        dragging = 0;
        return 0;
    }
    if (state == CInput::Released)
    {
        const int32_t wasDragging = dragging;
        dragging = 0;
        return wasDragging ? 1 : 0;
    }
    const int32_t mx = mouse.x;
    const int32_t my = mouse.y;
    if (mouse.FreshPress() && Inside(mx, my, *this))
    {
        if (!dragging)
        {
            dragOffsetX = mx - x;
            dragOffsetY = my - y;
            dragging = 1;
        }
        return 1;
    }
    if (!dragging)
        return 0;
    // The offsets were taken inside the window, so these stay near the screen.
    x = mx - dragOffsetX;
    y = my - dragOffsetY;
    ClampToScreen();
    return 1;
}
