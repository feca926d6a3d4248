#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CWindow.h"

// The current target at the top of the screen: its name in a colour of its level or side, its HP
// bar with a trail, for monsters the element icon and (by feature) the HP percentage, its active
// effects (feature 64), and the fading panel of the server's scout report. A monster target that
// dies, fades out or lies beyond 100 units is dropped here.
class CStatusInfoBar : public CWindow
{
public:
    static constexpr float kTargetRange = 100.0f;
    static constexpr uint32_t kScoutMs = 8000;
    static constexpr int32_t kMonsterBarLength = 140;
    static constexpr int32_t kOtherBarLength = 139;

    CStatusInfoBar();
    ~CStatusInfoBar() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    // The scout report arrived: its panel shows for the current target.
    void Reset() override;

    // A monster's HP percentage text (region 7 whole numbers), as drawn from the digit image.
    static void FormatMonsterPercent(char* out, size_t size, int32_t current, int32_t maximum,
                                     bool wholeNumbers);

    CImageQuad background, highlight, bar, elements, scoutPanel, digits;
    uint32_t scoutStart = 0;
    uint32_t scoutedTarget = 0;
    uint8_t scoutState = 0; // 0 hidden, 1 shown, 2 fading
    float scoutFade = 1.0f;
    float barTrail = 0.0f;
    // The highlight pulse; nothing sets its flag, so it never shows.
    float highlightLevel = 1.0f;
    uint8_t highlightRising = 0, highlightOn = 0;
    uint32_t trailTarget = 0;
    CInfoBox effectInfo;

private:
    void DrawScoutPanel();
    // The HP bar of width `exact` with its trail, for target `id`.
    void DrawBar(uint32_t id, int32_t exact);
    // A name of at most `size` bytes centred on the bar.
    void DrawName(const char* name, size_t size, GfxColour colour);
    // Returns the element value the icon takes from the monster record, or keeps `element`.
    bool DrawMonster(uint32_t id, int32_t& element);
    bool DrawCharacter(uint32_t id);
    bool DrawNpc(uint32_t id);
    void DrawTargetEffects(uint32_t id, uint32_t kind);
};
