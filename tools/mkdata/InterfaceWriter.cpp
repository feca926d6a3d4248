/*
 * Builds the interface images of the sample data and adds each one to the DataFolder under its
 * data/interface path. Each is an uncompressed TGA or DDS whose regions are flat colours taken
 * from InterfaceImages.h, so one sampled pixel tells which state, cell or atlas was drawn. The
 * helpers lay out rows, quarters, cell sheets and coded icon atlases into an Image through
 * SolidImage and StateCells, then encode it. WriteMailImages and WriteIconAtlases add their
 * families first. WriteInterfaceImages then adds the dialogs, buttons and sheets one by one and
 * calls WriteMallImages partway through.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace mkdata
{

namespace
{

// A button's four 128 x 32 state rows, each with `w` x `h` of its colour at its top left (the
// hit area the buttons of that image take clicks on) and the rest clear.
std::string FourRowStrip(const uint32_t (&rows)[4], uint32_t w = 128, uint32_t h = 32)
{
    // One column and four rows on a 128 x 128 texture give 128 x 32 cells. With the OK button's 65
    // x 25, each row's colour fills x 0 to 64 from y = 0, 32, 64 and 96; the defaults fill whole
    // rows.
    return EncodeTga32(StateCells(128, 128, 1, 4, w, h, {std::begin(rows), std::end(rows)}));
}

std::string UvSheet()
{
    // The opaque black background is what remains in columns 240 to 255, since the five 48-wide
    // cells end at 5 * 48 = 240.
    Image image = SolidImage(256, 32, 0xFF000000);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 5 * uint32_t(kUvSheetCellWidth); ++x)
            image.argb[size_t(y) * 256 + x] = kUvSheetCells[x / uint32_t(kUvSheetCellWidth)];
    return EncodeTga32(image);
}

std::string CellSheet(uint32_t cell, const uint32_t (&colours)[16])
{
    // The sheet is four cells a side. For example, cell 4 gives 16 x 16, and pixel (9, 5) takes
    // colour [(5 / 4) * 4 + 9 / 4] = [6].
    const uint32_t side = cell * 4;
    Image image = SolidImage(side, side, 0);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            image.argb[size_t(y) * side + x] = colours[(y / cell) * 4 + x / cell];
    return EncodeTga32(image);
}

// An atlas of columns x rows cells, each its own coded colour.
Image IconAtlas(uint32_t columns, uint32_t rows, uint32_t atlas, uint32_t family,
                uint32_t t = kIconCellTexels)
{
    // Cells are numbered row by row. With 4 columns and t = 4, texel (13, 9) is in cell (9 / 4) *
    // 4 + 13 / 4 = 11. IconCellColour keeps only the low 8 bits of the atlas and cell numbers, so
    // a 16 x 16 atlas uses cells 0 to 255.
    Image image = SolidImage(columns * t, rows * t, 0);
    for (uint32_t y = 0; y < rows * t; ++y)
        for (uint32_t x = 0; x < columns * t; ++x)
            image.argb[size_t(y) * columns * t + x] =
                IconCellColour(atlas, (y / t) * columns + x / t, family);
    return image;
}

std::string IconDds(uint32_t columns, uint32_t rows, uint32_t atlas, uint32_t family,
                    uint32_t t = kIconCellTexels)
{
    // Written as uncompressed A8R8G8B8 with a single level, so each cell's coded colour is stored
    // exactly; DXT1 would round it to 5:6:5, and halved levels would blend neighbouring cells.
    return EncodeDds(IconAtlas(columns, rows, atlas, family, t), DdsFormat::A8R8G8B8, false);
}

std::string CountSheet()
{
    Image image = SolidImage(kCountSheetWidth, kCountSheetHeight, 0xFF000000);
    for (uint32_t y = 0; y < kCountSheetHeight; ++y)
        for (uint32_t x = 0; x < kCountSheetWidth; ++x)
        {
            uint32_t& texel = image.argb[size_t(y) * kCountSheetWidth + x];
            // Texels 0 to 129 hold the ten 13-wide digit cells, so x = 27 is digit 2. Then 130 to
            // 207 take the critical colour and 208 to 255 the miss colour.
            if (x < 10 * kCountDigitTexels)
                texel = kCountDigitColours[x / kCountDigitTexels];
            else if (x >= 208)
                texel = kCountMissColour;
            else if (x >= 130)
                texel = kCountCriticalColour;
        }
    return EncodeTga32(image);
}

// Four quarters side by side, one colour each over `w` x `h` at the quarter's top left (all of it
// by default).
std::string QuartersTga(uint32_t width, uint32_t height, const uint32_t (&quarters)[4], uint32_t w = 0,
                        uint32_t h = 0)
{
    // A w or h of 0 means the whole quarter, width / 4 by height. For the 512 x 32 trade strips
    // with 65 x 27, the quarters start at x = 0, 128, 256 and 384.
    return EncodeTga32(StateCells(width, height, 4, 1, w ? w : width / 4, h ? h : height,
                                  {std::begin(quarters), std::end(quarters)}));
}

// Two halves one above the other, upper and lower colour.
std::string TopBottomTga(uint32_t width, uint32_t height, const uint32_t (&halves)[2])
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] = halves[y < height / 2 ? 0 : 1];
    return EncodeTga32(image);
}

std::string WindowButtons()
{
    Image image = SolidImage(256, 256, 0);
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x)
        {
            uint32_t& p = image.argb[size_t(y) * 256 + x];
            // The three 128 x 32 logo strips fill y 0 to 95 of x 0 to 127. Below y = 128, x 96 to
            // 223 holds the four 32-wide button columns (columns 3 to 6), each one colour down all
            // four state rows. Everything else stays clear.
            if (y < 96 && x < 128)
                p = kTitleLogoRows[y / 32];
            else if (y >= 128 && x >= 96 && x < 224)
                p = kWindowButtonColumns[(x - 96) / 32];
        }
    return EncodeTga32(image);
}

void WriteIconAtlases(DataFolder& folder)
{
    // Each n from 1 to 41 gives a low and a high item atlas. Their red channels are n and 100 + n,
    // and their names are zero-padded for n below 10: n = 7 gives "07.dds" and "107.dds", while n
    // = 25 gives "25.dds" and "125.dds".
    const std::string dir = "data/interface/icon/";
    for (uint32_t n = 1; n <= 41; ++n)
    {
        char low[16], high[16];
        std::snprintf(low, sizeof(low), n < 10 ? "0%u.dds" : "%u.dds", n);
        std::snprintf(high, sizeof(high), n < 10 ? "10%u.dds" : "1%u.dds", n);
        // 128 x 512, sixteen rows: four cells a row, or the narrower cells of the atlases whose
        // types lay eight (27 to 30, 95, 99) or sixteen (25, 38, 41, 43, 44, 94) cells in a row.
        const uint32_t columns = n == 25 ? 16 : (n == 27 || n == 28 || n == 30) ? 8 : 4;
        folder.AddMember(dir + low, IconDds(columns, 16, n, kItemIconFamily));
        folder.AddMember(dir + high, IconDds(columns, 16, 100 + n, kItemIconFamily));
    }
    // The first skill atlas is a TGA with red 201; atlases 2 to 10 are DDS files with red 202 to
    // 210.
    folder.AddMember(dir + "icon_skill.tga", EncodeTga32(IconAtlas(16, 16, 201, kSkillIconFamily)));
    for (uint32_t n = 2; n <= 10; ++n)
        folder.AddMember(dir + "icon_skill" + std::to_string(n) + ".dds",
                         IconDds(16, 16, 200 + n, kSkillIconFamily));
    // A 4 x 4 atlas of 16 cells, also a TGA.
    folder.AddMember(dir + "icon_sub.tga", EncodeTga32(IconAtlas(4, 4, kSubIconAtlas, kOtherIconFamily)));
    const char* somo[4] = {"icon_somo.dds", "icon_somo1.dds", "icon_somo2.dds", "icon_somo3.dds"};
    for (uint32_t i = 0; i < 4; ++i)
        folder.AddMember(dir + somo[i], IconDds(16, 16, kSomoIconAtlas + i, kOtherIconFamily));
    const char* rapis[3] = {"icon_rapis.dds", "icon_quest.dds", "icon_quest2.dds"};
    for (uint32_t i = 0; i < 3; ++i)
        folder.AddMember(dir + rapis[i], IconDds(8, 16, kRapisIconAtlas + i, kOtherIconFamily));
    // The frames are drawn 34 pixels wide, so their one-pixel rim samples a cell of its own only
    // when a cell is wider than 34 texels.
    folder.AddMember(dir + "Icon_stroke.dds", IconDds(8, 2, kGradeFrameAtlas, kOtherIconFamily, 64));
}

// The mailbox, its letters and the mail account dialog: flat backgrounds, four-row buttons, the
// three attachment icons.
void WriteMailImages(DataFolder& folder)
{
    const struct
    {
        const char* name;
        uint32_t width, height, colour;
    } flats[] = {
        {"Letter_Bg_Recv.tga", 512, 512, 0xFF403628},  {"Letter_Bg_Re_Payment.tga", 512, 512, 0xFF46302A},
        {"Letter_Icon_Item.tga", 32, 16, 0xFF50A0E0},  {"Letter_Icon_Payment.tga", 32, 16, 0xFFE05050},
        {"Letter_Icon_Money.tga", 32, 16, 0xFFE0C040},
    };
    // These backgrounds and icons are flat colour over their whole texture.
    for (const auto& f : flats)
        folder.AddMember(std::string("data/interface/") + f.name, EncodeFlatTga(f.width, f.height, f.colour));
    // The mailbox (505 x 247) and the mail account dialog (225 x 119) within their textures.
    folder.AddMember("data/interface/Letter_Bg_List.tga", EncodePanelTga(512, 256, 505, 247, 0xFF3A3226));
    folder.AddMember("data/interface/Letter_Bg_Create.tga", EncodePanelTga(256, 128, 225, 119, 0xFF34342E));
    // The letter writing window (363 x 186), for a letter and for a payment-on-delivery letter.
    folder.AddMember("data/interface/Letter_Bg_Write.tga", EncodePanelTga(512, 256, 363, 186, 0xFF3C3A2A));
    folder.AddMember("data/interface/Letter_Bg_Claim.tga", EncodePanelTga(512, 256, 363, 186, 0xFF4A342C));
    // All nine letter buttons get these same colours and the same 84 x 28 area, so their files are
    // identical bytes.
    const uint32_t rows[4] = {0xFF6A5A3A, 0xFF8A7A4A, 0xFF4A3A2A, 0xFF505050};
    // The letter buttons take clicks on 84 x 28 of their 128 x 32 (the send button on 66 x 28).
    for (const char* button : {"Letter_Btn_Write.tga", "Letter_Btn_Payment.tga", "Letter_Btn_DelAll.tga",
                               "Letter_Btn_Recv.tga", "Letter_Btn_Payment2.tga", "Letter_Btn_Reply.tga",
                               "Letter_Btn_return.tga", "Letter_Btn_Del.tga", "Letter_Btn_Send.tga"})
        folder.AddMember(std::string("data/interface/") + button, FourRowStrip(rows, 84, 28));
}

} // namespace

void WriteInterfaceImages(DataFolder& folder)
{
    // The mail images and the icon atlases are added before the rest.
    WriteMailImages(folder);
    WriteIconAtlases(folder);
    folder.AddMember("data/interface/item_detailview.tga", EncodeFlatTga(256, 512, kDetailViewColour));
    // The count dialog is 164 x 100 of its texture; its OK, cancel and arrow buttons read the
    // status sheet's "stats_on_button.tga" and "stats_on_select_button.tga" (WriteStatusImages).
    folder.AddMember("data/interface/change_item.tga",
                     EncodePanelTga(256, 128, 164, 100, kCountDialogColour));
    // The shop texture is coloured over 255 x 345 of its 256 x 512.
    folder.AddMember("data/interface/market.tga", EncodePanelTga(256, 512, 255, 345, kShopBackgroundColour));
    folder.AddMember("data/interface/change_money.tga", EncodeFlatTga(256, 128, kMoneyDialogColour));
    folder.AddMember("data/interface/ok_button.tga",
                     FourRowStrip(kOkButtonRows, kMessageButtonWidth, kMessageButtonHeight));
    folder.AddMember("data/interface/cancel_button.tga",
                     FourRowStrip(kCancelButtonRows, kMessageButtonWidth, kMessageButtonHeight));
    folder.AddMember("data/interface/button_states.tga", UvSheet());
    folder.AddMember("data/interface/message_button.tga",
                     FourRowStrip(kMessageButtonRows, kMessageButtonWidth, kMessageButtonHeight));
    folder.AddMember("data/interface/message_button2.tga",
                     FourRowStrip(kMessageButton2Rows, kMessageButton2Width, kMessageButtonHeight));
    folder.AddMember("data/interface/talk_blank_button.tga", FourRowStrip(kTalkButtonRows));
    folder.AddMember("data/interface/message2.tga", EncodeFlatTga(253, 215, kMessageBoxColour));
    folder.AddMember("data/interface/message.tga", EncodeFlatTga(256, 256, kModalBoxColour));
    folder.AddMember("data/interface/talk1_bg.tga", EncodeFlatTga(256, 512, kTalkBackgroundColour));
    // Four columns and one row on 128 x 32 give 32 x 32 cells, each filled over 22 x 22 at its top
    // left.
    folder.AddMember("data/interface/talk1_close_button.tga",
                     EncodeTga32(StateCells(128, 32, 4, 1, 22, 22,
                                            {std::begin(kTalkCloseColumns), std::end(kTalkCloseColumns)})));
    // The trade window is 199 x 489; its buttons and indicators take 65 x 27 of a 128 x 32 quarter.
    folder.AddMember("data/interface/change.tga", EncodePanelTga(256, 512, 199, 489, kTradeBackgroundColour));
    folder.AddMember("data/interface/1on1_battle.tga",
                     EncodePanelTga(256, 512, 199, 489, kStakeBackgroundColour));
    // Each 128 x 32 quarter is coloured over 65 x 27 at its top left.
    folder.AddMember("data/interface/change_submit_button.tga",
                     QuartersTga(512, 32, kTradeSubmitQuarters, 65, 27));
    folder.AddMember("data/interface/change_decision_button.tga",
                     QuartersTga(512, 32, kTradeDecisionQuarters, 65, 27));
    // The personal shop windows are 187 x 380, beside the inventory's first bag column.
    folder.AddMember("data/interface/p_market.tga",
                     EncodePanelTga(256, 512, 187, 380, kSelfShopBackgroundColour));
    folder.AddMember("data/interface/p_market_button.tga", EncodeFlatTga(64, 32, kSelfShopStartColour));
    folder.AddMember("data/interface/NpcFace/1.tga", EncodeFlatTga(64, 64, kNpcFaceColour));
    folder.AddMember("data/interface/quest_take.tga", EncodeFlatTga(256, 512, kQuestTakeColour));
    folder.AddMember("data/interface/quest_complete.tga", EncodeFlatTga(256, 512, kQuestCompleteColour));
    folder.AddMember("data/interface/quest_take_button.tga",
                     FourRowStrip(kQuestTakeButtonRows, kQuestTakeButtonWidth, kQuestTakeButtonHeight));
    // The quest sheet is coloured over 506 x 488 of its 512 x 512.
    folder.AddMember("data/interface/Quest.tga", EncodePanelTga(512, 512, 506, 488, kQuestSheetColour));
    folder.AddMember("data/interface/quest_button.tga",
                     FourRowStrip(kQuestButtonRows, kQuestButtonWidth, kQuestButtonHeight));
    folder.AddMember("data/interface/quest_alarm.tga", TopBottomTga(16, 32, kQuestAlarmHalves));
    folder.AddMember("data/interface/quest_line.tga", EncodeFlatTga(256, 2, kQuestLineColour));
    folder.AddMember("data/interface/quest_mini.TGA", EncodeFlatTga(256, 256, kQuestMiniColour));
    folder.AddMember("data/interface/ch_face.tga", EncodeFlatTga(256, 512, kAppearanceColour));
    // The inspection texture is coloured over its full width but only the top 287 rows.
    folder.AddMember("data/interface/inspect.tga", EncodePanelTga(256, 512, 256, 287, kInspectColour));
    folder.AddMember("data/interface/message_check.tga", EncodeFlatTga(16, 16, kCheckMarkColour));
    folder.AddMember("data/interface/chat_check.tga", EncodeFlatTga(16, 16, kCheckMarkColour));
    // The tip box uses 4-pixel cells (16 x 16) and the scroll bar 16-pixel cells (64 x 64), both
    // from 16-colour tables.
    folder.AddMember("data/interface/TipBox.TGA", CellSheet(4, kTipBoxCells));
    folder.AddMember("data/interface/scrollbar.tga", CellSheet(16, kScrollBarCells));
    folder.AddMember("data/interface/InterFace2.TGA", EncodeFlatTga(256, 256, kInterface2Colour));
    folder.AddMember("data/interface/window.tga", EncodeFlatTga(1024, 32, kTitleBarColour));
    folder.AddMember("data/interface/window_button.tga", WindowButtons());
    folder.AddMember("data/interface/RightMenu_Top.tga", EncodeFlatTga(128, 16, kMenuTopColour));
    folder.AddMember("data/interface/RightMenu_Back.tga", EncodeFlatTga(128, 16, kMenuRowColour));
    folder.AddMember("data/interface/RightMenu_Bottom.tga", EncodeFlatTga(128, 16, kMenuBottomColour));
    folder.AddMember("data/interface/count.TGA", CountSheet());
    // The mall images are added between the count sheet and the auction images.
    WriteMallImages(folder);
    folder.AddMember("data/interface/auction_tender.tga", EncodeFlatTga(256, 256, kAuctionTenderColour));
    folder.AddMember("data/interface/auction_commission.tga",
                     EncodeFlatTga(256, 256, kAuctionCommissionColour));
    folder.AddMember("data/interface/auction_detailview.tga", EncodeFlatTga(256, 512, kAuctionDetailColour));
    // With the default size, the auction buttons' state rows fill their whole 128 x 32 rows.
    folder.AddMember("data/interface/auction_commission_button.tga",
                     FourRowStrip(kAuctionCommissionButtonRows));
    folder.AddMember("data/interface/auction_tender_enter_button.tga", FourRowStrip(kAuctionEnterButtonRows));
}

} // namespace mkdata
