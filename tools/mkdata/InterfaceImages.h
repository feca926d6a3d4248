#pragma once

#include <cstdint>

// The interface images of the sample data, each part a flat colour of its own so that a test can
// tell from one pixel which state row, strip frame or cell was drawn.
namespace mkdata
{

// Four-row button strips, 128 x 32 a row (128 x 128): rows 0 to 3 are the normal, hover, pressed
// and selected-or-disabled frames. A message box button is its hit size, 65 x 25, at the top left
// of its row, the rest of the row clear; so are the other buttons of these sizes below.
constexpr uint32_t kOkButtonRows[4] = {0xFF2060C0, 0xFF20A040, 0xFFC04020, 0xFF808080};
constexpr uint32_t kCancelButtonRows[4] = {0xFF6040A0, 0xFF40C0C0, 0xFFC0A020, 0xFF604040};
constexpr uint32_t kMessageButtonWidth = 65, kMessageButtonHeight = 25;
// A UV sheet of five 48 x 32 cells side by side (256 x 32; the last 16 columns black), one per
// visual state 0 to 4.
constexpr int32_t kUvSheetCellWidth = 48;
constexpr uint32_t kUvSheetCells[5] = {0xFFE03030, 0xFF30E030, 0xFF3030E0, 0xFFE0E030, 0xFFE030E0};
// The other strips of the message boxes and the NPC dialog (the talk strip: two 64-wide halves).
constexpr uint32_t kMessageButtonRows[4] = {0xFF30A0A0, 0xFF50C0C0, 0xFF207070, 0xFF606060};
constexpr uint32_t kMessageButton2Rows[4] = {0xFFA0A030, 0xFFC0C050, 0xFF707020, 0xFF606060};
constexpr uint32_t kMessageButton2Width = 95;
constexpr uint32_t kTalkButtonRows[4] = {0xFF503C70, 0xFF6A4C8E, 0xFF3A2654, 0xFF262626};
// The title bar "window.tga" (1024 x 32) and "window_button.tga" (256 x 256): the logo strips
// (128 x 32) of the service regions 2 and 9, 5 and the others in rows 0 to 2; the minimise,
// maximise, restore and close frames (32 x 32, four state rows from row 4) in columns 3 to 6.
constexpr uint32_t kTitleBarColour = 0xFF2C4058;
constexpr uint32_t kTitleLogoRows[3] = {0xFFD0A020, 0xFF20D0A0, 0xFFE07010};
constexpr uint32_t kWindowButtonColumns[4] = {0xFF40A0F0, 0xFF40F060, 0xFFF0F040, 0xFFF04040};
// The popup box, the modal box (256 x 256), the check-box marks.
constexpr uint32_t kMessageBoxColour = 0xFF303848;
constexpr uint32_t kModalBoxColour = 0xFF483830;
// The NPC dialog's background (256 x 512), the portrait "NpcFace/1.tga", and the close button every
// window shares: four 32-pixel columns of 128 x 32 (normal, hover, pressed, disabled), each state
// 22 x 22 at the column's top left.
constexpr uint32_t kTalkBackgroundColour = 0xFF284038;
constexpr uint32_t kTalkCloseColour = 0xFF902828;
constexpr uint32_t kTalkCloseColumns[4] = {kTalkCloseColour, 0xFFB83C3C, 0xFF681C1C, 0xFF705858};
constexpr uint32_t kNpcFaceColour = 0xFFB08860;
constexpr uint32_t kCheckMarkColour = 0xFFF0F0F0;
// The quest dialog's backgrounds (256 x 512): the offer, and the replies and results; its accept
// button strip (four rows like the OK strip).
constexpr uint32_t kQuestTakeColour = 0xFF30402C;
constexpr uint32_t kQuestCompleteColour = 0xFF3C3428;
constexpr uint32_t kQuestTakeButtonRows[4] = {0xFF3C8C3C, 0xFF50B050, 0xFF2C6C2C, 0xFF606060};
constexpr uint32_t kQuestTakeButtonWidth = 67, kQuestTakeButtonHeight = 27;
// The quest sheet "Quest.tga" (512 x 512), its give-up button strip, the row icon "quest_alarm.tga"
// (16 x 32: the upper half a quest in progress, the lower half a quest ready), the row separator
// "quest_line.tga" (256 x 2) and the tracker "quest_mini.TGA" (256 x 256).
constexpr uint32_t kQuestSheetColour = 0xFF2E3440;
constexpr uint32_t kQuestButtonRows[4] = {0xFF8C5A3C, 0xFFB07850, 0xFF6C462C, 0xFF606060};
constexpr uint32_t kQuestButtonWidth = 80, kQuestButtonHeight = 26;
constexpr uint32_t kQuestAlarmHalves[2] = {0xFFE0C040, 0xFF40E060};
constexpr uint32_t kQuestLineColour = 0xFF707070;
constexpr uint32_t kQuestMiniColour = 0xC0202830;
// The appearance change "ch_face.tga" and the inspection "inspect.tga" (256 x 512 each).
constexpr uint32_t kAppearanceColour = 0xFF38302C;
constexpr uint32_t kInspectColour = 0xFF2060A0;
// "TipBox.TGA" and "scrollbar.tga": 4 x 4 cells, cell (column c, row r) in colour [r * 4 + c]; the
// tip box is 16 x 16 (4-pixel cells), the scroll-bar sheet 64 x 64 (16-pixel cells).
constexpr uint32_t kTipBoxCells[16] = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFF800000, 0xFF008000,
    0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080, 0xFFFF8000, 0xFF0080FF, 0xFF80FF00, 0xFFFF0080,
};
constexpr uint32_t kScrollBarCells[16] = {
    0xFFC02020, 0xFF20C020, 0xFF2020C0, 0xFFC0C020, 0xFFC020C0, 0xFF20C0C0, 0xFF602020, 0xFF206020,
    0xFF202060, 0xFF606020, 0xFF602060, 0xFF206060, 0xFFE08040, 0xFF4080E0, 0xFF80E040, 0xFFE04080,
};
// "InterFace2.TGA" and the menu strips "RightMenu_Top.tga", "RightMenu_Back.tga",
// "RightMenu_Bottom.tga" (128 x 16 each).
constexpr uint32_t kInterface2Colour = 0xFF405060;
constexpr uint32_t kMenuTopColour = 0xFF703010;
constexpr uint32_t kMenuRowColour = 0xFF107030;
constexpr uint32_t kMenuBottomColour = 0xFF301070;

// The trade window: "change.tga" for a trade and "1on1_battle.tga" for a duel stake (256 x 512),
// and the button strips "change_submit_button.tga" and "change_decision_button.tga" (512 x 32):
// four 128-wide quarters side by side, the normal, hover and pressed looks and the "on" look the
// indicators show.
constexpr uint32_t kTradeBackgroundColour = 0xFF30383C;
constexpr uint32_t kStakeBackgroundColour = 0xFF402C2C;
constexpr uint32_t kTradeSubmitQuarters[4] = {0xFF2C7088, 0xFF3C90A8, 0xFF1C5068, 0xFF40E0F0};
constexpr uint32_t kTradeDecisionQuarters[4] = {0xFF887028, 0xFFA8903C, 0xFF68501C, 0xFFF0D040};

// The personal shop windows: "p_market.tga" (256 x 512) and the start button "p_market_button.tga"
// (64 x 32).
constexpr uint32_t kSelfShopBackgroundColour = 0xFF2A3446;
constexpr uint32_t kSelfShopStartColour = 0xFF3C8850;

// "count.TGA", the floating hit numbers' sheet (256 x 16): the digits 0..9 in 13-texel cells from
// the left edge, the critical label from texel 130 to 208, the miss label from 208 to the edge,
// each cell one opaque colour of its own; the texels from 10 x 13 to 130 are black.
constexpr uint32_t kCountSheetWidth = 256;
constexpr uint32_t kCountSheetHeight = 16;
constexpr uint32_t kCountDigitTexels = 13;
constexpr uint32_t kCountDigitColours[10] = {
    0xFF0AC83C, 0xFF23B94D, 0xFF3CAA5E, 0xFF559B6F, 0xFF6E8C80,
    0xFF877D91, 0xFFA06EA2, 0xFFB95FB3, 0xFFD250C4, 0xFFEB41D5,
};
constexpr uint32_t kCountCriticalColour = 0xFFFFC000;
constexpr uint32_t kCountMissColour = 0xFF4080FF;

// The icon atlases of "data/interface/icon": every cell one flat colour that names its atlas (red)
// and its cell (green); blue tells the families apart. Each cell is kIconCellTexels texels square,
// so the texture is small while the interface draws it at its logical size. The item family's blue
// is bright: red and green stay low on the first atlases, and an icon there would otherwise look
// like the dark empty cell under it (worst where no count is printed over it, as on potions).
constexpr uint32_t kIconCellTexels = 4;
constexpr uint32_t kItemIconFamily = 0xF0;  // atlases 1..41 (red n) and the high ones (red 100 + n)
constexpr uint32_t kSkillIconFamily = 0x80; // skill atlases 1..10, red 200 + n
constexpr uint32_t kOtherIconFamily = 0xC0; // the atlases below
constexpr uint32_t kSubIconAtlas = 220;
constexpr uint32_t kSomoIconAtlas = 230;  // "icon_somo.dds" .. "icon_somo3.dds": 230 .. 233
constexpr uint32_t kRapisIconAtlas = 240; // "icon_rapis.dds", "icon_quest.dds", "icon_quest2.dds": 240 .. 242
constexpr uint32_t kGradeFrameAtlas = 250; // "Icon_stroke.dds", cell = grade
constexpr uint32_t IconCellColour(uint32_t atlas, uint32_t cell, uint32_t family)
{
    return 0xFF000000u | (atlas & 0xFF) << 16 | (cell & 0xFF) << 8 | family;
}
// The detailed item view's background (256 x 512) and the count dialog's background (256 x 128).
constexpr uint32_t kDetailViewColour = 0xFF2C3440;
constexpr uint32_t kCountDialogColour = 0xFF3C3428;
// The NPC shop's background ("market.tga", 256 x 512) and the money dialog's ("change_money.tga",
// 256 x 128).
constexpr uint32_t kShopBackgroundColour = 0xFF30485C;
constexpr uint32_t kMoneyDialogColour = 0xFF4C3C2C;

// The auction house's bid, sell and detail windows, the sell window's buttons (two columns, four
// state rows) and the amount buttons (four state rows).
constexpr uint32_t kAuctionTenderColour = 0xFF2C3C4E;
constexpr uint32_t kAuctionCommissionColour = 0xFF3E2C4C;
constexpr uint32_t kAuctionDetailColour = 0xFF2E4C3A;
constexpr uint32_t kAuctionCommissionButtonRows[4] = {0xFF5A3A7A, 0xFF7A5A9A, 0xFF9A7ABA, 0xFF4A4A4A};
constexpr uint32_t kAuctionEnterButtonRows[4] = {0xFF3A7A5A, 0xFF5A9A7A, 0xFF7ABA9A, 0xFF4B4B4B};

} // namespace mkdata
