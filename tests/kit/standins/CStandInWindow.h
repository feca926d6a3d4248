#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "render/CRenderer.h"
#include "ui/framework/CWindow.h"

// What every window the interface manager owns does until its real class is built: a rectangle of
// its own colour that can be dragged, reads its position from its resolution section of
// CONFIG.INI when made and writes it back when deleted (when it has position keys), and returns
// from Process whatever `processResult` holds (tests set it). Each stand-in is a small class under
// the real window's name in this folder; the tests install it in the real class's place.
class CStandInWindow : public CWindow
{
public:
    CStandInWindow(int32_t defaultX, int32_t defaultY, int32_t w, int32_t h, GfxColour fill,
                   const char* positionKey = nullptr, int32_t shown = 1)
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
        CStandInWindow::LoadConfig();
    }
    ~CStandInWindow() override { CStandInWindow::SaveConfig(); }

    int32_t Process() override
    {
        ++processCount;
        if (DragMove())
            return 1;
        return processResult;
    }
    void Render() override
    {
        if (visible)
            TheRenderer.DrawBox(float(x), float(y), float(width), float(height), colour);
    }
    void LoadConfig() override
    {
        if (!m_keyX.empty())
            ReadPosition(m_keyX.c_str(), m_keyY.c_str(), 1);
    }
    void SaveConfig() override
    {
        if (!m_keyX.empty())
            WritePosition(m_keyX.c_str(), m_keyY.c_str());
    }
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override
    {
        events.push_back({windowId, type, p1, p2, p3, p4, p5});
    }

    GfxColour colour;
    int32_t processResult = 0;
    int32_t processCount = 0;
    // A service window's open sub-dialog, which the cancel key closes first.
    int32_t subDialogOpen = 0;
    // What the manager handed an on-demand window when it opened it: the talk target (name, NPC
    // type, NPC id) and the initialising values of its row (mode, NPC object id, ...).
    void SetNpc(const char* name, int32_t type, int32_t id)
    {
        npcName = name ? name : "";
        npcType = type;
        npcId = id;
    }
    void Init(std::vector<int32_t> values) { initValues = std::move(values); }
    std::string npcName;
    int32_t npcType = -1, npcId = -1;
    std::vector<int32_t> initValues;
    // The events delivered to this window: window id, type, p1 to p5.
    std::vector<std::array<int32_t, 7>> events;

private:
    std::string m_keyX, m_keyY;
};
