#pragma once

#include "engine/CTextInput.h"

// What the text entry asks of the layers above the engine: the screen state, whether the login's
// security code is being entered, and text widths in the renderer's fonts (six pixels a
// character without a device).
class TextInputAnswers : public ITextInputHost
{
public:
    int32_t GetScreenState() override;
    bool IsSecurityCodeEntry() override;
    int32_t MeasureText(int32_t font, const std::string& text) override;
    int32_t MeasureTextW(int32_t font, const std::u16string& text) override;
};
