// The interface's hot keys.

#include "engine/CInput.h"
#include "shell/ConfigIni.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IOptionsWindow.h"

namespace
{

constexpr int32_t kOptionsKey = 19;

bool OptionsKeyPressed()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    const int32_t code = KeyBindings[kOptionsKey];
    return keyboard && code >= 0 && code < 256 && keyboard->IsKeyPressed(uint8_t(code));
}

} // namespace

int32_t CInterfaceMgr::ProcessHotkeys()
{
    // The cancel key opens the options window only when nothing else used it this frame.
    if (EscapeHandled || !sheetOption || !OptionsKeyPressed())
        return 0;
    sheetOption->OnOptionsHotKey();
    if (CWindow* w = OptionsWindow(); w && w->visible)
        BringToFront(w);
    return 1;
}
