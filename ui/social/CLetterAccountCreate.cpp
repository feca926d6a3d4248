/*
 * Runs a one-field name dialog on the shared text input: the constructor takes text entry and the
 * IME, and the destructor hands native mode back. The active flag says whether the field has
 * focus. Commit copies the input's text into accountName and gives up focus; Activate loads
 * accountName back into the input, so the text survives clicks outside the field. An open message
 * box takes every frame until it is answered, and OK checks the name before returning 2.
 */
#include "ui/social/CLetterAccountCreate.h"

#include <algorithm>
#include <cstring>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/UiMouse.h"

namespace
{
namespace mailaccount
{

constexpr int32_t kFieldLeft = 117, kFieldTop = 53, kFieldRight = 210, kFieldBottom = 64;
constexpr int32_t kFieldWidth = 100, kClipWidth = 110;
constexpr int32_t kEmptyName = 7143, kRefusedName = 7144;
// Committed text copied from the text input (the field's record holds 260 bytes).
constexpr size_t kCommittedBytes = 259;

} // namespace mailaccount
} // namespace

CLetterAccountCreate::CLetterAccountCreate() : CNpcWindow(kWidth, kHeight)
{
    x = ScreenWidth / 2 - 100;
    y = ScreenHeight / 2 - 55;
    if (TheTextInput)
    {
        TheTextInput->SetNativeMode(GameWindow, false);
        TheTextInput->EnableIME(true);
        TheTextInput->Clear();
    }
    // Set in every case, so keys go to text entry even when there is no text input object.
    TheInput->textEntryActive = 1;
}

CLetterAccountCreate::~CLetterAccountCreate()
{
    // Native mode goes back only when the object exists, but text entry is always switched off.
    if (TheTextInput)
        TheTextInput->SetNativeMode(GameWindow, true);
    TheInput->textEntryActive = 0;
    okButton.ReleaseSprites();
    cancelButton.ReleaseSprites();
}

void CLetterAccountCreate::Init(int32_t, int32_t)
{
    CNpcWindow::Init(x, y);
    background.Load("data/interface", "Letter_Bg_Create.tga", 256.0f, 128.0f);
    // The states lie in the quarter-height rows of the OK and Cancel images, as every window that
    // shares them reads them.
    okButton.Create(x, y, 68, 84, 128, 32, 65, 25, nullptr, "ok_button.tga", 1, uihelpers::FourRowStrip(),
                    nullptr);
    cancelButton.Create(x, y, 144, 84, 128, 32, 65, 25, nullptr, "cancel_button.tga", 1,
                        uihelpers::FourRowStrip(), nullptr);
    CreateCloseButton(198, 2);
}

std::string CLetterAccountCreate::LowerCaseName(const std::string& name, int32_t codePage)
{
    const int32_t page = platform::text::ResolveCodePage(codePage);
    std::string out = name;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const uint8_t c = uint8_t(out[i]);
        // A lead byte skips its trail byte, even one in the A to Z range; a lead byte in last
        // position is handled as a single byte.
        if (platform::text::IsDbcsLeadByte(page, c) && i + 1 < out.size())
        {
            ++i; // the trail byte of a double-byte character stays what it is
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            out[i] = char(c + 0x20);
    }
    return out;
}

void CLetterAccountCreate::Commit()
{
    TheInput->textEntryActive = 0;
    active = 0;
    if (TheTextInput)
    {
        // The open composition is cancelled before the text is read, so unfinished IME input is
        // left out of the committed name.
        TheTextInput->CancelComposition();
        TheTextInput->EnableIME(false);
        const char* text = TheTextInput->GetText();
        accountName.assign(text ? text : "", text ? strnlen(text, mailaccount::kCommittedBytes) : 0);
    }
}

void CLetterAccountCreate::Activate()
{
    active = 1;
    TheInput->textEntryActive = 1;
    if (TheTextInput)
    {
        TheTextInput->EnableIME(true);
        TheTextInput->Clear();
        // The committed name is put back into the field, so editing goes on from it.
        TheTextInput->SetTextF("%s", accountName.c_str());
    }
}

void CLetterAccountCreate::Tell(int32_t message)
{
    messageBox = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(message));
}

int32_t CLetterAccountCreate::Process()
{
    using namespace mailaccount;
    if (!visible)
        return 0;
    if (messageBox)
    {
        // Any non-zero answer closes the box; while it is open every frame is taken.
        if (messageBox->Process() != 0)
            messageBox.reset();
        return 1;
    }
    if (okButton.Update(x, y))
    {
        // With the field still focused the live text is read, so OK works without clicking away
        // first.
        if (active && TheTextInput)
        {
            const char* text = TheTextInput->GetText();
            accountName.assign(text ? text : "", text ? strnlen(text, kCommittedBytes) : 0);
        }
        // An empty name gets message 7143, a name the text input refuses gets 7144, and the dialog
        // stays open with 0.
        if (accountName.empty())
            Tell(kEmptyName);
        else if (TheTextInput && !TheTextInput->ValidateText(accountName.c_str(), false))
            Tell(kRefusedName);
        else
            return 2;
        return 0;
    }
    if (cancelButton.Update(x, y) || closeButton.Update(x, y))
        return 3;
    // The cancel key ends the dialog only while text entry is on.
    if (TheInput->textEntryActive && uihelpers::CancelKeyPressed())
        return 3;
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
    {
        // Any fresh click first commits; a click inside the field then focuses it again and
        // reloads the committed text.
        if (active)
            Commit();
        const int32_t rx = mouse.x - x, ry = mouse.y - y;
        if (rx >= kFieldLeft && rx <= kFieldRight && ry >= kFieldTop && ry <= kFieldBottom)
            Activate();
    }
    return DragMove();
}

void CLetterAccountCreate::Render()
{
    using namespace mailaccount;
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    okButton.Render(x, y);
    cancelButton.Render(x, y);
    if (active && TheTextInput)
    {
        // While focused the input edits up to kNameBytes bytes in a field kFieldWidth pixels wide.
        TheTextInput->Setup(kNameBytes, kFieldWidth, true, false);
        TheRenderer.DrawEditText(x + kFieldLeft, y + kFieldTop, x + kFieldLeft, y + kFieldTop, 0);
    }
    else
    {
        char shown[kCommittedBytes + 1] = {};
        // The committed name is copied with a bound and zero-terminated, then clipped to
        // kClipWidth pixels.
        std::memcpy(shown, accountName.data(), std::min(accountName.size(), kCommittedBytes));
        TheRenderer.DrawTextClipped(x + kFieldLeft, y + kFieldTop, 255, 255, 255, 0, kClipWidth, shown);
    }
    closeButton.Render(x, y);
    if (messageBox)
        messageBox->Render();
}
