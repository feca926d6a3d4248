/*
 * Holds the one window-maker table and checks every row access by index: a write out of range is
 * dropped, a read out of range gives an empty maker or row, and Clear returns each row to empty.
 */
#include "ui/framework/WindowMakers.h"

#include "ui/framework/CWindow.h"

CWindowMakers WindowMakers;

namespace
{

// True only for 0 <= row < N, so a negative id or code never indexes the array; window ids up to
// 40 pass, since that array has 41 rows.
template <class Row, size_t N> bool InRows(const std::array<Row, N>&, int32_t row)
{
    return row >= 0 && size_t(row) < N;
}

} // namespace

void CWindowMakers::SetWindow(int32_t windowId, WindowMaker maker)
{
    if (InRows(m_windows, windowId))
        m_windows[size_t(windowId)] = maker;
}

void CWindowMakers::SetRequest(UiRequest request, RequestRow row)
{
    // A code outside 0..255 leaves the table untouched.
    if (const int32_t code = CodeOf(request); InRows(m_requests, code))
        m_requests[size_t(code)] = row;
}

WindowMaker CWindowMakers::Window(int32_t windowId) const
{
    return InRows(m_windows, windowId) ? m_windows[size_t(windowId)] : nullptr;
}

RequestRow CWindowMakers::Request(UiRequest request) const
{
    const int32_t code = CodeOf(request);
    return InRows(m_requests, code) ? m_requests[size_t(code)] : RequestRow{};
}

void CWindowMakers::Clear()
{
    m_windows.fill(nullptr);
    m_requests.fill(RequestRow{});
    m_petitionBox = nullptr;
    m_tutorial = nullptr;
    m_contextMenus = nullptr;
    m_raid = RaidRow{};
    m_timers = TimerRow{};
    m_notices = NoticeRow{};
    m_titleBar = nullptr;
    m_itemTooltip = ItemTooltipRow{};
    m_skillBox = SkillBoxRow{};
    m_hotkeys = nullptr;
}

// An empty or out-of-range row gives null without calling anything; otherwise the maker's own
// result, which may itself be null.
std::unique_ptr<CWindow> CWindowMakers::MakeWindow(int32_t windowId) const
{
    const WindowMaker maker = Window(windowId);
    return maker ? maker() : nullptr;
}

std::unique_ptr<CWindow> CWindowMakers::MakeTutorial(int32_t kind) const
{
    return m_tutorial ? m_tutorial(kind) : nullptr;
}
