/*
 * Loads the system message table from a file of UTF-16 lines. Each line is converted to the
 * region's byte encoding and "//" lines are skipped, as are lines without a usable id. The quoted
 * text after the id is stored with SetSysMsgText. A missing file shows an error and asks the game
 * window to close.
 */
#include "shell/SysMsg.h"

#include "engine/SAFile.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "shell/QuotedArgument.h"
#include "shell/ShellUtil.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

constexpr const char* kSysMsgFile = "data/sysmsg-uni.txt";
constexpr size_t kLineUnits = 2048;
constexpr size_t kWorkSize = 2048;

// A one-button error box; escape returns the same result 1 as OK.
void ShowError(const char* text)
{
    platform::msgbox::Request r;
    r.caption = "ERROR";
    r.text = text;
    r.buttons.push_back({1, "OK"});
    r.escapeResult = 1;
    r.icon = platform::msgbox::Icon::Error;
    platform::msgbox::Show(r);
}

// Signed decimal id after optional blanks; false when there is none or it does not fit.
bool ParseId(const char* s, int32_t& id)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (*s < '0' || *s > '9')
        return false;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
    {
        v = v * 10 + (*s - '0');
        // The bound is INT32_MAX + 1 so that "-2147483648" still parses, while "2147483648" fails
        // below. Stopping here also keeps v far from int64 overflow. Bytes after the digits are
        // ignored.
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    id = static_cast<int32_t>(v);
    return true;
}

} // namespace

void LoadSysMsgTable()
{
    // The table is cleared first, so a missing file leaves it empty.
    ClearSysMsgTable();
    SAFHANDLE h = safopen(kSysMsgFile, "rb");
    if (!h)
    {
        ShowError("sysmsg-uni.txt Not Found!!!");
        platform::window::PostMessage(GameWindow, platform::window::WinMsg::Close, 0, 0);
        return;
    }
    char bom[2];
    // The first two bytes are dropped before any line is read.
    safread(bom, 1, 2, h);

    std::u16string line(kLineUnits, u'\0');
    std::string text(kWorkSize, '\0');
    for (;;)
    {
        // Zeroed before each read; the view below ends at the first zero unit.
        std::fill(line.begin(), line.end(), u'\0');
        if (!safgetws(line.data(), static_cast<int>(kLineUnits), h))
            break;
        std::u16string_view units(line.data());
        std::string bytes;
        if (ServiceRegion == 3)
        {
            // Region 3 converts to UTF-8 and cuts the bytes to the length SafePrefixLength gives
            // for a 2047-byte limit. Other regions use the region code page, and there a line of
            // 2047 bytes or more ends the whole load.
            bytes = platform::text::FromUtf16(units, platform::text::kCodePageUtf8);
            bytes.resize(
                platform::text::SafePrefixLength(bytes, kWorkSize - 1, platform::text::kCodePageUtf8));
        }
        else
        {
            bytes = platform::text::FromUtf16(units, GetRegionCodePage());
            if (bytes.size() + 1 >= kWorkSize)
                break;
        }
        if (bytes.size() >= 2 && bytes[0] == '/' && bytes[1] == '/')
            continue;
        int32_t id = 0;
        // An id of -1 is skipped like a line with no id.
        if (!ParseId(bytes.c_str(), id) || id == -1)
            continue;
        std::fill(text.begin(), text.end(), '\0');
        ParseQuotedArgument(text.data(), kWorkSize, bytes.c_str());
        // An empty quoted text reports an error but is still stored under its id.
        if (text[0] == '\0')
            ShowError("sysmsg-uni.txt Read Failed!!!");
        SetSysMsgText(id, text.c_str());
    }
    safclose(h);
}
