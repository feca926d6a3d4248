// The community sheet's friend and block pages: the shared name field and memo entry, the rows
// with their memo icons, adding, removing, whispering and sorting.
#include <cstring>
#include <string_view>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/input/KeyCodes.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/social/CSheetGuild.h"

namespace
{
namespace sheetfriends
{

// Language id compared with the text input's primary language in EnterPressed.
constexpr int32_t kKoreanLanguage = 0x12;
// Fill colour shared by the memo hover tip and the memo entry box.
constexpr GfxColour kTipFill = 0xCD1D1F24;

// Inclusive on all four edges, so the memo icon test from x+254 to x+270 covers 17 pixels across.
bool Inside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

// True only when the input, keyboard and text input all exist and Return is pressed. With the
// Korean language as primary, Enter always counts; otherwise it counts only while HasText is
// false.
bool EnterPressed()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    if (!keyboard || !keyboard->IsKeyPressed(KeyCode::Return) || !TheTextInput)
        return false;
    return TheTextInput->GetPrimaryLanguage() == kKoreanLanguage || !TheTextInput->HasText();
}

} // namespace sheetfriends
} // namespace

// Loads the friend page's art, then builds the scroll bar, the headers and three buttons. It then
// runs one ProcessFriendPage pass so the buttons' enable states match the name field and selection
// before the first render.
void CSheetGuild::OpenFriendPage()
{
    background.Load("data/interface", "friend.tga", 512.0f, 512.0f);
    CreateListScroll(listScroll);
    // These fill Header1..Header5. ProcessMemoPage sorts friends by Header2 (key 1), Header3 (2),
    // Header4 (3) and Header5 (4); Header1 has no sort.
    static const char* const kHeaders[5] = {"guild_sort_no.tga", "guild_sort_name.tga", "guild_sort_job.tga",
                                            "friend_sort_memo.tga", "guild_sort_on.tga"};
    CreateHeaders(kHeaders);
    buttons[AddFriend].Create(x, y, 237, 46, 128, 32, 74, 20, nullptr, "friend_find_button.tga", 1,
                              uihelpers::FourRowStrip(), nullptr);
    // RemoveFriend takes the right half of friend_button.tga and Whisper the left half.
    buttons[RemoveFriend].Create(x, y, 234, 466, 128, 32, 70, 27, nullptr, "friend_button.tga", 1,
                                 uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    buttons[Whisper].Create(x, y, 48, 466, 128, 32, 83, 27, nullptr, "friend_button.tga", 1,
                            uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    ProcessFriendPage();
}

void CSheetGuild::OpenBlockPage()
{
    background.Load("data/interface", "friend_cut.tga", 512.0f, 512.0f);
    CreateListScroll(listScroll);
    // The block page has no job or online column, so slots 3 and 5 get no texture; ProcessMemoPage
    // and RenderBlockPage skip Header3 and Header5 for blocks.
    static const char* const kHeaders[5] = {"guild_sort_no.tga", "guild_sort_name.tga", nullptr,
                                            "friend_sort_memo.tga", nullptr};
    CreateHeaders(kHeaders);
    buttons[AddBlock].Create(x, y, 237, 46, 128, 32, 74, 20, nullptr, "friend_cut_button.tga", 1,
                             uihelpers::FourRowStrip(), nullptr);
    buttons[RemoveBlock].Create(x, y, 48, 466, 128, 32, 66, 27, nullptr, "friend_cut_button2.tga", 1,
                                uihelpers::FourRowStrip(), nullptr);
    ProcessBlockPage();
}

// Takes keyboard text away from the chat line and marks a text entry as active. The field and the
// input buffer both start empty, so typed text lives only in TheTextInput until EndEntry.
void CSheetGuild::StartEntry(int32_t& flag, char* text)
{
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 1;
    flag = 1;
    text[0] = '\0';
    if (TheTextInput)
    {
        TheTextInput->EnableIME(true);
        TheTextInput->Clear();
    }
}

// Clears both flags even without a text input. Text is copied back only when saving, so a
// cancelled entry leaves the field as StartEntry emptied it.
void CSheetGuild::EndEntry(int32_t& flag, char* text, size_t size, bool save)
{
    TheInput->textEntryActive = 0;
    flag = 0;
    if (!TheTextInput)
        return;
    TheTextInput->CancelComposition();
    TheTextInput->EnableIME(false);
    // The entry may end in a double-byte character one byte past the field: it is cut before it.
    if (save)
        platform::text::CopyToField(text, size, TheTextInput->GetText(), platform::text::RegionCodePage());
}

// Only a saved memo reaches the server, for the currently selected friend or blocked id; a
// cancelled memo sends nothing.
void CSheetGuild::EndMemoSending(bool friends, bool save)
{
    EndEntry(memoEntryActive, memoText, sizeof memoText, save);
    if (!save)
        return;
    if (friends)
        SendFriend_Memo(selectedFriend, memoText);
    else
        SendBlock_Memo(selectedBlocked, memoText);
}

// A press on a row selects it (not the own character); on its memo icon it also opens the memo
// entry at the pointer. True when a row was pressed.
bool CSheetGuild::SelectMemoRow(bool friends, int32_t mx, int32_t my)
{
    // A press on the own character's row still plays the click and counts as pressed, but it
    // neither selects the row nor opens a memo.
    const uint32_t ownId = ThePlayerData->OwnId;
    bool pressed = false;
    auto visit = [&](uint32_t id, int32_t row)
    {
        // Only the first hovered row is handled; ForEachRow still walks the remaining rows.
        if (pressed || !RowHovered(row))
            return;
        pressed = true;
        PlayInterfaceSound(uihelpers::kClickSound);
        if (id == ownId)
            return;
        (friends ? selectedFriend : selectedBlocked) = id;
        // Must match RenderMemoColumn's icon box. Row 2, for example, gives y+156, so the icon
        // spans x+254..x+270 and y+156..y+172.
        const int32_t iconTop = y + 110 + kRowHeight * row;
        if (sheetfriends::Inside(mx, my, x + 254, iconTop, x + 270, iconTop + 16))
        {
            StartEntry(memoEntryActive, memoText);
            // The memo box starts 300 pixels left of the pointer, clamped at 0, so mx 250 gives 0
            // and mx 420 gives 120.
            memoBoxX = mx - 300 < 0 ? 0 : mx - 300;
            memoBoxY = my;
        }
    };
    // The two lists hold different entry types, so each gets its own adapter into visit.
    if (friends)
        ForEachRow(ThePlayerData->Friends, listScroll.GetValue(),
                   [&](FRIEND_DATA& f, int, int32_t row) { visit(f.CharId, row); });
    else
        ForEachRow(ThePlayerData->BlockList, listScroll.GetValue(),
                   [&](BLOCK_DATA& b, int, int32_t row) { visit(b.CharId, row); });
    return pressed;
}

// Enter commits an open entry first, with the name field before the memo. Presses come next, then
// enable states, the scroll bar, headers and buttons. Returns 1 when something consumed the input.
int32_t CSheetGuild::ProcessMemoPage(bool friends)
{
    CPlayerData& pd = *ThePlayerData;
    // Returning at once keeps the same Enter press from reaching anything else this frame.
    if (sheetfriends::EnterPressed())
    {
        if (nameEntryActive)
        {
            EndEntry(nameEntryActive, nameText, sizeof nameText, true);
            return 1;
        }
        if (memoEntryActive)
        {
            EndMemoSending(friends, true);
            return 1;
        }
    }
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
    {
        // A press in the name field (x+62..x+224, y+46..y+65) drops both open entries unsaved and
        // restarts an empty name entry. A press anywhere else commits them, and a committed memo
        // is sent.
        if (sheetfriends::Inside(mouse.x, mouse.y, x + 62, y + 46, x + 224, y + 65))
        {
            if (nameEntryActive)
                EndEntry(nameEntryActive, nameText, sizeof nameText, false);
            if (memoEntryActive)
                EndMemoSending(friends, false);
            StartEntry(nameEntryActive, nameText);
        }
        else
        {
            if (nameEntryActive)
                EndEntry(nameEntryActive, nameText, sizeof nameText, true);
            if (memoEntryActive)
                EndMemoSending(friends, true);
        }
        if (!memoEntryActive)
            SelectMemoRow(friends, mouse.x, mouse.y);
    }
    const uint32_t selected = friends ? selectedFriend : selectedBlocked;
    // Add needs a typed name, Remove needs a selection, and only the friend page has Whisper.
    buttons[friends ? AddFriend : AddBlock].Enable(nameText[0] != '\0');
    buttons[friends ? RemoveFriend : RemoveBlock].Enable(selected != 0);
    if (friends)
        buttons[Whisper].Enable(selected != 0);
    // The scroll bar goes first; when it takes the input, no header or button reacts.
    if (UpdateListScroll(listScroll, friends ? pd.Friends.GetCount() : pd.BlockList.GetCount()))
        return 1;
    // The else-if chain handles at most one header or button per frame. Block sort keys are 1 for
    // the name and 2 for the memo.
    if (buttons[Header2].Update(x, y))
        friends ? pd.ResortFriendList(1) : pd.ResortBlockList(1);
    else if (friends && buttons[Header3].Update(x, y))
        pd.ResortFriendList(2);
    else if (buttons[Header4].Update(x, y))
        friends ? pd.ResortFriendList(3) : pd.ResortBlockList(2);
    else if (friends && buttons[Header5].Update(x, y))
        pd.ResortFriendList(4);
    else if (buttons[friends ? AddFriend : AddBlock].Update(x, y))
    {
        if (friends)
        {
            // Adding a friend prints message 451 with the name before the request goes out; adding
            // a block is silent. Either way the name field is emptied afterwards.
            SetMsgArg(MsgArgP, nameText);
            PrintText(7, GetMsg(451));
            SendFriend_Add(nameText);
        }
        else
            SendBlock_Add(nameText);
        nameText[0] = '\0';
    }
    else if (buttons[friends ? RemoveFriend : RemoveBlock].Update(x, y))
    {
        // A confirmation box opens only if the selected entry is still in the list and no box of
        // that kind is already open.
        std::unique_ptr<CMessageBox>& box = friends ? friendRemovalBox : blockRemovalBox;
        const char* name = nullptr;
        if (friends)
        {
            if (const FRIEND_DATA* f = pd.FindFriend(selectedFriend))
                name = f->Name;
        }
        else if (const BLOCK_DATA* b = pd.FindBlock(selectedBlocked))
            name = b->Name;
        if (name && !box)
        {
            // Names may fill all kNameSize bytes without a terminator, so the argument is cut at
            // that length.
            SetMsgArg(MsgArgP, std::string(name, strnlen(name, kNameSize)).c_str());
            box = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(friends ? 452 : 453));
        }
    }
    else if (friends && buttons[Whisper].Update(x, y))
    {
        // Whispers only while the selected friend is still in the list.
        if (const FRIEND_DATA* f = pd.FindFriend(selectedFriend))
            WhisperTo(f->Name);
    }
    else
        return 0;
    // Any handled header or button returns 1, even when its action found nothing to act on.
    return 1;
}

int32_t CSheetGuild::ProcessFriendPage()
{
    return ProcessMemoPage(true);
}

int32_t CSheetGuild::ProcessBlockPage()
{
    return ProcessMemoPage(false);
}

// While entering, the live edit text is drawn in place of the stored name.
void CSheetGuild::RenderNameField()
{
    if (nameEntryActive && TheTextInput)
    {
        TheTextInput->Setup(20, 1500, true, false);
        TheRenderer.DrawEditText(x + 69, y + 51, x + 69, y + 71, 0);
        return;
    }
    char shown[kNameSize];
    // A full 21-byte name may lack a terminator, so the copy gets one in its last byte.
    std::memcpy(shown, nameText, sizeof shown);
    shown[kNameSize - 1] = '\0';
    TheRenderer.DrawTextClipped(x + 69, y + 51, 255, 255, 255, 0, 160, shown);
}

void CSheetGuild::RenderMemoColumn(const char* memo, int32_t row)
{
    // The icon uses the texture's upper half when a memo exists and the lower half when it does
    // not.
    const bool hasMemo = memo[0] != '\0';
    const int32_t iconTop = y + 110 + kRowHeight * row;
    memoIcon.DrawPart(0xFFFFFFFF, float(x + 254), float(iconTop), 16.0f, 16.0f, 0.0f, 1.0f,
                      hasMemo ? 0.0f : 0.5f, hasMemo ? 0.5f : 1.0f);
    const UiMouseState mouse = UiMouse();
    // The hover tip appears only for an existing memo, while no memo entry is open, with the
    // pointer on the icon.
    if (memoEntryActive || !hasMemo ||
        !sheetfriends::Inside(mouse.x, mouse.y, x + 254, iconTop, x + 270, iconTop + 16))
        return;
    const int32_t n = int32_t(strnlen(memo, kMemoSize));
    // The tip is 6 pixels per byte plus 3, ending at the pointer and clamped at 0. A 10-byte memo
    // at mx 100 starts at 40 with width 63; at mx 30 it starts at 0.
    const int32_t tipX = mouse.x - 6 * n < 0 ? 0 : mouse.x - 6 * n;
    DrawTipBox(tipX, mouse.y - 18, 6 * n + 3, 13, sheetfriends::kTipFill);
    // %.*s prints at most n bytes, since a memo can fill kMemoSize with no terminator.
    TheRenderer.DrawTextRGB(tipX + 5, mouse.y - 11, 255, 255, 255, 0, "%.*s", n, memo);
}

void CSheetGuild::RenderMemoEntry()
{
    if (!memoEntryActive || !TheTextInput)
        return;
    // Drawn after the rows so the 303-wide entry box lies on top of them.
    DrawTipBox(memoBoxX, memoBoxY - 18, 303, 13, sheetfriends::kTipFill);
    TheTextInput->Setup(50, 1500, true, false);
    TheRenderer.DrawEditText(memoBoxX + 5, memoBoxY - 11, memoBoxX + 5, memoBoxY + 5, 0);
}

void CSheetGuild::RenderFriendPage()
{
    RenderNameField();
    ForEachRow(ThePlayerData->Friends, listScroll.GetValue(),
               [&](FRIEND_DATA& f, int index, int32_t row)
               {
                   const bool selected = f.CharId == selectedFriend;
                   // The number is the list index plus 1, not the row, so numbers follow the
                   // scroll. A scroll value of 5 shows index 4 first, numbered 5.
                   DrawRowNumber(40, row, selected, "%2d", index + 1);
                   DrawRowText(67, row, selected, "%s",
                               std::string(f.Name, strnlen(f.Name, kNameSize)).c_str());
                   DrawRowText(189, row, selected, "%s", GetJobNameText(f.Value));
                   RenderMemoColumn(f.Memo, row);
                   // Online 1 shows "On" in yellow; every other value shows "Off" in red.
                   const bool on = f.Online == 1;
                   TheRenderer.DrawTextRGBIfEnabled(x + 284, y + kRowTop + kRowHeight * row, 255,
                                                    on ? 255 : 0, 0, 0, "%s", on ? "On" : "Off");
               });
    RenderMemoEntry();
    listScroll.Render(x, y);
    // Buttons and headers are drawn after the rows and the scroll bar.
    for (int32_t b : {AddFriend, RemoveFriend, Whisper, Header1, Header2, Header3, Header4, Header5})
        buttons[b].Render(x, y);
}

// Matches the friend page minus the job and online columns and Whisper; Header3 and Header5 are
// not drawn.
void CSheetGuild::RenderBlockPage()
{
    RenderNameField();
    ForEachRow(ThePlayerData->BlockList, listScroll.GetValue(),
               [&](BLOCK_DATA& b, int index, int32_t row)
               {
                   const bool selected = b.CharId == selectedBlocked;
                   DrawRowNumber(40, row, selected, "%2d", index + 1);
                   DrawRowText(67, row, selected, "%s",
                               std::string(b.Name, strnlen(b.Name, kNameSize)).c_str());
                   RenderMemoColumn(b.Memo, row);
               });
    RenderMemoEntry();
    listScroll.Render(x, y);
    for (int32_t b : {AddBlock, RemoveBlock, Header1, Header2, Header4})
        buttons[b].Render(x, y);
}
