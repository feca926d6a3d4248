/*
 * Supplies the pieces every NPC window shares: placement, the NPC name and role text, the face
 * portrait, the close button, the grid and bag-area hit tests, lock messages to the inventory
 * sheet, refusal feedback, and an optional count dialog and confirmation box. Each sub-dialog is
 * owned by a unique_ptr and deleted once it answers. The drop handlers answer 0 here, so a window
 * that does not override them takes no drop.
 */
#include "ui/services/CNpcWindow.h"

#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CUIMsgObj.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/WindowIds.h"

namespace
{

constexpr int32_t kNpcFaceOffset = 7;
constexpr int32_t kNpcNameY = 22;
constexpr int32_t kNpcRoleY = 46;
constexpr uint8_t kNpcCursorOverInterface = 3;
constexpr uint8_t kNpcCursorDragging = 6;
// The inventory sheet's bag grid, relative to the sheet.
constexpr int32_t kNpcBagLeft = 15, kNpcBagRight = 242, kNpcBagTop = 283, kNpcBagBottom = 432;

// Whole characters of the region's code page, at most size - 1 bytes, terminated.
void CopyNpcText(char (&field)[CNpcWindow::kTextSize], const char* text)
{
    // A null text is copied as an empty string.
    platform::text::CopyToField(field, text ? text : "", platform::text::RegionCodePage());
}

void NpcDrawCentred(const char* text, int32_t centreX, int32_t y)
{
    if (!text[0])
        return;
    int w = 0, h = 0;
    // The text starts half its measured width left of the centre: 60 pixels wide at centre 142
    // starts at 112.
    TheRenderer.MeasureText(text, int(std::strlen(text)), &w, &h, 0);
    TheRenderer.DrawTextF(centreX - w / 2, y, 0xFFFFFFFF, 0, "%s", text);
}

} // namespace

CNpcWindow::CNpcWindow(int32_t w, int32_t h)
{
    width = w;
    height = h;
    visible = 1;
}

CNpcWindow::~CNpcWindow()
{
    closeButton.ReleaseSprites();
}

void CNpcWindow::Init(int32_t wx, int32_t wy)
{
    x = wx;
    y = wy;
}

void CNpcWindow::SetNpc(const char* name, int32_t kind, int32_t id)
{
    CopyNpcText(npcName, name);
    char role[kTextSize] = {};
    ThePlayerData->GetNpcRoleText(role, sizeof role, kind, id);
    CopyNpcText(npcRole, role);
}

int32_t CNpcWindow::Process(CWindow*)
{
    return Process();
}

// Answers 1 after deleting both when either sub-dialog was open, 0 when neither was.
int32_t CNpcWindow::CloseSubDialog()
{
    if (!countDialog && !messageBox)
        return 0;
    countDialog.reset();
    messageBox.reset();
    return 1;
}

int32_t CNpcWindow::BuyDraggedGoods(const CWindow&)
{
    return 0;
}

int32_t CNpcWindow::SellDroppedItem(uint8_t, uint8_t)
{
    return 0;
}

int32_t CNpcWindow::DropItem(uint8_t, uint8_t, uint8_t)
{
    return 0;
}

// Cells are 32 wide on a 39 pitch, so a point in the 7-pixel gap between cells matches none. For
// example, with left 10 and 5 columns, x 50 on row 1 lies in column 1 (49 to 81), giving 1 x 5 + 1
// = 6. The 64-bit sums keep far-off origins from overflowing.
int32_t CNpcWindow::GridCellAt(int32_t left, int32_t top, int32_t rows, int32_t cols, int32_t px, int32_t py)
{
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
        {
            const int64_t cx = int64_t(left) + int64_t(c) * kCellPitch;
            const int64_t cy = int64_t(top) + int64_t(r) * kCellPitch;
            if (cx <= px && px <= cx + kCellSize && cy <= py && py <= cy + kCellSize)
                return r * cols + c;
        }
    return -1;
}

bool CNpcWindow::OverBagArea(const CWindow& sheet, int32_t px, int32_t py)
{
    const int64_t sx = sheet.x, sy = sheet.y;
    // All four edges are inclusive, and the 64-bit sums avoid overflow.
    return sx + kNpcBagLeft <= px && px <= sx + kNpcBagRight && sy + kNpcBagTop <= py &&
           py <= sy + kNpcBagBottom;
}

void CNpcWindow::PostInventoryLock(uint8_t bag, uint8_t slot)
{
    // Without a message manager the message is dropped.
    if (CUIMsgObjMng* queue = UIMsgObjMng())
        queue->Push(MakeUIMsgObj(WindowSheetItem, UIMsgLockSlot, bag, slot));
}

void CNpcWindow::PostInventoryUnlock(uint8_t bag, uint8_t slot)
{
    if (CUIMsgObjMng* queue = UIMsgObjMng())
        queue->Push(MakeUIMsgObj(WindowSheetItem, UIMsgUnlockSlot, bag, slot));
}

void CNpcWindow::Refuse(int32_t message)
{
    uihelpers::PlayWave("ui_error001.wav");
    uihelpers::PrintSystemMessage(message, 17);
}

void CNpcWindow::LoadFace()
{
    char file[32];
    // 32 bytes hold any 32-bit number plus ".tga" and the terminator.
    std::snprintf(file, sizeof file, "%d.tga", ThePlayerData->CurrentNpcFace);
    face.Load("data/interface/NpcFace", file, 64.0f, 64.0f);
}

void CNpcWindow::CreateCloseButton(int32_t offsetX, int32_t offsetY)
{
    closeButton.CreateClose(x, y, offsetX, offsetY, 1);
}

bool CNpcWindow::OpenCountDialog(int32_t maxCount)
{
    // The assignment deletes any dialog already open.
    countDialog = uihelpers::Make<CGetCount>(maxCount);
    return countDialog != nullptr;
}

bool CNpcWindow::OpenConfirmation(int32_t message, uint8_t red, uint8_t green, uint8_t blue)
{
    // Refuses while a box is open, and leaves that box as it is.
    if (messageBox)
        return false;
    messageBox = uihelpers::Make<CMessageBox>(1, red, green, blue, GetMsg(message));
    return messageBox != nullptr;
}

int32_t CNpcWindow::RunConfirmation()
{
    if (!messageBox)
        return 0;
    const int32_t r = messageBox->Process();
    // Answers other than 1 and 2 are passed on and the box stays open.
    if (r == 1 || r == 2)
        messageBox.reset();
    return r;
}

int32_t CNpcWindow::RunCountDialog()
{
    if (!countDialog)
        return 0;
    const int32_t r = countDialog->Process();
    // Any nonzero answer, a count or a cancel, deletes the dialog.
    if (r != 0)
        countDialog.reset();
    return r;
}

void CNpcWindow::DrawFaceAndTitles(int32_t centreX)
{
    face.Draw(float(x + kNpcFaceOffset), float(y + kNpcFaceOffset));
    NpcDrawCentred(npcName, x + centreX, y + kNpcNameY);
    NpcDrawCentred(npcRole, x + centreX, y + kNpcRoleY);
}

void CNpcWindow::DrawPickedIcon(uint8_t type, uint16_t typeId, uint8_t count)
{
    const UiMouseState mouse = UiMouse();
    // The icon is drawn 16 pixels up and left of the pointer.
    CInfoBox::DrawItemIcon(0xFFFFFFFF, mouse.x - 16, mouse.y - 16, type, typeId, count, 0, 1);
    CursorMode = kNpcCursorDragging;
}

void CNpcWindow::SetInterfaceCursor()
{
    CursorMode = kNpcCursorOverInterface;
}

void CNpcWindow::RenderSubDialogs()
{
    // The box is drawn last, so it lies over the count dialog.
    if (countDialog)
        countDialog->Render();
    if (messageBox)
        messageBox->Render();
}
