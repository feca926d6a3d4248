#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/GfxTypes.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/InfoLineSink.h"

class CImageQuad;
class ItemTooltipSource;
struct ITEM_INFO;

// The information box a window shows while the mouse rests on one of its items or skills, and the
// icon drawing of every window. The icon atlases and the two shared text boxes belong to the whole
// process: the interface manager loads them when it is built and releases them when it goes.
class CInfoBox
{
public:
    // The box that a window draws with DrawLine formats each line into this many bytes.
    static constexpr size_t kLineBytes = 256;
    static constexpr int32_t kSkillAtlases = 10;
    static constexpr int32_t kItemAtlases = 41;
    static constexpr int32_t kGrades = 16;

    CInfoBox() = default;
    CInfoBox(const CInfoBox&) = delete;
    CInfoBox& operator=(const CInfoBox&) = delete;

    // Every atlas (the grade frames only with feature 47), the shared text boxes' line height and
    // the box widths. Returns 1.
    static int32_t LoadIcons();
    static void ReleaseIcons();
    // True while the atlases are loaded.
    static bool IconsLoaded();
    // The bag image: the icon of cell 255 and the quad DrawColorBox fills.
    static CImageQuad* BagImage();

    // `typeId` of type 200 is a cash-product icon number (0..1999); of other types an item id.
    static void DrawItemIcon(GfxColour colour, int32_t x, int32_t y, uint8_t type, uint16_t typeId,
                             uint8_t count, int32_t small, int32_t enabled);
    static void DrawSkillIcon(GfxColour colour, int32_t x, int32_t y, uint16_t skillId, uint8_t level,
                              int32_t enabled);
    static void DrawSkillIconSized(GfxColour colour, int32_t x, int32_t y, uint16_t skillId, uint8_t level,
                                   int32_t width, int32_t height);
    static void DrawSubIcon(GfxColour colour, int32_t x, int32_t y, int32_t n);

    // The skill boxes of the skill named by skillId/skillLevel, through the window-maker table's
    // skill box row; while it is empty nothing is shown.
    void ShowSkillInfo();
    void ShowBuffInfo(int32_t days, int32_t hours, int32_t minutes, int32_t seconds);
    // A null text draws the frame alone.
    void ShowText(const char* text);
    // The item tooltip of the item named by itemType/itemTypeId: drawn (null sink) or handed line
    // by line to the sink; then, with feature 39, the box of the item equipped in its slot (unless
    // that is the item shown). The
    // builder is the window-maker table's item tooltip row; while it is empty nothing is shown.
    void ShowItemInfo(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind,
                      int32_t unused1, int32_t unused2, const InfoLineSink& sink);
    void ShowEquippedCompare();
    // Whether the item the box shows is the one worn in its own equipment slot (the equipment
    // window's cell): the comparison box would show the same item again, so it is left out.
    bool ShowsWornItem(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind) const;
    void BuildItemInfo(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind,
                       const InfoLineSink& sink, int32_t comparison);

    // Formats one line into kLineBytes bytes and draws it in the default font. The format is
    // always this program's own; names and texts are its arguments.
    static void DrawLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, int32_t ignored,
                         int32_t lineIndex, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 8, 9)))
#endif
        ;
    // vsnprintf into `size` bytes: a longer text is cut, never overrun.
    static void Format(char* out, size_t size, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    // A cast time of quarter seconds as "label: time unit": whole seconds, else two or one places.
    static void FormatCastTime(char* out, size_t size, const char* label, const char* unit, uint8_t quarters);
    // The drawing sink of the box: the text drawn as it is.
    static void DrawLineText(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, int32_t ignored,
                             int32_t lineIndex, const char* text);

    // The atlas and cell an item icon uses; false when it draws nothing. `atlas` is a name for the
    // tests and the log ("icon/03.dds"); `perRow` the cells per row.
    struct IconCell
    {
        const char* file = nullptr;
        int32_t cell = 0;
        int32_t perRow = 4;
        bool bag = false;
    };
    static bool FindItemIconCell(uint8_t type, uint16_t typeId, IconCell& out);
    // The skill atlas (1..10) and cell of a skill icon; false when it draws nothing.
    static bool FindSkillIconCell(uint16_t skillId, uint8_t level, int32_t& atlas, int32_t& cell);
    // Where a box of size w x h goes at the mouse.
    static void PlaceAtMouse(int32_t w, int32_t h, int32_t& x, int32_t& y);
    // The name colour of an item grade.
    static void GradeColour(int32_t grade, uint8_t& r, uint8_t& g, uint8_t& b);

    int32_t shown = 0;
    uint8_t itemType = 0;
    uint8_t itemTypeId = 0;
    uint16_t skillId = 0;
    uint8_t skillLevel = 0;
    int32_t mainWidth = 0;
    // The window whose own item this box describes for the source kinds 7, 8, 10 and 11
    // (ItemTooltipSource.h), set by the window that makes the box; it is also told where lines
    // handed to a sink were placed. Null in the boxes of every other window.
    ItemTooltipSource* lender = nullptr;
    std::string lastDescription;
    CStaticText descriptionText;
    CStaticText skillDescriptionText; // the description of the skill boxes

private:
    void LayOutDescription(const char* text);
};

// Width of the skill, buff, text and item boxes: 200 after LoadIcons; the item box sets 150 or 170
// in service regions 0 and 1. It is one width for every box of every window, kept with the icon
// atlases that LoadIcons fills: in those regions a skill, buff or text box drawn after an item box
// keeps the item box's width until the next LoadIcons, as it always has.
int32_t& InfoBoxWidth();
// The wrap width of the boxes' texts.
constexpr int32_t InfoBoxTextWidth = 185;

// A solid alpha-blended rectangle in one ARGB colour.
void DrawColorBox(GfxColour colour, int32_t x, int32_t y, int32_t width, int32_t height);
// The time bars under a 32-pixel icon and beside the casting display.
void DrawIconTimeBar(GfxColour colour, int32_t x, int32_t y, uint32_t total, uint32_t remaining);
void DrawVerticalTimeBar(GfxColour colour, int32_t x, int32_t y, uint32_t total, uint32_t remaining);
// The cooldown clock over a 32- or 16-pixel icon cell, always in translucent red.
void DrawCooldownSweep32(GfxColour colour, int32_t x, int32_t y, uint32_t total, uint32_t remaining);
void DrawCooldownSweep16(GfxColour colour, int32_t x, int32_t y, uint32_t total, uint32_t remaining);
// Advances a millisecond countdown by the system tick count; 1 in the call in which it reaches 0.
int32_t TickCountdown(int32_t& remaining, int32_t& lastTick);
int32_t TickCountdown(uint32_t& remaining, uint32_t& lastTick);
