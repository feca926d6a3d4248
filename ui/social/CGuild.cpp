/*
 * Runs the guild NPC dialog: a ranked, scrollable list of every guild, the NPC's explanation, and
 * buttons that create a guild, ask to join the selected one or confirm two requests for the
 * player's own guild. Process lets only the topmost layer handle input each frame: an open
 * question box, then the creation form, then the introduction panel, and last the list. Render
 * draws those layers over the list. The box's answer becomes a request through the mode OpenBox
 * stored. The creation form keeps both fields in its own buffers, while the shared text input
 * holds only the field being typed.
 */
#include "ui/social/CGuild.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/input/VirtualKeys.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace win = platform::window;

namespace
{
namespace guilddialog
{

// GuildRank holds this value when the player belongs to no guild; UpdateButtonStates splits the
// buttons on it.
constexpr uint8_t kNoGuild = 255;
// Offset of the creation form, the introduction panel and their buttons from the dialog's corner.
constexpr int32_t kFormX = 160, kFormY = 140;
// Message type that every refusal of the creation request is shown with.
constexpr int32_t kRefusalType = 17;
// Written to the text input's caret timer while the introduction panel shows a guild's text.
constexpr float kCaretHidden = 0.7f;
// Pixel width of one introduction line on the creation form; wider text is cut into two lines.
constexpr int32_t kIntroductionLine = 200;

// Bounds are inclusive on all four sides, so a point on the right or bottom edge counts as inside.
bool Inside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

// One cell of the scrollbar texture's top row, a quarter of its width and height; column 2 gives u
// from 0.5 to 0.75.
CScrollBar::UvRect Cell(int32_t column)
{
    return {float(column) * 0.25f, float(column + 1) * 0.25f, 0.0f, 0.25f};
}

// Builds a 13-pixel-wide bar whose track argument is the length less 26, e.g. 355 gives 329, with
// the first four cells of scrollbar.tga.
void MakeBar(CScrollBar& bar, int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t length)
{
    bar.CreateFlat(x, y, float(ox), float(oy), 13, float(length), 13, 13, 1, 0, 13, 13, float(length - 26),
                   "scrollbar.tga", 64, 64, Cell(0), Cell(1), Cell(2), Cell(3), 0);
}

// Stops at the first zero byte or after size bytes, so a field filled to its full size without a
// terminator still gives at most size characters.
std::string Bounded(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// 1 or 2 refuse with 5042, 4 with 5043 naming what the filter found; true when the text passes.
bool PassesFilter(const char* text)
{
    // With no filter installed, every text passes.
    if (!TheWordFilter)
        return true;
    // Zeroed so that argument B is a terminated string even when the filter writes nothing into
    // it.
    char out[260] = {};
    int32_t result = 0;
    TheWordFilter->Check(text, out, &result, false, false);
    if (result == 1 || result == 2)
    {
        ShowSysMsg(kRefusalType, 5042);
        return false;
    }
    if (result == 4)
    {
        SetMsgArg(MsgArgB, out);
        ShowSysMsg(kRefusalType, 5043);
        return false;
    }
    // Every result other than 1, 2 and 4 lets the text through.
    return true;
}

} // namespace guilddialog
} // namespace

CGuild::CGuild() : CNpcWindow(kWidth, kHeight) {}

CGuild::~CGuild()
{
    // Releases the sprites of the eight buttons created in Init, then the four sort buttons and
    // both scrollbars.
    for (CButton* b : {&formOk, &formCancel, &infoOk, &infoButton, &createButton, &fourthButton, &joinButton,
                       &thirdButton})
        b->ReleaseSprites();
    for (CButton& b : sortButtons)
        b.ReleaseSprites();
    listScroll.ReleaseSprites();
    npcTextScroll.ReleaseSprites();
}

void CGuild::Init(int32_t, int32_t)
{
    // The arguments are ignored and the dialog is centred: 293 and 250 are half of kWidth 586 and
    // kHeight 500.
    CNpcWindow::Init(ScreenWidth / 2 - 293, ScreenHeight / 2 - 250);
    background.Load("data/interface", "guild_manager_list.tga", 1024.0f, 512.0f);
    infoPanel.Load("data/interface", "guild_message_input.tga", 256.0f, 256.0f);
    creationForm.Load("data/interface", "guild_create_message.tga", 256.0f, 256.0f);
    LoadFace();
    // One UV table serves every plain button, each image being laid out as the shared four-row
    // strip.
    const CButton::UvTable q = uihelpers::FourRowStrip();
    sortButtons[0].Create(x, y, 269, 69, 32, 32, 25, 29, nullptr, "guild_manager_sort_ranking.tga", 1, q,
                          nullptr);
    sortButtons[1].Create(x, y, 296, 69, 128, 32, 115, 29, nullptr, "guild_manager_sort_name.tga", 1, q,
                          nullptr);
    sortButtons[2].Create(x, y, 412, 69, 64, 32, 61, 29, nullptr, "guild_manager_sort_point.tga", 1, q,
                          nullptr);
    sortButtons[3].Create(x, y, 474, 69, 128, 32, 100, 29, nullptr, "guild_manager_sort_master.tga", 1, q,
                          nullptr);
    const int32_t fx = x + guilddialog::kFormX, fy = y + guilddialog::kFormY;
    formOk.Create(fx, fy, 45, 216, 128, 32, 65, 25, nullptr, "ok_button.tga", 1, q, nullptr);
    formCancel.Create(fx, fy, 145, 216, 128, 32, 65, 25, nullptr, "cancel_button.tga", 1, q, nullptr);
    infoOk.Create(fx, fy, 95, 115, 128, 32, 65, 25, nullptr, "ok_button.tga", 1, q, nullptr);
    infoButton.Create(x, y, 468, 458, 128, 32, 90, 27, nullptr, "guild_message_button.tga", 1,
                      CButton::QuarterColumns({0, 1, 2, 2, 3}), nullptr);
    // Stays disabled until UpdateButtonStates sees a selected guild.
    infoButton.Enable(0);
    // The four request buttons share guild_master_button.tga, each using the texture row given by
    // row; row 2, for example, covers v 0.5 to 0.75.
    const struct
    {
        CButton& button;
        int32_t ox, oy, row;
    } actions[] = {{createButton, 26, 289, 0},
                   {joinButton, 140, 289, 1},
                   {thirdButton, 140, 327, 2},
                   {fourthButton, 26, 327, 3}};
    for (const auto& a : actions)
        a.button.Create(
            x, y, a.ox, a.oy, 128, 32, 90, 27, nullptr, "guild_master_button.tga", 1,
            CButton::QuarterColumns({0, 1, 2, 2, 3}, float(a.row) * 0.25f, float(a.row + 1) * 0.25f),
            nullptr);
    CreateCloseButton(559, 14);
    guilddialog::MakeBar(listScroll, x, y, 563, 97, 355);
    listScroll.SetWheelArea(x + 270, y + 94, 286, 533, 0, 120.0f);
    guilddialog::MakeBar(npcTextScroll, x, y, 229, 92, 167);
    npcTextScroll.SetWheelArea(x + 15, y + 91, 225, 169, 0, 120.0f);
    npcText.Create(x, y, 26, 102, 200, 10, 255, 255, 255);
    npcText.Clear();
    npcText.SetText(GetMsg(5179));
    // The range is the explanation's line count, with 10 lines in view.
    npcTextScroll.SetRange(float(npcText.lineCount), 10.0f);
    // A first Process sets the button states before the first Render; sort mode 1 is the same mode
    // the first sort button requests.
    Process();
    ThePlayerData->ResortGuildList(1);
}

void CGuild::SetNpc(const char* name, int32_t kind, int32_t id)
{
    // The base call comes first so that message 5180, written into npcRole after it, is what
    // remains.
    CNpcWindow::SetNpc(name, kind, id);
    platform::text::CopyToField(npcRole, GetMsg(5180), platform::text::RegionCodePage());
}

void CGuild::UpdateButtonStates()
{
    // selectedGuild 0 means nothing is selected. Creating needs no guild, the third and fourth
    // requests need one, and joining needs no guild plus a selection.
    const bool inGuild = ThePlayerData->GuildRank != guilddialog::kNoGuild;
    createButton.Enable(!inGuild);
    fourthButton.Enable(inGuild);
    thirdButton.Enable(inGuild);
    joinButton.Enable(!inGuild && selectedGuild != 0);
    // The info button is only ever enabled here, so it stays usable once any guild has been
    // selected.
    if (selectedGuild != 0)
        infoButton.Enable(1);
}

void CGuild::EndCreation()
{
    // Leaves the form whatever happened: typing and the IME end and list mode returns. ProcessBox
    // relies on this to clear the confirmation mode as well.
    TheInput->textEntryActive = 0;
    if (TheTextInput)
        TheTextInput->EnableIME(false);
    creationActive = 0;
    mode = ModeList;
}

int32_t CGuild::ProcessBox()
{
    // 0 means the box is still open and takes the input; 1 is the confirming answer, and any other
    // answer closes the box without a request.
    const int32_t r = messageBox->Process();
    if (r == 0)
        return 1;
    if (r == 1)
    {
        // mode, set by OpenBox, says which request the answer confirms; joining sends the guild
        // chosen in the list.
        if (mode == ModeConfirmFourth)
            SendGuild_0D03();
        else if (mode == ModeConfirmThird)
            SendGuild_0D09();
        else if (mode == ModeConfirmJoin)
            SendGuild_0D07(selectedGuild);
    }
    // Resets mode to ModeList before the box goes, so the next frame is back on the list.
    EndCreation();
    messageBox.reset();
    return 1;
}

void CGuild::SaveActiveField()
{
    // Nothing is kept when there is no text input or no field is being typed.
    if (!TheTextInput || activeField == FieldNone)
        return;
    // The entry may end in a double-byte character one byte past the field: it is cut before it.
    const char* typed = TheTextInput->GetText();
    if (activeField == FieldIntroduction)
        platform::text::CopyToField(introductionText, typed, platform::text::RegionCodePage());
    else
        platform::text::CopyToField(guildNameText, typed, platform::text::RegionCodePage());
}

void CGuild::ActivateField(int32_t field)
{
    // The field is recorded even without a text input, so rendering and Tab still follow it.
    activeField = field;
    if (!TheTextInput)
        return;
    // The name and the introduction get different Setup limits. Clear empties the entry, so each
    // activation starts the typing from nothing.
    if (field == FieldName)
        TheTextInput->Setup(25, 150, true, false);
    else
        TheTextInput->Setup(62, 500, true, false);
    TheTextInput->Clear();
}

bool CGuild::CheckCreation(const char* name, const char* introduction)
{
    // Rules run in order and stop at the first failure, so at most one message shows: 5039 for an
    // empty or space-led name or introduction, 5040 when the text input rejects either text, then
    // the word filter on the name before the introduction.
    if (!name[0] || name[0] == ' ' || !introduction[0] || introduction[0] == ' ')
    {
        ShowSysMsg(guilddialog::kRefusalType, 5039);
        return false;
    }
    if (TheTextInput &&
        (!TheTextInput->ValidateText(name, false) || !TheTextInput->ValidateText(introduction, false)))
    {
        ShowSysMsg(guilddialog::kRefusalType, 5040);
        return false;
    }
    return guilddialog::PassesFilter(name) && guilddialog::PassesFilter(introduction);
}

int32_t CGuild::ProcessCreationForm()
{
    // The high bit of GetAsyncKeyState means Tab is down. tabLatch makes a held key switch fields
    // only once, and only a release clears it.
    if ((win::GetAsyncKeyState(int(VirtualKey::Tab)) & 0x8000) == 0)
        tabLatch = 0;
    else if (!tabLatch)
    {
        tabLatch = 1;
        SaveActiveField();
        // Tab empties the field it activates, as the typed text is only kept by a switch away.
        ActivateField(activeField == FieldName ? FieldIntroduction : FieldName);
    }
    const int32_t fx = x + guilddialog::kFormX, fy = y + guilddialog::kFormY;
    // OK saves the field being typed and stops it and its composition. It sends the request only
    // if CheckCreation passes; the form closes either way.
    if (formOk.Update(fx, fy))
    {
        SaveActiveField();
        activeField = FieldNone;
        if (TheTextInput)
            TheTextInput->CancelComposition();
        if (CheckCreation(guildNameText, introductionText))
            SendGuild_0D21(guildNameText, introductionText);
        EndCreation();
    }
    else if (formCancel.Update(fx, fy))
        EndCreation();
    const UiMouseState mouse = UiMouse();
    // A release inside the name box (194..406, 201..231 from the corner) or the introduction box
    // (194..406, 269..333) activates that field, saving the other field's text first.
    if (mouse.left == uihelpers::kReleased)
    {
        if (guilddialog::Inside(mouse.x, mouse.y, x + 194, y + 201, x + 406, y + 231))
        {
            if (activeField == FieldIntroduction)
                SaveActiveField();
            ActivateField(FieldName);
        }
        else if (guilddialog::Inside(mouse.x, mouse.y, x + 194, y + 269, x + 406, y + 333))
        {
            if (activeField == FieldName)
                SaveActiveField();
            ActivateField(FieldIntroduction);
        }
    }
    // The form takes all input while it is open, whatever the mouse did.
    return 1;
}

void CGuild::OpenBox(uint32_t boxMode, int32_t message)
{
    // mode remembers which request the box asks about until ProcessBox handles the answer.
    mode = boxMode;
    messageBox = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(message));
}

bool CGuild::RowHovered(int32_t row) const
{
    const UiMouseState mouse = UiMouse();
    // Rows start at kRowTop, are 27 pixels apart and 18 pixels tall; row 2 spans y+164 to y+182
    // and x+274 to x+560.
    const int32_t top = y + kRowTop + kRowHeight * row;
    return guilddialog::Inside(mouse.x, mouse.y, x + 274, top, x + 560, top + 18);
}

int32_t CGuild::ProcessList()
{
    CPlayerData& pd = *ThePlayerData;
    // Sort button s asks for mode s+1.
    static constexpr uint32_t kSortModes[4] = {1, 2, 3, 4};
    for (int32_t s = 0; s < 4; ++s)
        if (sortButtons[s].Update(x, y))
        {
            pd.ResortGuildList(kSortModes[s]);
            return 1;
        }
    if (createButton.Update(x, y))
    {
        PlayInterfaceSound(uihelpers::kClickSound);
        // Opening the form closes chat input and starts text entry with both fields empty and the
        // name field active.
        TheInput->chatInputOpen = 0;
        TheInput->textEntryActive = 1;
        mode = ModeCreate;
        creationActive = 1;
        guildNameText[0] = introductionText[0] = '\0';
        if (TheTextInput)
            TheTextInput->EnableIME(true);
        ActivateField(FieldName);
        return 1;
    }
    if (fourthButton.Update(x, y))
    {
        OpenBox(ModeConfirmFourth, 10005);
        return 1;
    }
    if (joinButton.Update(x, y))
    {
        // A selection not found in GuildRanking opens no box, but the press still counts as used.
        if (const GUILD_DATA2* g = pd.GuildRanking.Lookup(selectedGuild))
        {
            SetMsgArg(MsgArgB, guilddialog::Bounded(g->Name, sizeof g->Name).c_str());
            OpenBox(ModeConfirmJoin, 8034);
        }
        return 1;
    }
    if (thirdButton.Update(x, y))
    {
        OpenBox(ModeConfirmThird, 10018);
        return 1;
    }
    if (infoButton.Update(x, y))
    {
        infoShown = 1;
        return 1;
    }
    // Set every frame from the current guild count, with 12 rows per page.
    listScroll.SetRange(float(pd.GuildRanking.GetCount()), 12.0f);
    // The bitwise or makes both bars update every frame; a wheel movement on either bar ends the
    // frame.
    const int32_t wheel = (listScroll.Update(x, y) | npcTextScroll.Update(x, y)) & CScrollBar::WheelMoved;
    if (wheel)
        return 1;
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
    {
        int32_t position = 0, row = 0;
        // Walks the sorted list the way RenderRows does, so a clicked row is the guild drawn
        // there. Null entries are not counted, position is 1-based, and entries below the scroll
        // value are skipped: with a value of 3, the third guild lands in row 0.
        for (int i = 0; i < pd.GuildRankingSorted.GetCount() && row < kRows; ++i)
        {
            const GUILD_DATA2* g = pd.GuildRankingSorted.GetAt(i);
            if (!g || float(++position) < listScroll.GetValue())
                continue;
            if (RowHovered(row++))
            {
                PlayInterfaceSound(uihelpers::kClickSound);
                // The selection is kept as a guild id, and later lookups use that id rather than a
                // row.
                selectedGuild = g->GuildId;
                break;
            }
        }
    }
    // 2 asks the owner to close the dialog.
    if (closeButton.Update(x, y))
        return 2;
    // A press inside the dialog's rectangle counts as used input; a press anywhere else is left to
    // whatever lies below.
    if (mouse.left == uihelpers::kPressed)
        return guilddialog::Inside(mouse.x, mouse.y, x, y, x + kWidth, y + kHeight) ? 1 : 0;
    return 0;
}

int32_t CGuild::Process()
{
    // Button states are refreshed before anything else, then only the topmost layer handles input:
    // the question box, the creation form, the introduction panel, and last the list.
    UpdateButtonStates();
    if (messageBox)
        return ProcessBox();
    if (mode == ModeCreate)
        return ProcessCreationForm();
    if (infoShown)
    {
        // The panel holds the input until its OK is pressed.
        if (infoOk.Update(x + guilddialog::kFormX, y + guilddialog::kFormY))
            infoShown = 0;
        return 1;
    }
    return ProcessList();
}

void CGuild::RenderRows()
{
    CPlayerData& pd = *ThePlayerData;
    int32_t position = 0, row = 0;
    for (int i = 0; i < pd.GuildRankingSorted.GetCount() && row < kRows; ++i)
    {
        const GUILD_DATA2* g = pd.GuildRankingSorted.GetAt(i);
        // This is the same walk as the click test in ProcessList, so drawn rows and clicked rows
        // agree.
        if (!g || float(++position) < listScroll.GetValue())
            continue;
        const int32_t rowY = y + kRowTop + kRowHeight * row;
        const bool selected = g->GuildId == selectedGuild;
        // There is no hover highlight while a question box is open, as the box takes the input.
        const bool hovered = !messageBox && RowHovered(row);
        ++row;
        // Selected rows are white, hovered ones light grey at 170, and the rest a warm grey of
        // 130, 128, 120.
        const uint8_t r = selected  ? 255
                          : hovered ? 170
                                    : 130,
                      gr = selected  ? 255
                           : hovered ? 170
                                     : 128,
                      b = selected  ? 255
                          : hovered ? 170
                                    : 120;
        // A guild whose RankPos is above the player data's GuildHouseLevel shows dashes in place
        // of its ranking and points.
        if (g->RankPos > pd.GuildHouseLevel)
        {
            TheRenderer.DrawTextRGB(x + 274, rowY, r, gr, b, 0, "%s", "-");
            TheRenderer.DrawTextRGB(x + 415, rowY, r, gr, b, 0, "%s", "-");
        }
        else
        {
            TheRenderer.DrawTextRGB(x + 274, rowY, r, gr, b, 0, "%3d", int(g->RankPos));
            TheRenderer.DrawTextRGB(x + 415, rowY, r, gr, b, 0, "%d", int(g->Points));
        }
        TheRenderer.DrawTextRGB(x + 305, rowY, r, gr, b, 0, "%s",
                                guilddialog::Bounded(g->Name, sizeof g->Name).c_str());
        TheRenderer.DrawTextRGB(x + 480, rowY, r, gr, b, 0, "%s",
                                guilddialog::Bounded(g->SecondName, sizeof g->SecondName).c_str());
    }
}

void CGuild::RenderCreationForm()
{
    const int32_t fx = x + guilddialog::kFormX, fy = y + guilddialog::kFormY;
    creationForm.DrawTinted(0xFFFFFFFF, float(fx), float(fy));
    formOk.Render(fx, fy);
    formCancel.Render(fx, fy);
    // Chat input is held closed on every frame the form is drawn.
    TheInput->chatInputOpen = 0;
    // The field being typed is drawn by DrawEditText and the other from its saved buffer: with the
    // introduction active, the name is plain text and the edit sits in the introduction area.
    if (activeField == FieldIntroduction)
    {
        TheRenderer.DrawTextRGB(x + 200, y + 210, 255, 255, 255, 0, "%s", guildNameText);
        if (TheTextInput)
            TheTextInput->Setup(62, 200, true, true);
        TheRenderer.DrawEditText(x + 195, y + 278, x + 195, y + 300, 0);
        return;
    }
    // The saved introduction is drawn on one line when it is at most 200 pixels wide, and on two
    // lines otherwise.
    const int32_t length = int32_t(strnlen(introductionText, sizeof introductionText));
    if (TheRenderer.GetTextWidth(introductionText, length, 0) <= guilddialog::kIntroductionLine)
        TheRenderer.DrawTextRGB(x + 195, y + 278, 255, 255, 255, 0, "%s", introductionText);
    else
    {
        // The longest prefix of whole characters that fits the line; the rest goes below.
        int32_t cut = 0;
        // IsLeadByte may set size to the character's byte count, so a double-byte character is
        // added whole or not at all, and a lead byte with no second byte stops the cut. If eleven
        // characters measure 205 pixels and ten measure 198, cut is 10 and the second line begins
        // with the eleventh.
        while (cut < length)
        {
            int32_t size = 1;
            IsLeadByte(uint8_t(introductionText[cut]), size);
            if (cut + size > length ||
                TheRenderer.GetTextWidth(introductionText, cut + size, 0) > guilddialog::kIntroductionLine)
                break;
            cut += size;
        }
        TheRenderer.DrawTextRGB(x + 195, y + 278, 255, 255, 255, 0, "%.*s", cut, introductionText);
        TheRenderer.DrawTextRGB(x + 195, y + 293, 255, 255, 255, 0, "%s", introductionText + cut);
    }
    // While the introduction is not being typed, the name edit goes in the name area.
    TheRenderer.DrawEditText(x + 200, y + 210, x + 200, y + 232, 0);
}

void CGuild::RenderInfoPanel()
{
    const int32_t fx = x + guilddialog::kFormX, fy = y + guilddialog::kFormY;
    infoPanel.DrawTinted(0xFFFFFFFF, float(fx), float(fy));
    if (TheTextInput)
    {
        // Reloaded every frame from the selected guild; a guild no longer in GuildRanking shows an
        // empty panel.
        const GUILD_DATA2* g = ThePlayerData->GuildRanking.Lookup(selectedGuild);
        // The introduction is the server's text: an argument, never the format.
        TheTextInput->SetTextF("%s", g ? guilddialog::Bounded(g->Text, sizeof g->Text).c_str() : "");
        TheTextInput->m_caretBlink = guilddialog::kCaretHidden;
        TheTextInput->Setup(62, 200, true, true);
    }
    TheRenderer.DrawEditText(x + 188, y + 190, x + 188, y + 250, 0);
    infoOk.Render(fx, fy);
}

void CGuild::Render()
{
    // Drawing order is the stacking order: the list and its controls first, then the creation
    // form, the question box and the introduction panel on top.
    background.DrawTinted(0xFFFFFFFF, float(x), float(y));
    DrawFaceAndTitles(134);
    for (CButton& b : sortButtons)
        b.Render(x, y);
    RenderRows();
    listScroll.Render(x, y);
    npcTextScroll.Render(x, y);
    // The explanation's first line follows the bar's value on every frame.
    npcText.SetTopLine(int32_t(npcTextScroll.GetValue()));
    npcText.Render(x, y, 1, 0xFF2A2A2A);
    for (CButton* b : {&createButton, &fourthButton, &joinButton, &thirdButton, &closeButton, &infoButton})
        b->Render(x, y);
    // The form is drawn only while text entry is on and the mode is creation, so ending creation
    // hides it at once.
    if (TheInput->textEntryActive == 1 && mode == ModeCreate)
        RenderCreationForm();
    if (messageBox)
        messageBox->Render();
    if (infoShown)
        RenderInfoPanel();
}
