#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "ui/framework/CWindow.h"

// What every window the interface manager owns does until its real class is built: a rectangle of
// its own colour that can be dragged, reads its position from its resolution section of
// CONFIG.INI when made and writes it back when deleted (when it has position keys), and returns
// from Process whatever `processResult` holds (tests set it). Each stand-in is a small class under
// the real window's name in its family's standins folder (ui/hud, ui/sheets, ui/social, ui/trade,
// ui/services; the framework's own windows in ui/framework/standins); the real class replaces it.
class CStandInWindow : public CWindow
{
public:
    CStandInWindow(int32_t defaultX, int32_t defaultY, int32_t w, int32_t h, GfxColour fill,
                   const char* positionKey = nullptr, int32_t shown = 1);
    ~CStandInWindow() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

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
