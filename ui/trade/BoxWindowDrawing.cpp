/*
 * Draws a box window's background and close button, hides its information box, then returns the
 * caller's lookup of the entry under the pointer, or -1 while an entry is picked.
 */
#include "ui/trade/BoxWindowDrawing.h"

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/UiMouse.h"
#include "ui/services/CNpcWindow.h"

int32_t DrawBoxWindowFrame(CNpcWindow& window, CImageQuad& background, CInfoBox& infoBox,
                           const std::function<int32_t(int32_t, int32_t)>& entryAt)
{
    background.Draw(float(window.x), float(window.y));
    window.closeButton.Render(window.x, window.y);
    infoBox.shown = 0;
    if (window.picked != CNpcWindow::kNoPick)
        return -1;
    const UiMouseState mouse = UiMouse();
    return entryAt(mouse.x, mouse.y);
}
