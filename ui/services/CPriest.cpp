/*
 * Runs the priest's reading window. Init builds the background, an invisible close button, four
 * option buttons, OK, Cancel, the scrolling text and its bar. Each frame Process first handles a
 * click on the close area, then updates the mouse-over flag and lets ShowReading act when the
 * player data's PriestServiceState is 1, then runs either the open question or the scroll bar and
 * buttons. A chosen option is sent with SendPriest_0F02, directly or after the question's OK, and
 * ShowReading then shows that option's caption and its text from the NPC file's category tables.
 */
#include "ui/services/CPriest.h"

#include <cstring>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/profile/Profile.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/PendingUiRequest.h"
#include "shell/SettingsSave.h"
#include "shell/UiRequest.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kPriestWidth = 256, kPriestHeight = 512;
// The close area spans 17 by 18 pixels from (226, 9) of the window, with inclusive edges.
constexpr int32_t kPriestCloseLeft = 226, kPriestCloseRight = 243, kPriestCloseTop = 9,
                  kPriestCloseBottom = 27;
constexpr int32_t kPriestOptionY[CPriest::kOptions] = {82, 122, 163, 203};
constexpr int32_t kPriestQuestionKind = 5;
constexpr int32_t kPriestTitleX = 18, kPriestTitleY = 292;
constexpr int32_t kPriestVisibleLines = 7;
// The question's answers: the check box, OK, Cancel.
constexpr int32_t kPriestAnswerOk = 2, kPriestAnswerCancel = 3;

// The options' captions, OK and Cancel are Korean in code page 949 in every region (drawn converted
// from it): qualities as a warrior, qualities as a leader, telling cowardice from righteousness,
// cooperation with companions.
constexpr int kPriestCodePage = 949;
constexpr const char* kPriestCaptions[CPriest::kOptions] = {
    "\xC0\xFC\xBB\xE7\xB7\xCE\xBC\xAD\xC0\xC7 \xC0\xDA\xC1\xFA",
    "\xBC\xF6\xC0\xE5\xC0\xB8\xB7\xCE\xBC\xAD\xC0\xC7 \xC0\xDA\xC1\xFA",
    "\xBA\xF1\xB0\xCC\xC7\xD4\xB0\xFA \xC1\xA4\xB4\xE7\xC7\xD4\xC0\xC7 \xC6\xC7\xBA\xB0",
    "\xB5\xBF\xB7\xE1\xB5\xE9\xB0\xFA\xC0\xC7 \xC7\xF9\xB5\xBF",
};
constexpr const char* kPriestOk = "\xC8\xAE\xC0\xCE";
constexpr const char* kPriestCancel = "\xC3\xEB\xBC\xD2";

// "OptionButton.tga" (256 x 160): five 32-high rows, one per state, the button in the top-left
// 168 x 19 of each.
CButton::UvTable PriestOptionRows()
{
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = 0.0f;
        uv[s * 4 + 1] = 168.0f / 256.0f;
        // Each state takes four values, u from 0 to 168 / 256 and v from its row's top to 19
        // pixels lower; state 2 gets v from 64 / 160 = 0.4 to 83 / 160 = 0.51875.
        uv[s * 4 + 2] = float(s * 32) / 160.0f;
        uv[s * 4 + 3] = float(s * 32 + 19) / 160.0f;
    }
    return uv;
}

bool PriestInside(int32_t left, int32_t top, int32_t w, int32_t h, int32_t px, int32_t py)
{
    return left <= px && int64_t(px) <= int64_t(left) + w && top <= py && int64_t(py) <= int64_t(top) + h;
}

} // namespace

CPriest::CPriest() : CNpcWindow(kPriestWidth, kPriestHeight) {}

CPriest::~CPriest()
{
    for (CButton& b : buttons)
        b.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CPriest::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "Priest.TGA", 256.0f, 512.0f);
    // With no sprite files given, the close button stays invisible over its 14 by 14 area.
    buttons[0].CreateFromFiles(x, y, 230, 39, 14, 14, nullptr, nullptr, nullptr, nullptr, 1);
    for (int32_t i = 0; i < kOptions; ++i)
    {
        CButton& b = buttons[size_t(i + 1)];
        b.Create(x, y, 41, kPriestOptionY[i], 168, 19, 168, 19, Caption(i), "OptionButton.tga", 1,
                 PriestOptionRows(), nullptr);
        // SetCaption names code page 949 for the caption bytes, as Render does for the title.
        b.SetCaption(Caption(i), kPriestCodePage);
        b.SetCaptionOffset(0, 1);
    }
    buttons[5].Create(x, y, 40, 463, 80, 32, 75, 19, kPriestOk, "SheetButton.tga", 1,
                      uihelpers::FourRowStrip(), nullptr);
    buttons[6].Create(x, y, 130, 463, 80, 32, 75, 19, kPriestCancel, "SheetButton.tga", 1,
                      uihelpers::FourRowStrip(), nullptr);
    buttons[5].SetCaption(kPriestOk, kPriestCodePage);
    buttons[6].SetCaption(kPriestCancel, kPriestCodePage);
    buttons[5].SetCaptionOffset(2, 2);
    buttons[6].SetCaptionOffset(2, 2);
    text.Create(x, y, 18, 320, 200, kPriestVisibleLines, 255, 255, 255);
    scrollBar.CreateFlat(x, y, 226, 315, 13, 134, 13, 13, 1, 0, 13, 13, 134 - 26, "thumb.bmp", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetRange(0.0f, float(kPriestVisibleLines));
}

const char* CPriest::Caption(int32_t option)
{
    return option >= 0 && option < kOptions ? kPriestCaptions[option] : "";
}

CPriest::Reading CPriest::ReadingOf(int32_t option, const CPlayerData& pd)
{
    // The middle two options read crossed categories.
    switch (option)
    {
    // HG and VG give only their low byte (HG 0x1234 reads 0x34, which is 52), while CG and OG are
    // read whole; any option past 2, negative ones included, reads category 3.
    case 0:
        return {0, pd.HG & 0xFF};
    case 1:
        return {2, pd.CG};
    case 2:
        return {1, pd.VG & 0xFF};
    default:
        return {3, pd.OG};
    }
}

bool CPriest::IsConfirmEnabled()
{
    const std::string value =
        platform::profile::GetString("INTERFACE", "SHOW_MESSAGE_PRIEST", "", ConfigIniPath);
    // A missing or empty value writes the key back empty and asks. Otherwise only exactly "TRUE"
    // asks, so any other text, lowercase "true" included, sends at once.
    if (value.empty())
    {
        SaveSetting("INTERFACE", "SHOW_MESSAGE_PRIEST", "");
        return true;
    }
    return value == "TRUE";
}

bool CPriest::IsMouseOverPressed() const
{
    return UiMouse().left != 0 && mouseOver;
}

void CPriest::UpdateMouseOver()
{
    const UiMouseState mouse = UiMouse();
    // The question's box counts as "over" even where it lies outside the window.
    mouseOver = uihelpers::Contains(*this, mouse.x, mouse.y) ||
                (confirmation && PriestInside(confirmation->x, confirmation->y, confirmation->width,
                                              confirmation->height, mouse.x, mouse.y));
}

void CPriest::ShowReading()
{
    CPlayerData* pd = ThePlayerData;
    // Acts only while the state is 1 and sets it back to 0 at the end, so each change to 1 shows
    // one reading; the chosen option's button is selected and the other three cleared.
    if (pd->PriestServiceState != 1)
        return;
    platform::text::CopyToField(title, Caption(chosen), kPriestCodePage);
    for (int32_t i = 0; i < kOptions; ++i)
        buttons[size_t(i + 1)].SetSelected(i == chosen);
    text.Clear();
    // A value without a row, or a faction without a column, leaves the box empty.
    const Reading r = ReadingOf(chosen, *pd);
    if (const char* reading = pd->NpcFile.LookupCategoryText(r.category, r.value, pd->Faction))
        text.SetText(reading);
    scrollBar.SetRange(float(text.lineCount), float(kPriestVisibleLines));
    pd->PriestServiceState = 0;
}

void CPriest::AskForReading()
{
    // With the question off the request goes out at once; otherwise a kind-5 question opens, and a
    // failed Make sends nothing.
    if (!IsConfirmEnabled())
    {
        SendPriest_0F02();
        return;
    }
    confirmation = uihelpers::Make<CMessage>();
    if (confirmation)
        confirmation->Create(kPriestQuestionKind);
}

int32_t CPriest::ProcessButtons()
{
    int32_t fired = -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].Update(x, y))
            fired = int32_t(i);
    // Close, OK and Cancel all answer 1, which closes the window.
    if (fired == 0 || fired == 5 || fired == 6)
        return 1;
    // An option with under 10 money does nothing. `chosen` is set before asking, so it keeps the
    // option even if the question is cancelled later.
    if (fired >= 1 && fired <= kOptions && ThePlayerData->Money >= kReadingPrice)
    {
        chosen = uint8_t(fired - 1);
        AskForReading();
    }
    return 0;
}

int32_t CPriest::Process()
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();
    const CInput* input = TheInput;
    const bool secondaryIdle = !input || input->GetRightState() == 0;
    // The close area needs a fresh press with the secondary button idle (or no input object); it
    // clears the pending request and answers 1.
    if (mouse.FreshPress() && secondaryIdle &&
        PriestInside(x + kPriestCloseLeft, y + kPriestCloseTop, kPriestCloseRight - kPriestCloseLeft,
                     kPriestCloseBottom - kPriestCloseTop, mouse.x, mouse.y))
    {
        SetUiRequest(UiRequest::None);
        PlayInterfaceSound(uihelpers::kWindowSound);
        return 1;
    }
    UpdateMouseOver();
    ShowReading();
    // While a question is open it takes the whole frame: OK sends, OK or Cancel deletes it, and
    // the scroll bar and buttons wait.
    if (confirmation)
    {
        const int32_t answer = confirmation->Update();
        if (answer == kPriestAnswerOk)
            SendPriest_0F02();
        if (answer == kPriestAnswerOk || answer == kPriestAnswerCancel)
            confirmation.reset();
        return 0;
    }
    // The wheel area is set each frame from the current x and y.
    scrollBar.SetWheelArea(x, y, 247, 500, 0, 120.0f);
    const int32_t bar = scrollBar.Update(x, y);
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Update(x, y);
    // A wheel frame answers 0 without updating the buttons.
    if (bar & CScrollBar::WheelMoved)
        return 0;
    return ProcessButtons();
}

void CPriest::CloseConfirmation()
{
    confirmation.reset();
}

int32_t CPriest::CloseSubDialog()
{
    // Answers 1 only when a question was open; the inherited count dialog and box are left alone.
    if (!confirmation)
        return 0;
    CloseConfirmation();
    return 1;
}

void CPriest::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    for (CButton& b : buttons)
        b.Render(x, y);
    // The title appears only once ShowReading has copied a caption into it.
    if (title[0])
        TheRenderer.DrawTextOfCodePage(kPriestCodePage, x + kPriestTitleX, y + kPriestTitleY, 0xFFFFFFFF,
                                       title);
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Render(x, y, 0, 0);
    if (confirmation)
        confirmation->Render();
    // The bar is drawn after the question, so it lies over it.
    scrollBar.Render(x, y);
}
