#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/GfxTypes.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/INpcWindow.h"
#include "ui/framework/MessageBox.h"

// The frame every NPC service window, every trade window and the guild and mail windows share: the
// on-demand windows the interface manager opens for a request code, places beside the inventory
// sheet, hands the NPC it serves, drives every frame and deletes when the code ends. The manager
// calls them only through INpcWindow; each window adds its grids, requests and drawing to the
// pieces here: NPC face and titles, the close button, the item-grid hit test, the dragged icon,
// the inventory lock, one confirmation box, one count dialog and the refusal feedback.
class CNpcWindow : public INpcWindow
{
public:
    static constexpr size_t kTextSize = 128;
    static constexpr int32_t kCellPitch = 39;
    static constexpr int32_t kCellSize = 32;
    static constexpr uint8_t kNoPick = 255;

    CNpcWindow(int32_t w, int32_t h);
    ~CNpcWindow() override;
    CNpcWindow(const CNpcWindow&) = delete;
    CNpcWindow& operator=(const CNpcWindow&) = delete;

    // The position only.
    void Init(int32_t wx, int32_t wy) override;
    // The name cut to 127 bytes on a character boundary, and the role title of its kind and id.
    void SetNpc(const char* name, int32_t kind, int32_t id) override;
    // Windows driven without the sheet answer slot 1.
    using INpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    // Slot 1 of the windows driven through the sheet: the shared stub.
    int32_t Process() override { return 1; }
    // Closes the count dialog and the box.
    int32_t CloseSubDialog() override;
    // The drop handlers the trade family offers the inventory's pick to before Process; 1 when the
    // window used this frame's release.
    virtual int32_t BuyDraggedGoods(const CWindow& sheet);
    virtual int32_t SellDroppedItem(uint8_t bag, uint8_t slot);
    virtual int32_t DropItem(uint8_t bag, uint8_t slot, uint8_t source);

    // The cell of a grid of `rows` x `cols` cells whose first cell is at (left, top) that holds
    // the point, both edges of a cell inclusive: row x cols + column, or -1.
    static int32_t GridCellAt(int32_t left, int32_t top, int32_t rows, int32_t cols, int32_t px, int32_t py);
    // The inventory sheet's bag grid, for windows that test a drop onto it themselves.
    static bool OverBagArea(const CWindow& sheet, int32_t px, int32_t py);
    // The inventory sheet marks the item at bag and slot locked (or unlocked) while a request
    // that takes it away is under way; the event arrives in the next frame.
    static void PostInventoryLock(uint8_t bag, uint8_t slot);
    static void PostInventoryUnlock(uint8_t bag, uint8_t slot);
    // A refusal: the error sound and the message as a refusal in the chat.
    static void Refuse(int32_t message);

    CImageQuad face;
    CButton closeButton;
    char npcName[kTextSize] = {};
    char npcRole[kTextSize] = {};
    // The entry of the window's own grid being dragged.
    uint8_t picked = kNoPick;
    std::unique_ptr<CGetCount> countDialog;
    std::unique_ptr<CMessageBox> messageBox;

protected:
    // The face of the NPC being talked to ("data/interface/NpcFace/<n>.tga", n the player data's
    // CurrentNpcFace).
    void LoadFace();
    // The close button at (offsetX, offsetY) of the window.
    void CreateCloseButton(int32_t offsetX, int32_t offsetY);
    // A count dialog for a stack of at most `maxCount`, in place of any open one; false when it
    // could not be made.
    bool OpenCountDialog(int32_t maxCount);
    // A two-button confirmation box with the message, unless one is open already.
    bool OpenConfirmation(int32_t message, uint8_t red, uint8_t green, uint8_t blue);
    // One frame of the open box: its answer (1 go on, 2 cancel), the box deleted after either;
    // 0 while it stays open or there is none.
    int32_t RunConfirmation();
    // One frame of the open count dialog: its answer (a count, or negative after cancel), the
    // dialog deleted after either; 0 while it stays open or there is none.
    int32_t RunCountDialog();
    // The face at (7, 7), the name at y 22 and the role at y 46, both centred on centreX.
    void DrawFaceAndTitles(int32_t centreX);
    // The cursor over the window: the picked entry's icon at the pointer (dragging), else the
    // interface cursor.
    void DrawPickedIcon(uint8_t type, uint16_t typeId, uint8_t count);
    void SetInterfaceCursor();
    // The count dialog, then the box, each when open.
    void RenderSubDialogs();
};
