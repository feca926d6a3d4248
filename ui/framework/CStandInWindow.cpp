/*
 * The constructor sets the rectangle and visibility, builds the two position keys from the key
 * prefix and loads the saved position; the destructor saves it back. Process counts its calls and
 * returns 1 when DragMove reports nonzero, otherwise processResult.
 */
#include "ui/framework/CStandInWindow.h"

#include "render/CRenderer.h"

CStandInWindow::CStandInWindow(int32_t defaultX, int32_t defaultY, int32_t w, int32_t h, GfxColour fill,
                               const char* positionKey, int32_t shown)
    : colour(fill)
{
    x = defaultX;
    y = defaultY;
    width = w;
    height = h;
    visible = shown;
    if (positionKey)
    {
        m_keyX = std::string(positionKey) + "_POS_X";
        m_keyY = std::string(positionKey) + "_POS_Y";
    }
    LoadConfig();
}

CStandInWindow::~CStandInWindow()
{
    SaveConfig();
}

int32_t CStandInWindow::Process()
{
    ++processCount;
    // A drag takes precedence over whatever processResult holds.
    if (DragMove())
        return 1;
    return processResult;
}

void CStandInWindow::Render()
{
    if (visible)
        TheRenderer.DrawBox(float(x), float(y), float(width), float(height), colour);
}

void CStandInWindow::LoadConfig()
{
    // Without a position key both keys stay empty, so nothing is read or written.
    if (!m_keyX.empty())
        ReadPosition(m_keyX.c_str(), m_keyY.c_str(), 1);
}

void CStandInWindow::SaveConfig()
{
    if (!m_keyX.empty())
        WritePosition(m_keyX.c_str(), m_keyY.c_str());
}

void CStandInWindow::OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                             int32_t p5)
{
    events.push_back({windowId, type, p1, p2, p3, p4, p5});
}
