/*
 * Copies typed names into the fixed 21-byte name field and draws that field, either as plain text
 * or as the live edit line of the shared text input.
 */
#include "ui/login/NameField.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/CTextInput.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"

namespace loginui
{

namespace
{
constexpr int32_t kWideNameRegion = 3;
constexpr int kNameWidth = 137;
} // namespace

void CopyNameField(char (&field)[kNameFieldSize], std::string_view text)
{
    platform::text::CopyToField(field, text, platform::text::RegionCodePage());
}

void DrawNameField(char (&field)[kNameFieldSize], int32_t x, int32_t y, bool typing,
                   std::initializer_list<int32_t> composingLanguages)
{
    if (!typing || !TheTextInput)
    {
        // DrawTextClipped is given a local copy of the field and clips the text to 137 pixels.
        char shown[kNameFieldSize];
        std::memcpy(shown, field, sizeof shown);
        TheRenderer.DrawTextClipped(x, y, 255, 255, 255, 0, kNameWidth, shown);
        return;
    }
    // Region 3 sets the input up with its own arguments plus a maximum width of 90; every other
    // region uses a single Setup call.
    if (ServiceRegion == kWideNameRegion)
    {
        TheTextInput->Setup(19, 1000, true, false);
        TheTextInput->SetMaxWidth(90);
    }
    else
        TheTextInput->Setup(13, 90, true, false);
    TheRenderer.DrawEditText(x, y, x, y + 16, 0);
    std::string typed = TheTextInput->GetText();
    const int32_t language = TheTextInput->GetPrimaryLanguage();
    // The uncommitted composition is appended only for the listed languages, so for others the
    // field holds the committed text alone. Either way CopyNameField still cuts the result to 20
    // bytes.
    if (std::find(composingLanguages.begin(), composingLanguages.end(), language) != composingLanguages.end())
        typed += TheTextInput->GetCompositionText();
    CopyNameField(field, typed);
}

} // namespace loginui
