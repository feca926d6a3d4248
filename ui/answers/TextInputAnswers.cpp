/*
 * Answers the text entry from globals: the shared ScreenState, the network's pending security
 * step, and text widths from the renderer, with a fixed per-character estimate when no device
 * exists.
 */
#include "ui/answers/TextInputAnswers.h"

#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/ScreenState.h"

namespace
{

constexpr int32_t kWidthWithoutDevice = 6;

} // namespace

int32_t TextInputAnswers::GetScreenState()
{
    return ScreenState;
}

bool TextInputAnswers::IsSecurityCodeEntry()
{
    // False when there is no network object.
    return TheNetWork && TheNetWork->SecurityStepPending != 0;
}

int32_t TextInputAnswers::MeasureText(int32_t font, const std::string& text)
{
    // Without a device the width is 6 per code unit, so "abc" measures 18.
    if (!TheRenderer.Device())
        return int32_t(text.size()) * kWidthWithoutDevice;
    int w = 0, h = 0;
    TheRenderer.MeasureText(text.c_str(), int(text.size()), &w, &h, font);
    return w;
}

int32_t TextInputAnswers::MeasureTextW(int32_t font, const std::u16string& text)
{
    if (!TheRenderer.Device())
        return int32_t(text.size()) * kWidthWithoutDevice;
    // Each char16_t unit is copied into a wchar_t one for one, for the renderer's wide measure.
    std::wstring wide(text.begin(), text.end());
    int w = 0, h = 0;
    TheRenderer.MeasureTextW(wide.c_str(), int(wide.size()), &w, &h, font);
    return w;
}
