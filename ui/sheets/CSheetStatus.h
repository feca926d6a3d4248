#pragma once

#include <array>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"

class CPlayerData;

// The own character's sheet: name, level, class, kill-rank title, growth mode, experience, the six
// stats with their bonuses, HP, MP and SP, element, attack and defence values, speed grades and the
// kill and duel counters, all read from the player data and the own character every frame and
// never kept. Its second mode, the stat point panel left of it, spreads the unspent stat points
// over the stats and sends them in one request; nothing changes before the server answers.
class CSheetStatus : public CWindow, public IFrameWindow
{
public:
    static constexpr int32_t kWidth = 277, kHeight = 465;
    static constexpr int32_t kPanelWidth = 132;
    // The stats in the order of the item records' bonuses and the craft text's digit pairs.
    enum Stat : int32_t
    {
        StatStr,
        StatDex,
        StatRec,
        StatInt,
        StatWis,
        StatLuc,
        StatCount
    };
    // The panel's rows: STR, REC, INT, WIS, DEX, LUC, as stats.
    static constexpr std::array<int32_t, StatCount> kRowStat = {StatStr, StatRec, StatInt,
                                                                StatWis, StatDex, StatLuc};

    // What the equipment, its gems and craft texts and the active effects add up to. Sums of 32-bit
    // server values and table values, kept in 64 bits; the sheet clamps them when it shows them.
    struct Totals
    {
        std::array<int64_t, StatCount> bonus{};
        int64_t attackMin = 0, attackMax = 0;
        int64_t magicMin = 0, magicMax = 0;
        int64_t defence = 0, magicDefence = 0;
        uint8_t element = 0;
    };
    // The active effects are walked with the map's cursor.
    static Totals ComputeTotals(CPlayerData& pd);
    // The stat's base value in the player data.
    static uint16_t BaseStat(const CPlayerData& pd, int32_t stat);
    // The index of the kill-rank title (0 .. 30), -1 below one kill.
    static int32_t KillTitleIndex(uint32_t kills);
    // A value as the sheet shows it: clamped to the 32-bit range.
    static int32_t Shown(int64_t value);

    CSheetStatus();
    ~CSheetStatus() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    // IFrameWindow: opening loads the images and buttons and starts in the normal mode; closing
    // gives them back.
    void LoadTextures() override;
    void ReleaseTextures() override;

    // Panel mode: the remaining points taken from the player data and nothing pending.
    void OpenPanel();

    std::array<uint16_t, StatCount> pending{}; // by panel row
    int32_t remaining = 0;
    uint8_t panelMode = 0;
    CImageQuad Background;
    CImageQuad Bars;
    CButton PanelTab, OkButton, CancelButton;
    // Plus for rows 0 .. 5, then minus for rows 0 .. 5.
    std::array<CButton, 12> StatButtons;
    CButton CloseButton;
    // Where the sheet draws this frame: the panel's left edge in panel mode, else the window.
    int32_t drawX = 0, drawY = 0, panelOffset = 0;

private:
    void UpdateLayout();
    int32_t ProcessPanel();
    void ClosePanel();
    void RenderRows(CPlayerData& pd);
    void RenderPanel(const CPlayerData& pd);
};
