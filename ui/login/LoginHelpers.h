#pragma once

// Small pieces the login screen and its server list share.

#include <cstdint>

#include "engine/CInput.h"
#include "ui/framework/CButton.h"

namespace loginui
{

// A push button's five states from the four horizontal bands of its image, top to bottom, the
// third band serving the pressed and the selected state.
inline CButton::UvTable ButtonBands()
{
    return {0.0f, 1.0f,  0.0f, 0.25f, 0.0f, 1.0f,  0.25f, 0.5f, 0.0f,  1.0f,
            0.5f, 0.75f, 0.0f, 1.0f,  0.5f, 0.75f, 0.0f,  1.0f, 0.75f, 1.0f};
}

// A check box draws its image only while ticked (states 2 and 3).
inline CButton::UvTable CheckBoxStates()
{
    CButton::UvTable uv{};
    for (size_t s : {size_t(2), size_t(3)})
    {
        uv[s * 4 + 1] = 1.0f;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

// A toggling check box (behaviour 3) is ticked while its press state is 1.
inline bool IsTicked(const CButton& box)
{
    return box.pressState == 1;
}
inline void SetTicked(CButton& box, bool ticked)
{
    box.pressState = ticked ? 1 : 0;
}

inline bool KeyDown(uint8_t code)
{
    return TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyDown(code);
}
inline bool KeyPressedNow(uint8_t code)
{
    return TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyPressed(code);
}

} // namespace loginui
